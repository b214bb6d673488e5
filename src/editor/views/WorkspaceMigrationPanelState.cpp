/*
 * Turns a pending migration operation and the saved Scene into plain values for the panel: an
 * ordered list of action buttons and one row per intent member. The functions keep no state
 * between calls; each result is built afresh from the arguments and the localised texts. The row
 * builder joins three sources by member ID: the saved Scene for the name, the operation's latest
 * progress for the status and diagnostics, and this run's observations for the position. Both
 * result types compare by value, so a caller can tell whether a new result differs from the one it
 * holds.
 */
#include "editor/views/WorkspaceMigrationPanelState.h"

#include "localisation/L10n.h"
#include "localisation/PluralRules.h"
#include "localisation/StringInterpolation.h"

#include <algorithm>

namespace sorvan {

std::vector<WorkspaceMigrationActionButton> workspaceMigrationActions(bool isRunning, bool isEditingMigrationDraft,
                                                                      const WorkspaceMigrationOperation& pending,
                                                                      const std::optional<WorkspaceDefinition>& saved)
{
    // Tested before the draft case, so a run started while a draft is open still offers stop.
    if (isRunning)
        return {{WorkspaceMigrationAction::stop, L10n::Message(QStringLiteral("停止后续迁移"))}};
    if (isEditingMigrationDraft)
        return {};
    std::vector<WorkspaceMigrationActionButton> buttons;
    // Without a saved Scene there is no revision to compare, so the operation counts as unchanged;
    // this test also keeps the else branch from dereferencing an empty optional. With a base
    // revision of 7, a saved 7 gives resume and adjustLayout, while a saved 8 gives only the
    // restart.
    if (!saved || saved->revision == pending.intent.baseWorkspaceRevision) {
        buttons.push_back({WorkspaceMigrationAction::resume, L10n::Message(QStringLiteral("继续迁移"))});
        buttons.push_back({WorkspaceMigrationAction::adjustLayout, L10n::Message(QStringLiteral("调整布局并继续"))});
    } else {
        // The count comes from the saved Scene, not from the intent, so it can differ from the
        // number of member rows.
        buttons.push_back({WorkspaceMigrationAction::restartWithLatestConfiguration,
                           L10n::counted(L10n::message("按最新配置迁移（", saved->members.size(), " 个成员）"), 0)});
    }
    // A cancelled operation keeps the buttons chosen above and loses only this one: with an
    // unchanged Scene it has two buttons instead of three.
    if (pending.status != WorkspaceMigrationStatus::cancelled)
        buttons.push_back({WorkspaceMigrationAction::cancel, L10n::Message(QStringLiteral("取消未完成操作"))});
    return buttons;
}

L10n::Message memberPhaseText(WorkspaceMigrationMemberPhase phase)
{
    switch (phase) {
    case WorkspaceMigrationMemberPhase::notStarted:
        return L10n::Message(QStringLiteral("尚未开始"));
    case WorkspaceMigrationMemberPhase::movedAwaitingLayout:
        return L10n::Message(QStringLiteral("已移动，布局待完成"));
    case WorkspaceMigrationMemberPhase::verified:
        return L10n::Message(QStringLiteral("已核验"));
    case WorkspaceMigrationMemberPhase::failed:
        return L10n::Message(QStringLiteral("未完成"));
    case WorkspaceMigrationMemberPhase::disappeared:
        return L10n::Message(QStringLiteral("窗口已消失"));
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new phase lacks a case.
    return L10n::Message(QStringLiteral("尚未开始"));
}

std::vector<WorkspaceMigrationMemberRow>
workspaceMigrationMemberRows(const WorkspaceMigrationOperation& pending, const std::optional<WorkspaceDefinition>& saved,
                             const std::map<QUuid, WorkspaceMigrationWindowObservation>& latestObservations,
                             const std::function<QString(const QString&)>& displayName)
{
    std::vector<WorkspaceMigrationMemberRow> rows;
    for (const QUuid& memberID : pending.intent.memberIDs()) {
        WorkspaceMigrationMemberRow row;
        row.memberID = memberID;
        // Points into the saved Scene's own list, which stays unchanged during the loop, and
        // remains null when that Scene lacks the member.
        const WorkspaceMemberDefinition* member = nullptr;
        if (saved) {
            const auto found = std::find_if(saved->members.begin(), saved->members.end(),
                                            [&](const WorkspaceMemberDefinition& m) { return m.memberID == memberID; });
            if (found != saved->members.end())
                member = &*found;
        }
        // An empty displayName also falls back to the generic word, since calling an empty
        // std::function throws.
        row.name = member && displayName ? displayName(member->applicationBundleIdentifier)
                                         : L10n::text(L10n::Message(QStringLiteral("成员")));
        const std::optional<WorkspaceMigrationMemberProgress> progress = pending.latestProgress(memberID);
        row.status = memberPhaseText(progress ? progress->phase : WorkspaceMigrationMemberPhase::notStarted);
        // A live observation wins even when the progress record holds a position too; the record
        // is consulted only if this lookup misses.
        if (const auto live = latestObservations.find(memberID); live != latestObservations.end()) {
            row.position = WorkspaceLocationBinding::bound(live->second.position);
        } else if (progress && progress->observedPosition) {
            // Read earlier and maybe stale: never shown as where the window is now.
            row.position = WorkspaceLocationBinding::needsConfirmation(
                *progress->observedPosition, L10n::text(L10n::Message(QStringLiteral("继续前需要重新读取"))));
            row.positionIsRecord = true;
        }
        if (progress)
            for (const WorkspaceMigrationDiagnostic& diagnostic : progress->diagnostics)
                row.diagnostics.push_back(diagnostic.message);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace sorvan
