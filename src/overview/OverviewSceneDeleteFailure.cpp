/*
 * Turns the exception of a failed Scene delete into the text the drawer shows. The failure is
 * logged first, then sorted: a Scene that no longer exists, an error that is no catalog write
 * failure, and last a write failure, whose cause picks the advice. The order matters, since the
 * last step relies on the write failure being present.
 */
#include "overview/OverviewSceneDeleteFailure.h"

#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDisplayName.h"
#include "model/WorkspaceLifecycleError.h"
#include "repository/WorkspaceCatalogWriteFailure.h"

namespace sorvan {

namespace {

// The advice that follows the failure's title. The switch has no default, so a compiler that
// checks switches can point out a newly added cause. The caller answers sceneDeleted itself before
// it asks for advice; here it would get the general sentence after the switch.
L10n::Message deleteRecovery(WorkspaceCatalogWriteFailure::Cause cause)
{
    using Cause = WorkspaceCatalogWriteFailure::Cause;
    switch (cause) {
    case Cause::folderNotWritable:
        return L10n::Message(QStringLiteral("请确认这个文件夹和其中的清单文件可以写入（不是只读），然后再删除一次。"));
    case Cause::outOfSpace:
        return L10n::Message(QStringLiteral("请释放一些磁盘空间或删除不需要的文件，然后再删除一次。"));
    case Cause::missingFolder:
        return L10n::Message(QStringLiteral("请连接存放该文件夹的磁盘，或恢复该文件夹，然后再删除一次。"));
    case Cause::otherSaveFailure:
        return L10n::Message(QStringLiteral("Scene 仍然保留；请再删除一次。"));
    case Cause::catalogChanged:
    case Cause::sceneChanged:
        return L10n::Message(QStringLiteral("它的更改已载入；请查看 Scene 列表，需要时再删除一次。"));
    case Cause::homeInUse:
        return L10n::Message(QStringLiteral("Scene 仍然保留；请退出这个 Sorvan 副本，改用另一个副本。"));
    case Cause::sceneDeleted:
        break;
    }
    return L10n::Message(QStringLiteral("Scene 仍然保留；请再删除一次。"));
}

// The coordinator found no such Scene: another writer deleted it first.
bool isSceneNotFound(const std::exception_ptr& failure)
{
    // Rethrowing a null pointer is undefined behaviour.
    if (!failure)
        return false;
    // The type behind an exception pointer can only be learnt by rethrowing it. The catch-all
    // keeps every other exception inside, and the answer is then false.
    try {
        std::rethrow_exception(failure);
    } catch (const WorkspaceLifecycleError& error) {
        return std::holds_alternative<WorkspaceLifecycleError::WorkspaceNotFound>(error.cases());
    } catch (...) {
    }
    return false;
}

} // namespace

L10n::Message sceneDeleteFailureMessage(const QString& sceneName, const std::exception_ptr& failure)
{
    const QString detail = describeException(failure, ExceptionRendering::debug,
                                             [](const Error& error) { return L10n::localizedDescription(error); });
    const std::optional<WorkspaceCatalogWriteFailure> write = WorkspaceCatalogWriteFailure::of(failure);
    // Logged before the first return, so each outcome below leaves an entry; the code reads "none"
    // when the failure is no catalog write failure.
    logError(lcWorkspaceRepository(), "event=sceneDeleteFailed code=%1 detail=%2",
             write ? write->code : QStringLiteral("none"), logPrivate(detail));
    if (isSceneNotFound(failure))
        return L10n::message("Scene「", workspaceDisplayName(sceneName), "」已被另一个程序或另一个 Sorvan 副本删除。");
    // Past this branch the write failure is known to be present, which the dereferences below
    // need.
    if (!write) {
        return L10n::readyText(describeException(failure, ExceptionRendering::description, [](const Error& error) {
            return L10n::localizedDescription(error);
        }));
    }
    // Gone already: nothing is left to do.
    if (write->cause == WorkspaceCatalogWriteFailure::Cause::sceneDeleted)
        return L10n::message("Scene「", workspaceDisplayName(sceneName), "」已被另一个程序或另一个 Sorvan 副本删除。");
    return L10n::message("未能删除 Scene「", workspaceDisplayName(sceneName), "」。", L10n::text(write->title),
                         L10n::text(deleteRecovery(write->cause)));
}

} // namespace sorvan
