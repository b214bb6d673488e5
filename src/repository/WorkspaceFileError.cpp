#include "repository/WorkspaceFileError.h"

namespace sorvan {

WorkspaceFileError::WorkspaceFileError(Kind kind, QString path, QString systemReason)
    : m_kind(kind), m_path(std::move(path)), m_systemReason(std::move(systemReason))
{
}

QString WorkspaceFileError::domain() const
{
    return QStringLiteral("NSCocoaErrorDomain");
}

long long WorkspaceFileError::code() const
{
    return static_cast<long long>(m_kind);
}

L10n::Message WorkspaceFileError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::noSuchFile:
        return {QStringLiteral("文件不存在。")};
    case Kind::readUnknown:
    case Kind::readNoPermission:
        return {QStringLiteral("未能读取文件“%1$@”：%2$@"), {m_path, m_systemReason}};
    case Kind::writeUnknown:
    case Kind::writeNoPermission:
    case Kind::writeOutOfSpace:
        break;
    }
    return {QStringLiteral("未能写入文件“%1$@”：%2$@"), {m_path, m_systemReason}};
}

} // namespace sorvan
