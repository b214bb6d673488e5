/*
 * Validates the journal of Scene migrations and its agreement with the commit receipts, throwing
 * at the first broken rule. validateJournal checks identifiers across the whole list, then gives
 * each operation to validateMigrationOperation, which goes through members, locations, viewpoints,
 * drafts and progress before it judges the final verification. That order matters, since the
 * verification compares evidence that the earlier steps have checked. Broken structure is reported
 * through failInvalid, while a verification that does not match its operation or prove completion
 * raises migrationNeedsVerification.
 */
#include "repository/WorkspaceMigrationValidation.h"

#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceCatalogValidation.h"
#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceValidationFailure.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace sorvan::WorkspaceMigrationValidation {

using validation::failInvalid;
using WorkspaceCatalogValidation::validateLocationBinding;
using WorkspaceCatalogValidation::validateLocationEvidence;

namespace {

// Inserts one identifier and returns false when it was already there. Callers write valid &&
// insertAll(...), so after the first failure the sets stop filling and are complete only if the
// check passed.
bool insertAll(std::set<QUuid>& seen, const QUuid& id)
{
    return seen.insert(id).second;
}

bool isPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0;
}

bool isUnit(double value)
{
    return value >= 0 && value <= 1;
}

[[noreturn]] void failVerification(const WorkspaceMigrationOperation& operation, const char* key)
{
    throw WorkspaceRepositoryError::migrationNeedsVerification(
        operation.intent.operationID, L10n::text(L10n::Message(QString::fromUtf8(key))));
}

void validateMembersAndVersions(const WorkspaceMigrationOperation& operation)
{
    const WorkspaceMigrationIntent& intent = operation.intent;
    std::set<QUuid> memberIDs;
    std::set<QUuid> leafIDs;
    // A migration needs at least one member. The final verification relies on this, as its loop
    // over members would otherwise pass with nothing checked.
    bool valid = operation.operationVersion >= 1 && intent.baseWorkspaceRevision >= 1 && !intent.members.empty();
    for (const WorkspaceMigrationMember& member : intent.members) {
        valid = valid && insertAll(memberIDs, member.memberID);
        valid = valid && insertAll(leafIDs, member.layoutLeafID);
    }
    if (!valid)
        failInvalid(QStringLiteral("迁移版本或固定成员集合无效"));
}

void validateDraft(const WorkspaceMigrationIntent& intent, const WorkspaceMigrationDraft& draft)
{
    const WorkspaceLayoutDefinition& layout = draft.layout;
    const std::vector<QUuid> leaves = layout.root ? layout.root->leafIDs() : std::vector<QUuid>{};
    const std::set<QUuid> leafSet(leaves.begin(), leaves.end());
    // A repeated leaf makes the set smaller than the list. Without a root there are no leaves, so
    // the first member already fails.
    bool valid = leafSet.size() == leaves.size();
    for (const WorkspaceMigrationMember& member : intent.members)
        valid = valid && leafSet.contains(member.layoutLeafID);
    const std::vector<double> ratios = layout.root ? layout.root->splitRatios() : std::vector<double>{};
    for (const double ratio : ratios)
        valid = valid && std::isfinite(ratio) && ratio > 0 && ratio < 1;
    for (const WorkspaceMinimumSizeDefinition& size : layout.minimumSizes) {
        valid = valid && isPositiveFinite(size.width) && isPositiveFinite(size.height)
             && leafSet.contains(size.layoutLeafID);
    }
    if (!valid)
        failInvalid(QStringLiteral("迁移草稿必须保留成员布局映射与有效比例和尺寸"));
    validatePlacementDraft(draft.placement);
}

void validateProgress(const WorkspaceMigrationOperation& operation)
{
    const std::vector<QUuid> intentMembers = operation.intent.memberIDs();
    const std::set<QUuid> members(intentMembers.begin(), intentMembers.end());
    // The last sequence seen for each (member, version); versions count independently.
    std::map<std::pair<QUuid, std::uint64_t>, std::uint64_t> lastSequence;
    for (const WorkspaceMigrationMemberProgress& progress : operation.progress) {
        // An entry may carry an earlier operationVersion than the operation's own, since history
        // is kept, but not a later one.
        bool ordered = members.contains(progress.memberID) && progress.operationVersion >= 1
                    && progress.operationVersion <= operation.operationVersion;
        if (ordered) {
            const auto key = std::make_pair(progress.memberID, progress.operationVersion);
            const auto last = lastSequence.find(key);
            // The first entry of a member and version starts at 1 or higher, and later ones must
            // rise, gaps allowed. For one member, version 1 with sequences 2 and 5, then version 2
            // with 1, then version 1 with 6 passes; a second 5 for version 1 is refused.
            ordered = last == lastSequence.end() ? progress.sequence >= 1 : progress.sequence > last->second;
            lastSequence[key] = progress.sequence;
        }
        if (!ordered)
            failInvalid(QStringLiteral("迁移历史进度的成员、版本或读取序号无效"));
        if (progress.observedPosition) {
            validateLocationEvidence(*progress.observedPosition);
            if (progress.observedPosition->runtimeSessionID != progress.runtimeSessionID)
                failInvalid(QStringLiteral("成员位置证据与读取会话不一致"));
        }
        if (progress.phase == WorkspaceMigrationMemberPhase::verified && !progress.observedPosition)
            failInvalid(QStringLiteral("已核验成员必须保留实际位置证据"));
        if (progress.phase == WorkspaceMigrationMemberPhase::failed && progress.diagnostics.empty())
            failInvalid(QStringLiteral("迁移失败必须保留原始错误"));
        for (const WorkspaceMigrationDiagnostic& diagnostic : progress.diagnostics) {
            if (diagnostic.operation.isEmpty() || diagnostic.domain.isEmpty() || diagnostic.message.isEmpty())
                failInvalid(QStringLiteral("迁移诊断缺少原始操作、错误域或信息"));
        }
    }
}

// Requires the same frontmost application and the same displays, each on the same space. The order
// of displays does not matter: with equal counts and no repeated displayUUID, which
// validateViewpoint ensures, finding each display of before in after also rules out extra ones.
bool viewpointHeld(const WorkspaceMigrationViewpoint& before, const WorkspaceMigrationViewpoint& after)
{
    if (!canonicallyEqual(after.frontmostApplicationBundleIdentifier, before.frontmostApplicationBundleIdentifier)
        || after.displays.size() != before.displays.size())
        return false;
    for (const WorkspaceMigrationViewpoint::Display& display : before.displays) {
        const auto same = std::find_if(after.displays.begin(), after.displays.end(), [&](const auto& candidate) {
            return candidate.displayUUID == display.displayUUID;
        });
        if (same == after.displays.end() || same->currentSpaceID != display.currentSpaceID
            || same->currentSpaceUUID != display.currentSpaceUUID)
            return false;
    }
    return true;
}

// Decides whether a member's progress proves that it stands at the target. Only the entry from
// latestProgress counts, and it must be verified, have a position, and belong to the version and
// session being verified, so an earlier proof does not carry over to a new version.
bool memberVerifiedInPlace(const WorkspaceMigrationOperation& operation,
                           const WorkspaceMigrationVerification& verification, const QUuid& memberID)
{
    const std::optional<WorkspaceMigrationMemberProgress> latest = operation.latestProgress(memberID);
    if (!latest || latest->phase != WorkspaceMigrationMemberPhase::verified || !latest->observedPosition
        || latest->operationVersion != verification.operationVersion
        || latest->runtimeSessionID != operation.executionSessionID)
        return false;
    const WorkspaceLocationEvidence& observed = *latest->observedPosition;
    const WorkspaceLocationEvidence& target = operation.target;
    if (observed.runtimeSessionID != target.runtimeSessionID || observed.displayUUID != target.displayUUID
        || observed.spaceID != target.spaceID)
        return false;
    // spaceUUID is optional, so it decides only when both sides have one; spaceID has to match in
    // either case.
    if (observed.spaceUUID && target.spaceUUID && *observed.spaceUUID != *target.spaceUUID)
        return false;
    // The observation must fall between the starting viewpoint and the verification, both ends
    // included: with 10:00 and 10:05, one from 10:05 counts and one from 9:59 does not.
    return latest->observedAt >= operation.viewpointBefore.observedAt && latest->observedAt <= verification.verifiedAt;
}

} // namespace

void validateViewpoint(const WorkspaceMigrationViewpoint& viewpoint)
{
    std::set<QString> displays;
    bool valid = !viewpoint.displays.empty() && !viewpoint.frontmostApplicationBundleIdentifier.isEmpty();
    for (const WorkspaceMigrationViewpoint::Display& display : viewpoint.displays) {
        // The insert fails for a display listed twice; viewpointHeld depends on displays being
        // unique.
        valid = valid && !display.displayUUID.isEmpty() && display.currentSpaceID != 0
             && displays.insert(display.displayUUID).second;
    }
    if (!valid)
        failInvalid(QStringLiteral("迁移视角观察缺少可确认的屏幕、当前桌面或前台应用"));
}

void validatePlacementDraft(const WorkspacePlacementDefinition& placement)
{
    const WorkspaceRect& captured = placement.capturedVisibleFrame;
    if (!isPositiveFinite(placement.containerSize.width) || !isPositiveFinite(placement.containerSize.height)
        || !isUnit(placement.normalizedAnchor.x) || !isUnit(placement.normalizedAnchor.y)
        || !std::isfinite(captured.origin.x) || !std::isfinite(captured.origin.y)
        || !isPositiveFinite(captured.size.width) || !isPositiveFinite(captured.size.height))
        failInvalid(QStringLiteral("Scene 摆放草稿无效"));
}

// Checks in two stages. A verification must first match the operation's current version, session
// and starting time; only with requireComplete must it also prove that the viewpoint held and that
// each member is in place.
void validateVerification(const WorkspaceMigrationVerification& verification,
                          const WorkspaceMigrationOperation& operation, bool requireComplete)
{
    validateViewpoint(verification.viewpointAfter);
    const QDateTime& before = operation.viewpointBefore.observedAt;
    if (verification.operationVersion != operation.operationVersion
        || verification.runtimeSessionID != operation.executionSessionID
        || verification.viewpointAfter.runtimeSessionID != operation.executionSessionID
        || verification.verifiedAt < before || verification.viewpointAfter.observedAt < before)
        failVerification(operation, "核验结果不对应当前草稿、运行会话或视角基准");
    if (!requireComplete)
        return;
    // The recorded flag is not enough by itself: the two viewpoints are compared again.
    if (!verification.viewpointPreserved || !viewpointHeld(operation.viewpointBefore, verification.viewpointAfter))
        failVerification(operation, "当前桌面或前台应用未确认保持");
    for (const QUuid& memberID : operation.intent.memberIDs()) {
        if (!memberVerifiedInPlace(operation, verification, memberID))
            failVerification(operation, "存在未按当前草稿核验位置及布局的成员");
    }
}

void validateMigrationOperation(const WorkspaceMigrationOperation& operation)
{
    const WorkspaceMigrationIntent& intent = operation.intent;
    validateMembersAndVersions(operation);
    validateLocationBinding(intent.source);
    validateLocationEvidence(intent.target);
    validateLocationEvidence(operation.target);
    validateViewpoint(intent.initialViewpoint);
    validateViewpoint(operation.viewpointBefore);
    // Two groups must each agree on a session: the intent's target with its initial viewpoint, and
    // the operation's target with its execution session and viewpointBefore. The groups are not
    // compared with each other, so a migration may run in another session than the one its intent
    // was recorded in.
    if (intent.target.runtimeSessionID != intent.initialViewpoint.runtimeSessionID
        || operation.executionSessionID != operation.viewpointBefore.runtimeSessionID
        || operation.target.runtimeSessionID != operation.executionSessionID)
        failInvalid(QStringLiteral("迁移目标与视角的运行会话不一致"));
    for (const WorkspaceMigrationMember& member : intent.members) {
        validateLocationEvidence(member.originalPosition);
        if (member.originalPosition.runtimeSessionID != intent.initialViewpoint.runtimeSessionID)
            failInvalid(QStringLiteral("迁移成员原位置未经本次运行核验"));
    }
    // Both drafts are checked against the fixed members of the intent, so the current draft may
    // change ratios and sizes but not drop a member's leaf.
    validateDraft(intent, intent.initialDraft);
    validateDraft(intent, operation.draft);
    validateProgress(operation);
    const bool completed = operation.status == WorkspaceMigrationStatus::completed;
    // Completion needs a final verification that passes in full. A migration that is not completed
    // may have none, or one that only matches the operation.
    if (!operation.finalVerification) {
        if (completed)
            failInvalid(QStringLiteral("迁移完成记录缺少全员核验"));
    } else {
        validateVerification(*operation.finalVerification, operation, completed);
    }
}

void validateJournal(const WorkspaceCatalogDocument& document)
{
    const std::vector<WorkspaceMigrationOperation>& operations = document.migrationOperations;
    std::set<QUuid> operationIDs;
    std::set<QUuid> completionIDs;
    std::set<QUuid> activeScenes;
    bool distinct = true;
    for (const WorkspaceMigrationOperation& operation : operations) {
        distinct = distinct && insertAll(operationIDs, operation.intent.operationID);
        distinct = distinct && insertAll(completionIDs, operation.completionOperationID);
    }
    if (!distinct)
        failInvalid(QStringLiteral("存在重复的迁移操作或提交 ID"));
    for (const WorkspaceMigrationOperation& operation : operations) {
        if (operation.status == WorkspaceMigrationStatus::active
            && !activeScenes.insert(operation.intent.workspaceID).second)
            failInvalid(QStringLiteral("同一个 Scene 存在多个正在执行的迁移"));
    }
    // The first receipt of each identifier (they are unique in a valid document).
    std::map<QUuid, const WorkspaceOperationReceipt*> receipts;
    // The map points into document.completedOperations, which must not change while it is used.
    for (const WorkspaceOperationReceipt& receipt : document.completedOperations)
        receipts.emplace(receipt.operationID, &receipt);
    // A migration's own identifier must differ from each completion identifier, its own included,
    // and from each receipt. This needs a separate pass, since the completion identifiers have to
    // be collected first.
    for (const WorkspaceMigrationOperation& operation : operations) {
        if (completionIDs.contains(operation.intent.operationID) || receipts.contains(operation.intent.operationID))
            failInvalid(QStringLiteral("迁移 ID 与其他请求 ID 冲突"));
    }
    for (const WorkspaceMigrationOperation& operation : operations) {
        validateMigrationOperation(operation);
        const auto found = receipts.find(operation.completionOperationID);
        const WorkspaceOperationReceipt* receipt = found == receipts.end() ? nullptr : found->second;
        const bool completed = operation.status == WorkspaceMigrationStatus::completed;
        // A receipt exists exactly when the migration is completed: active with a receipt fails,
        // and so does completed without one. Code that removes a completed migration's receipt
        // must therefore remove the migration too, or the document is refused. The receipt must
        // also name the same Scene and carry a resulting revision.
        if ((receipt != nullptr) != completed
            || (receipt
                && (receipt->workspaceID != operation.intent.workspaceID || !receipt->resultingWorkspaceRevision)))
            failInvalid(QStringLiteral("迁移完成状态与原子提交回执不一致"));
    }
}

} // namespace sorvan::WorkspaceMigrationValidation
