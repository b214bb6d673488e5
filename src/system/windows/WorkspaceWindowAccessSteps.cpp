/*
 * Builds the errors, display texts and read batches that the window operations share. An operation
 * words its failure with windowError or tracedWindowError and hands the result to failControl,
 * which does not return.
 */
#include "system/windows/WorkspaceWindowAccessSteps.h"

#include "foundation/Log.h"
#include "system/windows/WorkspaceWindowAccessEnvironment.h"

namespace sorvan {

void failControl(WorkspaceControlError error)
{
    logError(lcWorkspaceControl(), "%1", error.errorDescription());
    // Logged before this line because the throw moves the error away.
    throw std::move(error);
}

WorkspaceControlError windowError(const L10n::Message& operation, const WorkspaceWindowID& id,
                                  const L10n::Message& detail)
{
    return WorkspaceControlError(L10n::text(operation), id.application, id.windowID, L10n::text(detail));
}

WorkspaceControlError tracedWindowError(const L10n::Message& operation, const WorkspaceWindowID& id,
                                        const L10n::Message& detail, const L10n::Message& shown)
{
    WorkspaceControlError error = windowError(operation, id, detail);
    // The trace stays in detail; shownDetail is set apart from it.
    error.shownDetail = L10n::text(shown);
    return error;
}

L10n::Message unansweredRequestWords()
{
    return L10n::Message(QStringLiteral("应用无法完成这个请求；请稍后重试"));
}

std::optional<L10n::Message> placementRestriction(bool positionSettable, bool sizeSettable)
{
    // Tested first, since either single check below would also match and name only half of the
    // restriction. With position false and size true, the second check answers.
    if (!positionSettable && !sizeSettable) {
        return L10n::Message(QStringLiteral("此窗口不支持移动或调整大小"));
    }
    if (!positionSettable) {
        return L10n::Message(QStringLiteral("此窗口不支持移动位置"));
    }
    if (!sizeSettable) {
        return L10n::Message(QStringLiteral("此窗口大小固定，不能调整大小"));
    }
    return std::nullopt;
}

WorkspaceSpaceReadBatch newReadBatch(const WorkspaceWindowAccessEnvironment& environment)
{
    // Stamped with the environment's clock, the one the operations also wait on.
    return WorkspaceSpaceReadBatch::make(environment.clock->now());
}

} // namespace sorvan
