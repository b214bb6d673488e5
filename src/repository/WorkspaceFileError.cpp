/*
 * Presents a storage failure as a domain, a numeric code and a readable text built from the kind,
 * the path and the system's reason. WorkspaceCatalogWriteFailure recognises failures by that
 * domain and code, which are also what failure details record.
 */
#include "repository/WorkspaceFileError.h"

namespace sorvan {

WorkspaceFileError::WorkspaceFileError(Kind kind, QString path, QString systemReason)
    : kind_(kind), path_(std::move(path)), systemReason_(std::move(systemReason))
{
}

QString WorkspaceFileError::domain() const
{
    return QStringLiteral("NSCocoaErrorDomain");
}

long long WorkspaceFileError::code() const
{
    return static_cast<long long>(kind_);
}

L10n::Message WorkspaceFileError::localizedDescription() const
{
    switch (kind_) {
    // With a path, this breaks out to the write text after the switch, which the write and lock
    // kinds share.
    case Kind::noSuchFile:
        // A write into a folder that is not there names the folder.
        if (!path_.isEmpty())
            break;
        return {QStringLiteral("文件不存在。")};
    case Kind::readUnknown:
    case Kind::readNoPermission:
    case Kind::readNoSuchFile:
        return {QStringLiteral("未能读取文件“%1$@”：%2$@"), {path_, systemReason_}};
    case Kind::lockingFailure:
    case Kind::writeUnknown:
    case Kind::writeNoPermission:
    case Kind::writeOutOfSpace:
        break;
    }
    return {QStringLiteral("未能写入文件“%1$@”：%2$@"), {path_, systemReason_}};
}

} // namespace sorvan
