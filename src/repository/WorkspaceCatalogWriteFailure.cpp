/*
 * Translates the error of a failed catalog write into a cause, a log code and a title. The
 * exception_ptr overload recovers the error's type and passes repository errors to the other
 * overload, which picks the answer by the error's case. A failed save is sorted further by the
 * domain and code in its detail, a missing Scene and a revision conflict by the case itself, and
 * everything else gives nullopt.
 */
#include "repository/WorkspaceCatalogWriteFailure.h"

#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepositoryError.h"

#include <QDir>
#include <QFileInfo>

#include <variant>

namespace sorvan {

std::optional<WorkspaceCatalogWriteFailure> WorkspaceCatalogWriteFailure::of(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour.
    if (!error) {
        return std::nullopt;
    }
    try {
        // Only a rethrow reveals the type behind an exception_ptr. Errors that are not a
        // WorkspaceRepositoryError end in the empty handler and so give nullopt.
        std::rethrow_exception(error);
    } catch (const WorkspaceRepositoryError& failure) {
        return of(failure);
    } catch (...) {
    }
    return std::nullopt;
}

std::optional<WorkspaceCatalogWriteFailure> WorkspaceCatalogWriteFailure::of(const WorkspaceRepositoryError& failure)
{
    if (const auto* saveFailed = std::get_if<WorkspaceRepositoryError::SaveFailed>(&failure.cases())) {
        // Codes mean something only within their domain: 513 is writeNoPermission in the domain of
        // WorkspaceFileError, but the same number from another domain falls through to
        // otherSaveFailure. noSuchFile() serves here just to ask for that domain, which is the
        // same for each kind.
        const bool fileError = saveFailed->detail.domain == WorkspaceFileError::noSuchFile().domain();
        const auto is = [&](WorkspaceFileError::Kind kind) {
            return fileError && saveFailed->detail.code == static_cast<long long>(kind);
        };
        if (is(WorkspaceFileError::Kind::writeNoPermission)) {
            // The folder, not the file: it is what a person makes writable.
            const QString folder = QDir::toNativeSeparators(QFileInfo(saveFailed->location).absolutePath());
            return WorkspaceCatalogWriteFailure{
                Cause::folderNotWritable, QStringLiteral("SCENE-105"),
                L10n::Message(QStringLiteral("Sorvan 无法在文件夹“%1$@”中写入 Scene 清单。"), {folder})};
        }
        if (is(WorkspaceFileError::Kind::writeOutOfSpace)) {
            return WorkspaceCatalogWriteFailure{
                Cause::outOfSpace, QStringLiteral("SCENE-106"),
                L10n::Message(QStringLiteral("磁盘已满或无法再存放更多文件，Sorvan 无法保存 Scene 清单。"))};
        }
        if (is(WorkspaceFileError::Kind::lockingFailure)) {
            return WorkspaceCatalogWriteFailure{
                Cause::homeInUse, QStringLiteral("SCENE-113"),
                L10n::Message(QStringLiteral("另一个 Sorvan 副本已在使用这个主文件夹，这个副本不再保存 Scene 清单。"))};
        }
        if (is(WorkspaceFileError::Kind::noSuchFile)) {
            return WorkspaceCatalogWriteFailure{
                Cause::missingFolder, QStringLiteral("SCENE-111"),
                L10n::Message(QStringLiteral("Scene 清单链接到的文件夹不存在，Sorvan 无法保存 Scene 清单。"))};
        }
        // Reached by writeUnknown, the read kinds and details from other domains, so a SaveFailed
        // never gives nullopt.
        return WorkspaceCatalogWriteFailure{Cause::otherSaveFailure, QStringLiteral("SCENE-107"),
                                            L10n::Message(QStringLiteral("Sorvan 无法保存 Scene 清单。"))};
    }
    if (std::holds_alternative<WorkspaceRepositoryError::WorkspaceNotFound>(failure.cases())) {
        return WorkspaceCatalogWriteFailure{
            Cause::sceneDeleted, QStringLiteral("SCENE-109"),
            L10n::Message(QStringLiteral("这个 Scene 在编辑期间已被删除，可能是由另一个程序或另一个 Sorvan 副本删除的。"))};
    }
    if (const auto* conflict = std::get_if<WorkspaceRepositoryError::RevisionConflict>(&failure.cases())) {
        // A null workspaceID marks a conflict over the catalog as a whole; otherwise it is one
        // Scene's revision that moved.
        if (conflict->workspaceID.isNull()) {
            return WorkspaceCatalogWriteFailure{
                Cause::catalogChanged, QStringLiteral("SCENE-108"),
                L10n::Message(QStringLiteral("另一个程序或另一个 Sorvan 副本更改了 Scene 清单。"))};
        }
        return WorkspaceCatalogWriteFailure{
            Cause::sceneChanged, QStringLiteral("SCENE-112"),
            L10n::Message(QStringLiteral("另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。"))};
    }
    return std::nullopt;
}

} // namespace sorvan
