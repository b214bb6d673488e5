// WorkspaceMigrationCoordinator: stopping a migration and giving it a new layout draft, both
// outside the run itself.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

#include <utility>

namespace sorvan {

namespace {

// Needs a non-null error, since rethrowing a null pointer is undefined; the callers here pass what
// they have just caught. The application's own errors get their localised description. For others
// the empty handler lets control fall through to the general description, so nothing escapes from
// here.
QString descriptionOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error& own) {
        return L10n::localizedDescription(own);
    } catch (...) {
    }
    return describeException(error, ExceptionRendering::description);
}

// The sheet shows the failure in words; the operation it concerns is for the log.
QString failedStep(const char* step, const QUuid& operationID, const QString& description)
{
    // The description is returned unchanged, so a caller can log the failure and fill the
    // message's argument in one expression.
    logError(lcSceneMigration(), "migration %1 failed operation=%2: %3", step,
             operationID.toString(QUuid::WithoutBraces).toUpper(), description);
    return description;
}

} // namespace

// With a run going, this only leaves a request and returns at once, and the run itself writes the
// outcome later. Without one, the stored operation is cancelled directly in the repository.
Task<void> WorkspaceMigrationCoordinator::cancel(QUuid operationID)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::cancel");
    // Shared by the two places that can find a run going: before the repository read and after it.
    const auto requestStop = [this] {
        // The call in flight is not interrupted: the run stops at its next check.
        cancellationRequested_ = true;
        messageContent_.set(L10n::Message(QStringLiteral("正在等待已发出的调用返回；已移动的窗口保留当前位置。")));
    };
    if (isRunning_.value()) {
        requestStop();
        co_return;
    }
    const std::optional<WorkspaceMigrationOperation> stored = co_await repository_->migrationOperation(operationID);
    if (!stored) {
        // A run may have begun during the read. Although the given ID has no stored operation,
        // that run is still asked to stop; with no run either, nothing changes.
        if (isRunning_.value())
            requestStop();
        co_return;
    }
    std::exception_ptr failure;
    try {
        WorkspaceMigrationOperation cancelled =
            co_await repository_->cancelMigration(operationID, stored->operationVersion, clock_->now());
        // State changes only after the repository has returned the cancelled copy. If the write
        // throws, the operation and phase stay as they were and only the message changes.
        operation_.set(std::move(cancelled));
        phase_.set(WorkspaceMigrationPhase::cancelled);
        messageContent_.set(L10n::Message(QStringLiteral("已取消后续迁移；已移动的窗口保留实际位置。")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        messageContent_.set(L10n::Message(QStringLiteral("%1$@"), {failedStep("cancel", operationID, descriptionOf(failure))}));
}

// Refused during a run, because the run's checks compare the draft version and its frames come
// from the layout it started with.
Task<void> WorkspaceMigrationCoordinator::saveLayoutDraft(QUuid operationID, WorkspaceMigrationDraft draft)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::saveLayoutDraft");
    if (isRunning_.value()) {
        messageContent_.set(L10n::Message(QStringLiteral("请先停止迁移并等待当前调用返回，再调整本次布局。")));
        co_return;
    }
    std::exception_ptr failure;
    try {
        const std::optional<WorkspaceMigrationOperation> stored =
            co_await repository_->migrationOperation(operationID);
        // Thrown inside the try so that a missing operation takes the same route as a refused
        // write: logged, shown as a message, and not passed to the caller.
        if (!stored)
            throw WorkspaceRepositoryError::migrationNotFound(operationID);
        WorkspaceMigrationOperation replaced = co_await repository_->replaceMigrationDraft(
            operationID, stored->operationVersion, std::move(draft), clock_->now());
        // The stored operation now has a new version, so verifiedMemberCount() drops to 0 until
        // members are verified again: a record made under version 3 does not count once the
        // version has moved on.
        operation_.set(std::move(replaced));
        phase_.set(WorkspaceMigrationPhase::paused);
        messageContent_.set(
            L10n::Message(QStringLiteral("本次布局草稿已保存；继续时将重新核验所有成员，Scene 保存位置尚未改变。")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Unlike a failed cancel, a failed save also sets the phase, so the panel shows a paused
        // migration whatever it showed before.
        phase_.set(WorkspaceMigrationPhase::paused);
        messageContent_.set(L10n::Message(QStringLiteral("布局草稿未保存：%1$@"),
                                          {failedStep("layout draft", operationID, descriptionOf(failure))}));
    }
}

} // namespace sorvan
