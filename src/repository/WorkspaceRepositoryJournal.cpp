// The migration journal: begin, member progress, resume, verification and completion, each
// checked against the latest catalog and committed in one step.

#include "repository/WorkspaceRepository.h"

#include "localisation/L10n.h"
#include "repository/WorkspaceContentFingerprint.h"
#include "repository/WorkspaceMigrationValidation.h"
#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceRevision.h"
#include "repository/WorkspaceValidationFailure.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace sorvan {

namespace {

// What a completion commits; its encoding is the completion receipt's fingerprint.
struct Content {
    // A reference, so a Content must not outlive the operation it wraps; completeMigrationOnActor
    // uses it as a temporary within one expression.
    const WorkspaceMigrationOperation& operation;

    json::Value toJson() const
    {
        // Status, progress, verifications and dates are left out on purpose. Completing an
        // operation changes its status and date, and a repeated completion must still arrive at
        // the fingerprint stored in the receipt.
        return json::Value{{"intent", operation.intent.toJson()},
                           {"operationVersion", operation.operationVersion},
                           {"target", operation.target.toJson()},
                           {"draft", operation.draft.toJson()}};
    }
};

// Records are compared as the file would hold them, so equal content is recognised across
// restarts.
template <class Record>
bool encodedEqual(const Record& a, const Record& b)
{
    // Both records are encoded anew on each call, so a field that the encoding leaves out does not
    // count as a difference.
    return contentFingerprint(a) == contentFingerprint(b);
}

// Ends the calling method by throwing, so code after a guarded call may rely on the guard's
// condition. The key is UTF-8 text that L10n turns into the message shown.
[[noreturn]] void failVerification(const QUuid& operationID, const char* key)
{
    throw WorkspaceRepositoryError::migrationNeedsVerification(
        operationID, L10n::text(L10n::Message(QString::fromUtf8(key))));
}

// The intent names the Scene's saved location and exactly its members, each on its leaf.
bool pinsCurrentState(const WorkspaceMigrationIntent& intent, const WorkspaceDefinition& scene)
{
    // A Scene moved since the intent was drawn up fails here, before its members are looked at.
    if (!(intent.source == scene.location))
        return false;
    // Sets make the comparison independent of the order in which the two sides list their members.
    std::set<QUuid> intentMembers;
    for (const WorkspaceMigrationMember& member : intent.members)
        intentMembers.insert(member.memberID);
    std::set<QUuid> sceneMembers;
    for (const WorkspaceMemberDefinition& member : scene.members)
        sceneMembers.insert(member.memberID);
    // Equality works in both directions: an intent for A and B is refused for a Scene of A, B and
    // C, and so is one naming a member the Scene lacks.
    if (intentMembers != sceneMembers)
        return false;
    // The sets above compare identifiers alone. If the Scene has A on leaf 1 and B on leaf 2 while
    // the intent has them swapped, the sets match and this check is what refuses it.
    return std::all_of(intent.members.begin(), intent.members.end(), [&](const WorkspaceMigrationMember& pinned) {
        return std::any_of(scene.members.begin(), scene.members.end(), [&](const WorkspaceMemberDefinition& member) {
            return member.memberID == pinned.memberID && member.layoutLeafID == pinned.layoutLeafID;
        });
    });
}

// A Space is recognised across runs by its UUID, and by its number only within the run that
// observed it.
bool namesSamePlace(const WorkspaceLocationEvidence& proposed, const WorkspaceLocationEvidence& stored)
{
    // The display must match in either case below; neither a Space UUID nor a number makes up for
    // a different display.
    if (proposed.displayUUID != stored.displayUUID)
        return false;
    // Matching UUIDs settle the question, so the session and the Space number may differ, as they
    // can after a restart.
    if (proposed.spaceUUID && stored.spaceUUID && *proposed.spaceUUID == *stored.spaceUUID)
        return true;
    // True when both UUIDs are known and disagree. A UUID missing on one side is no disagreement
    // and leaves the decision to the number.
    const bool uuidsDiffer = proposed.spaceUUID && stored.spaceUUID && *proposed.spaceUUID != *stored.spaceUUID;
    // With the same session and spaceID 3 on both sides, a UUID known to one side still gives a
    // match, while two different UUIDs give none, although the number agrees.
    return proposed.runtimeSessionID == stored.runtimeSessionID && proposed.spaceID == stored.spaceID && !uuidsDiffer;
}

} // namespace

Task<std::optional<WorkspaceMigrationOperation>> WorkspaceRepository::migrationOperation(QUuid id) const
{
    // The captured shared pointer keeps the repository alive until the lambda has run. The entry
    // is returned by value, so the caller holds a copy that later commits do not change.
    return onActor([self = shared_from_this(), id]() -> std::optional<WorkspaceMigrationOperation> {
        for (const WorkspaceMigrationOperation& operation : self->latestDocument_.migrationOperations) {
            if (operation.intent.operationID == id)
                return operation;
        }
        return std::nullopt;
    });
}

Task<WorkspaceRepository::ActiveMigration> WorkspaceRepository::activeMigration(QUuid operationID,
                                                                               std::uint64_t expectedVersion) const
{
    return onActor([self = shared_from_this(), operationID, expectedVersion] {
        const std::size_t index = self->activeMigrationIndex(operationID, expectedVersion);
        // The document and the index are taken in the same step, so the index fits the document
        // handed out even if a later commit shifts the entries.
        return ActiveMigration{self->latestDocument_, index};
    });
}

Task<WorkspaceMigrationOperation> WorkspaceRepository::beginMigration(WorkspaceMigrationIntent intent)
{
    return onActor(
        [self = shared_from_this(), intent = std::move(intent)] { return self->beginMigrationOnActor(intent); });
}

Task<WorkspaceMigrationOperation> WorkspaceRepository::recordMigrationProgress(QUuid operationID,
                                                                               WorkspaceMigrationMemberProgress progress)
{
    return onActor([self = shared_from_this(), operationID, progress = std::move(progress)] {
        return self->recordMigrationProgressOnActor(operationID, progress);
    });
}

Task<WorkspaceMigrationOperation> WorkspaceRepository::resumeMigration(QUuid operationID,
                                                                       std::uint64_t expectedVersion,
                                                                       WorkspaceLocationEvidence target,
                                                                       WorkspaceMigrationViewpoint viewpoint,
                                                                       QDateTime date)
{
    return onActor([self = shared_from_this(), operationID, expectedVersion, target = std::move(target),
                    viewpoint = std::move(viewpoint), date = std::move(date)] {
        return self->resumeMigrationOnActor(operationID, expectedVersion, target, viewpoint, date);
    });
}

Task<WorkspaceMigrationOperation>
WorkspaceRepository::recordMigrationVerification(QUuid operationID, WorkspaceMigrationVerification verification)
{
    return onActor([self = shared_from_this(), operationID, verification = std::move(verification)] {
        return self->recordMigrationVerificationOnActor(operationID, verification);
    });
}

Task<WorkspaceRepositoryCommit> WorkspaceRepository::completeMigration(QUuid operationID,
                                                                       std::uint64_t expectedVersion)
{
    return onActor([self = shared_from_this(), operationID, expectedVersion] {
        return self->completeMigrationOnActor(operationID, expectedVersion);
    });
}

// Finds an entry by identifier and version. Despite the name it does not look at the status, so
// completed and cancelled entries are found too. The callers rely on that: a repeated completion
// or cancellation must reach its entry to be answered, and a cancelled migration can be resumed.
// Each caller that needs an active entry has to check that itself.
std::size_t WorkspaceRepository::activeMigrationIndex(const QUuid& operationID, std::uint64_t expectedVersion) const
{
    const auto& operations = latestDocument_.migrationOperations;
    for (std::size_t index = 0; index < operations.size(); ++index) {
        const WorkspaceMigrationOperation& operation = operations[index];
        if (operation.intent.operationID != operationID)
            continue;
        // Stops a caller that works from an outdated copy. If a resume raised the version from 1
        // to 2, a call still carrying 1 fails here, and the error gives both numbers.
        if (operation.operationVersion != expectedVersion)
            throw WorkspaceRepositoryError::migrationVersionConflict(operationID, expectedVersion,
                                                                     operation.operationVersion);
        return index;
    }
    throw WorkspaceRepositoryError::migrationNotFound(operationID);
}

// Keeps to one active migration for each workspace. The operation's own entry is skipped, so an
// active migration can be resumed without conflicting with itself.
void WorkspaceRepository::ensureNoOtherActiveMigration(const QUuid& workspaceID, const QUuid& operationID) const
{
    for (const WorkspaceMigrationOperation& operation : latestDocument_.migrationOperations) {
        if (operation.intent.workspaceID == workspaceID && operation.intent.operationID != operationID
            && operation.status == WorkspaceMigrationStatus::active)
            throw WorkspaceRepositoryError::migrationAlreadyActive(workspaceID, operation.intent.operationID);
    }
}

// Demands an active status and that both the execution session and the target evidence belong to
// this run. After a restart an active entry therefore fails here until resumeMigrationOnActor has
// renewed both.
void WorkspaceRepository::ensureRunningInThisRun(const WorkspaceMigrationOperation& operation) const
{
    if (operation.status != WorkspaceMigrationStatus::active)
        throw WorkspaceRepositoryError::migrationNotActive(operation.intent.operationID);
    // Readings of an earlier run say nothing about the windows now.
    if (operation.executionSessionID != runtimeSessionID_ || operation.target.runtimeSessionID != runtimeSessionID_)
        failVerification(operation.intent.operationID, "上次运行的进度不是当前窗口事实，请重新核验");
}

// Saves a changed copy of the catalog and returns the entry as latestDocument_ holds it
// afterwards. `index` is valid for the document passed in, not for the one after the commit.
WorkspaceMigrationOperation WorkspaceRepository::commitOperation(WorkspaceCatalogDocument document,
                                                                 std::size_t index)
{
    // The identifier is noted before the commit because dropped entries can shift positions;
    // afterwards the entry is found by identifier.
    const QUuid operationID = document.migrationOperations[index].intent.operationID;
    // The search below reads latestDocument_, so the saved catalog must be in place there when
    // this returns. If it throws, no entry is returned.
    persistOnActor(document);
    // The commit may have dropped older entries before it, never the one it wrote.
    for (const WorkspaceMigrationOperation& operation : latestDocument_.migrationOperations) {
        if (operation.intent.operationID == operationID)
            return operation;
    }
    throw std::logic_error("WorkspaceRepository: a commit dropped the journal entry it wrote");
}

// Answers a repeated begin from the journal; otherwise checks the identifier, the workspace and
// the run before adding an entry. Nothing is saved until all checks have passed.
WorkspaceMigrationOperation WorkspaceRepository::beginMigrationOnActor(const WorkspaceMigrationIntent& intent)
{
    const WorkspaceCatalogDocument& latest = latestDocument_;
    // This comes before the checks of the Scene, so that a retry of the same intent gets its entry
    // back even if the Scene has changed since. The entry is returned as it stands now, whatever
    // its status or version.
    for (const WorkspaceMigrationOperation& operation : latest.migrationOperations) {
        if (operation.intent.operationID != intent.operationID)
            continue;
        if (encodedEqual(operation.intent, intent))
            return operation;
        throw WorkspaceRepositoryError::reusedOperationID(intent.operationID);
    }
    // Receipts and migrations share one set of operation identifiers. An identifier that already
    // has a receipt cannot start a migration, even when no journal entry carries it.
    for (const WorkspaceOperationReceipt& receipt : latest.completedOperations) {
        if (receipt.operationID == intent.operationID)
            throw WorkspaceRepositoryError::reusedOperationID(intent.operationID);
    }
    // The identifier reserved for another migration's completion is taken as well, although no
    // receipt may exist for it yet.
    for (const WorkspaceMigrationOperation& operation : latest.migrationOperations) {
        if (operation.completionOperationID == intent.operationID)
            throw WorkspaceRepositoryError::reusedOperationID(intent.operationID);
    }
    ensureNoOtherActiveMigration(intent.workspaceID, intent.operationID);
    // The Scene is looked up at the revision the intent was based on, and the intent is then
    // compared with that Scene.
    const WorkspaceDefinition& scene = pinnedWorkspace(intent.workspaceID, intent.baseWorkspaceRevision);
    if (!pinsCurrentState(intent, scene))
        validation::failInvalid(QStringLiteral("迁移必须固定当前 Scene 的位置意图和完整成员集合"));

    WorkspaceMigrationOperation operation;
    operation.intent = intent;
    // Versions start at 1. Resuming and replacing the draft raise the number; progress,
    // verification, cancellation and completion leave it as it is.
    operation.operationVersion = 1;
    // The completion gets an identifier of its own, because its receipt is stored beside those of
    // other changes and must not be confused with the begin.
    operation.completionOperationID = QUuid::createUuid();
    operation.draft = intent.initialDraft;
    operation.target = intent.target;
    operation.status = WorkspaceMigrationStatus::active;
    // Taken from the intent and not from runtimeSessionID_, so that the check below can refuse an
    // intent whose viewpoint was read in an earlier run.
    operation.executionSessionID = intent.initialViewpoint.runtimeSessionID;
    operation.viewpointBefore = intent.initialViewpoint;
    operation.updatedAt = intent.createdAt;
    ensureRunningInThisRun(operation);

    WorkspaceCatalogDocument next = latest;
    next.migrationOperations.push_back(std::move(operation));
    // With three entries already in the journal the new one has index 3. It is worked out before
    // `next` is moved away.
    const std::size_t index = next.migrationOperations.size() - 1;
    return commitOperation(std::move(next), index);
}

WorkspaceMigrationOperation
WorkspaceRepository::recordMigrationProgressOnActor(const QUuid& operationID,
                                                    const WorkspaceMigrationMemberProgress& progress)
{
    // The version carried by the reading itself is checked, so one made before a resume or a draft
    // replacement is refused as a version conflict.
    const std::size_t index = activeMigrationIndex(operationID, progress.operationVersion);
    const WorkspaceMigrationOperation& stored = latestDocument_.migrationOperations[index];
    ensureRunningInThisRun(stored);
    // Sequence numbers start at 1, and the reading must concern a member named in the intent and
    // come from this run.
    const std::vector<QUuid> members = stored.intent.memberIDs();
    if (std::find(members.begin(), members.end(), progress.memberID) == members.end() || progress.sequence < 1
        || progress.runtimeSessionID != runtimeSessionID_)
        validation::failInvalid(QStringLiteral("迁移进度的成员、读取序号或运行会话无效"));

    // Searching from the end finds this member's newest reading at the current version. Readings
    // of earlier versions stay in the list but do not count, so after a resume a member's sequence
    // may start at 1 again.
    const auto last = std::find_if(stored.progress.rbegin(), stored.progress.rend(),
                                   [&](const WorkspaceMigrationMemberProgress& earlier) {
                                       return earlier.memberID == progress.memberID
                                           && earlier.operationVersion == progress.operationVersion;
                                   });
    // Suppose the newest stored sequence is 5. Another 5 with equal content is a retry and returns
    // the entry without a commit; a 5 with other content is stale. A late 4 is compared with that
    // 5, not with the stored 4. A 6 is appended, and so is a 9, since gaps are allowed.
    if (last != stored.progress.rend() && last->sequence >= progress.sequence) {
        if (encodedEqual(*last, progress))
            return stored;
        throw WorkspaceRepositoryError::staleMigrationProgress(operationID, progress.memberID);
    }

    // Changes are made to a copy, here and in the other edits. `stored` refers into
    // latestDocument_, which stays as it was if the commit fails, and the same index fits the
    // copy.
    WorkspaceCatalogDocument next = latestDocument_;
    WorkspaceMigrationOperation& operation = next.migrationOperations[index];
    operation.progress.push_back(progress);
    // A verification stands for the readings before it; a new reading needs a new one.
    operation.finalVerification.reset();
    operation.updatedAt = progress.observedAt;
    return commitOperation(std::move(next), index);
}

WorkspaceMigrationOperation WorkspaceRepository::resumeMigrationOnActor(const QUuid& operationID,
                                                                       std::uint64_t expectedVersion,
                                                                       const WorkspaceLocationEvidence& target,
                                                                       const WorkspaceMigrationViewpoint& viewpoint,
                                                                       const QDateTime& date)
{
    const std::size_t index = activeMigrationIndex(operationID, expectedVersion);
    const WorkspaceMigrationOperation& stored = latestDocument_.migrationOperations[index];
    // Active and cancelled migrations can both be resumed; a completed one has already changed the
    // Scene.
    if (stored.status == WorkspaceMigrationStatus::completed)
        throw WorkspaceRepositoryError::migrationNotActive(operationID);
    // The returned Scene is not needed; the call stands for the lookup at the base revision, which
    // the migration still has to match.
    pinnedWorkspace(stored.intent.workspaceID, stored.intent.baseWorkspaceRevision);
    // While this migration was cancelled, another may have begun for the same workspace.
    ensureNoOtherActiveMigration(stored.intent.workspaceID, stored.intent.operationID);
    // The new evidence must come from this run. If the stored target is from an earlier run, the
    // sessions differ and namesSamePlace can accept it by UUID alone, not by Space number.
    if (!namesSamePlace(target, stored.target) || viewpoint.runtimeSessionID != runtimeSessionID_
        || target.runtimeSessionID != runtimeSessionID_)
        failVerification(operationID, "无法确认仍是原迁移目标，请明确选择位置并创建新操作");
    const std::uint64_t version = nextRevision(stored.operationVersion);

    WorkspaceCatalogDocument next = latestDocument_;
    WorkspaceMigrationOperation& operation = next.migrationOperations[index];
    // Earlier progress is kept, but it carries the old version and so no longer counts as a
    // member's newest reading.
    operation.operationVersion = version;
    // Each new version gets a new completion identifier, so a receipt belongs to one version of
    // the operation.
    operation.completionOperationID = QUuid::createUuid();
    // The place is the same, but the new evidence carries this run's session, which
    // ensureRunningInThisRun demands of the target.
    operation.target = target;
    operation.status = WorkspaceMigrationStatus::active;
    operation.executionSessionID = viewpoint.runtimeSessionID;
    operation.viewpointBefore = viewpoint;
    operation.finalVerification.reset();
    operation.updatedAt = date;
    return commitOperation(std::move(next), index);
}

WorkspaceMigrationOperation
WorkspaceRepository::recordMigrationVerificationOnActor(const QUuid& operationID,
                                                        const WorkspaceMigrationVerification& verification)
{
    const std::size_t index = activeMigrationIndex(operationID, verification.operationVersion);
    const WorkspaceMigrationOperation& stored = latestDocument_.migrationOperations[index];
    ensureRunningInThisRun(stored);
    // The Scene is looked up at its base revision again, since it can be edited while the
    // migration runs.
    pinnedWorkspace(stored.intent.workspaceID, stored.intent.baseWorkspaceRevision);
    // The last argument is false here and true in completeMigrationOnActor, where the stored
    // verification is validated a second time.
    WorkspaceMigrationValidation::validateVerification(verification, stored, false);

    WorkspaceCatalogDocument next = latestDocument_;
    WorkspaceMigrationOperation& operation = next.migrationOperations[index];
    // The history keeps each verification recorded, while finalVerification holds the latest and
    // is cleared by new progress, a resume, a cancellation or a new draft.
    operation.verificationHistory.push_back(verification);
    operation.finalVerification = verification;
    operation.updatedAt = verification.verifiedAt;
    return commitOperation(std::move(next), index);
}

WorkspaceRepositoryCommit WorkspaceRepository::completeMigrationOnActor(const QUuid& operationID,
                                                                       std::uint64_t expectedVersion)
{
    const std::size_t index = activeMigrationIndex(operationID, expectedVersion);
    const WorkspaceMigrationOperation& stored = latestDocument_.migrationOperations[index];
    // Computed from the stored entry before anything changes. The same value serves to recognise a
    // repeated completion and goes into the new receipt.
    const QByteArray fingerprint = contentFingerprint(Content{stored});
    // This must come before the check for an active migration: after a successful completion the
    // status is completed, and a retry would get an error instead of the commit it asks about.
    if (std::optional<WorkspaceRepositoryCommit> replayed =
            replayedCommit(stored.completionOperationID, stored.intent.workspaceID, fingerprint))
        return std::move(*replayed);
    ensureRunningInThisRun(stored);
    if (!stored.finalVerification)
        failVerification(operationID, "尚未完成全员位置、布局及视角核验");
    WorkspaceMigrationValidation::validateVerification(*stored.finalVerification, stored, true);

    const QUuid workspaceID = stored.intent.workspaceID;
    // A copy, so the Scene can be edited freely before it replaces the old one in `next`.
    WorkspaceDefinition scene = pinnedWorkspace(workspaceID, stored.intent.baseWorkspaceRevision);
    const QDateTime verifiedAt = stored.finalVerification->verifiedAt;
    // Location, layout and placement change together. The location comes from the target, which a
    // resume may have renewed, and the layout from the current draft, not from the intent's
    // initial one.
    scene.location = WorkspaceLocationBinding::bound(stored.target);
    scene.layout = stored.draft.layout;
    scene.placement = stored.draft.placement;
    scene.revision = nextRevision(scene.revision);
    scene.updatedAt = verifiedAt;
    // Noted now because `scene` is moved into the catalog below and the number is still needed for
    // the receipt and the result.
    const std::uint64_t resultingRevision = scene.revision;

    WorkspaceCatalogDocument next = latestDocument_;
    // The search runs over `next`, since the Scene must be replaced in the document that gets
    // saved.
    const auto found = std::find_if(next.workspaces.begin(), next.workspaces.end(),
                                    [&](const WorkspaceDefinition& definition) {
                                        return definition.workspaceID == workspaceID;
                                    });
    if (found == next.workspaces.end())
        throw WorkspaceRepositoryError::workspaceNotFound(workspaceID);
    *found = std::move(scene);
    WorkspaceMigrationOperation& operation = next.migrationOperations[index];
    operation.status = WorkspaceMigrationStatus::completed;
    operation.updatedAt = verifiedAt;
    // The receipt carries the revision of the very commit that makes the change.
    const std::uint64_t committing = nextRevision(next.catalogRevision);
    // The receipt is filed under the completion identifier, where replayedCommit looks for it.
    // With the catalog at revision 10 and the Scene at 4, it records 11 and 5.
    next.completedOperations.push_back(
        {operation.completionOperationID, workspaceID, fingerprint, committing, resultingRevision});
    // Scene, journal entry and receipt are saved together, so no catalog holds one without the
    // others. The revision this commit gives the catalog must equal `committing`, or the receipt
    // would name another commit.
    persistOnActor(next);
    // Read after the commit and before the return, where `next` is moved into the result ahead of
    // the other fields.
    const std::uint64_t committed = next.catalogRevision;
    return {std::move(next), workspaceID, resultingRevision, committed, true};
}

} // namespace sorvan
