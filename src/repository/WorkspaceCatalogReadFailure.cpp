#include "repository/WorkspaceCatalogReadFailure.h"

#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepositoryError.h"

#include <QDir>
#include <QFileInfo>

namespace sorvan {

namespace {

using Cause = WorkspaceCatalogReadFailure::Cause;

// A failed read of the file itself, as the storage reports it, is not a damaged catalog.
bool isFileSystemFailure(const WorkspaceRepositoryFailureDetail& detail)
{
    if (detail.domain != WorkspaceFileError::noSuchFile().domain())
        return false;
    const auto is = [&](WorkspaceFileError::Kind kind) { return detail.code == static_cast<long long>(kind); };
    return is(WorkspaceFileError::Kind::noSuchFile) || is(WorkspaceFileError::Kind::readUnknown)
        || is(WorkspaceFileError::Kind::readNoPermission);
}

} // namespace

Cause WorkspaceCatalogReadFailure::causeOf(const std::exception& error)
{
    const auto* failure = dynamic_cast<const WorkspaceRepositoryError*>(&error);
    if (!failure)
        return Cause::notReadable;
    if (const auto* read = std::get_if<WorkspaceRepositoryError::ReadFailed>(&failure->cases())) {
        // A file of another schema, found in place of the catalog while the program runs: only
        // another version of Sorvan writes that file's name with another schema, a newer one.
        if (read->detail.domain == failure->domain()
            && read->detail.code
                == static_cast<long long>(WorkspaceRepositoryError::unsupportedSchema(0).cases().index()))
            return Cause::newerVersion;
        if (read->detail.domain == WorkspaceFileError::noSuchFile().domain()
            && read->detail.code == static_cast<long long>(WorkspaceFileError::Kind::readNoSuchFile))
            return Cause::unfollowableLink;
        return isFileSystemFailure(read->detail) ? Cause::notReadable : Cause::damaged;
    }
    if (const auto* schema = std::get_if<WorkspaceRepositoryError::UnsupportedSchema>(&failure->cases());
        schema && schema->found > schema->supported) {
        return Cause::newerVersion;
    }
    return Cause::damaged;
}

WorkspaceCatalogReadFailure WorkspaceCatalogReadFailure::of(const std::exception& error, const QString& catalogFilePath)
{
    return {causeOf(error), QDir::toNativeSeparators(QFileInfo(catalogFilePath).absolutePath())};
}

L10n::Message WorkspaceCatalogReadFailure::title() const
{
    return L10n::Message(QStringLiteral("无法读取 Scene 清单"));
}

L10n::Message WorkspaceCatalogReadFailure::explanation() const
{
    switch (cause) {
    case Cause::damaged:
        return {QStringLiteral("清单文件已损坏或不完整。Sorvan 会将它原样保留在文件夹“%1$@”中，不会更改它。请从备份恢复该文件，"
                               "或将它移到别处后重新启动 Sorvan，从没有 Scene 开始。"),
                {folder}};
    case Cause::notReadable:
        return {QStringLiteral("无法打开清单文件。Sorvan 会将它原样保留在文件夹“%1$@”中，不会更改它。请确认该文件可以读取，"
                               "然后重新启动 Sorvan。"),
                {folder}};
    case Cause::unfollowableLink:
        return {QStringLiteral("文件夹“%1$@”中的 Scene 清单或这个文件夹本身是一个无法跟随的链接：它形成循环，或指向一个不存在的文件夹"
                               "（也许在一个未连接的驱动器上）。Sorvan 会将它原样保留，不会更改它。请连接该驱动器或修正这个链接，然后"
                               "重新启动 Sorvan。"),
                {folder}};
    case Cause::newerVersion:
        break;
    }
    return {QStringLiteral("清单由较新版本的 Sorvan 写入。Sorvan 会将它原样保留在文件夹“%1$@”中，不会更改它。请使用较新版本"
                           "的 Sorvan 处理这些 Scene。"),
            {folder}};
}

L10n::Message WorkspaceCatalogReadFailure::savingUnavailable()
{
    return L10n::Message(QStringLiteral("无法读取 Scene 清单，暂时不能保存 Scene。"));
}

QString toLogText(WorkspaceCatalogReadFailure::Cause cause)
{
    switch (cause) {
    case Cause::damaged:
        return QStringLiteral("damaged");
    case Cause::notReadable:
        return QStringLiteral("notReadable");
    case Cause::unfollowableLink:
        return QStringLiteral("unfollowableLink");
    case Cause::newerVersion:
        break;
    }
    return QStringLiteral("newerVersion");
}

} // namespace sorvan
