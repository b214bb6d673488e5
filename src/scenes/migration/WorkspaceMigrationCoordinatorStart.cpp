// WorkspaceMigrationCoordinator: starting a migration — binding and checking every member and
// pinning the intent in the journal before anything moves.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "localisation/L10n.h"
#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceMigrationStatus.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <algorithm>
#include <set>
#include <utility>

namespace sorvan {

namespace {

// Reads the key up to its terminating null, so it must be a complete u"" literal. The text is
// looked up when the failure is made.
WorkspaceMigrationFailure failure(WorkspaceMigrationFailure::Kind kind, const char16_t* key)
{
    return WorkspaceMigrationFailure::make(kind, L10n::Message(QString::fromUtf16(key)));
}

// Every member bound, and each to a window of its own.
bool bindsEveryMember(const WorkspaceDefinition& definition, const std::map<QUuid, WorkspaceWindowID>& selections)
{
    // Sets compare the IDs regardless of order, and a selection for an unknown member fails just
    // like a missing one.
    std::set<QUuid> memberIDs;
    for (const WorkspaceMemberDefinition& member : definition.members)
        memberIDs.insert(member.memberID);
    std::set<QUuid> selected;
    std::vector<WorkspaceWindowID> windows;
    for (const auto& [memberID, windowID] : selections) {
        selected.insert(memberID);
        // Keeps each window once, so sharing shows in the count: members A and B both bound to
        // window 7 give equal ID sets but one window against two members, and the result is false.
        if (std::find(windows.begin(), windows.end(), windowID) == windows.end())
            windows.push_back(windowID);
    }
    return selected == memberIDs && windows.size() == definition.members.size();
}

} // namespace

// Runs one migration from start to finish and does nothing while another is running. An error of
// the run goes to recordFailure first, and finishRun then stops the watching and releases the
// Scene.
Task<void> WorkspaceMigrationCoordinator::start(QUuid workspaceID, WorkspaceLocationEvidence target)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::start");
    if (isRunning_.value())
        co_return;
    // Nothing suspends between the isRunning_ check and this call, so a second start on the main
    // actor cannot slip in between. The target is copied here because the call below moves it
    // away.
    beginRun(workspaceID, target);
    std::exception_ptr error;
    try {
        co_await startRun(workspaceID, std::move(target));
    } catch (...) {
        // Kept for later because C++ does not allow co_await inside a catch handler.
        error = std::current_exception();
    }
    if (error)
        co_await recordFailure(error);
    finishRun();
}

// Goes from the checks that change nothing in the journal to beginMigration, then hands over to
// runMembers. A throw before beginMigration leaves no new entry in the journal.
Task<void> WorkspaceMigrationCoordinator::startRun(QUuid workspaceID, WorkspaceLocationEvidence target)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    // With no operation held, ensureRunCanContinue skips its comparison with the journal, which
    // the preflight needs because its entry does not exist yet.
    operation_.set(std::nullopt);
    acquireWorkspace(workspaceID);

    const std::optional<WorkspaceDefinition> found = co_await repository_->workspace(workspaceID);
    if (!found)
        throw WorkspaceLifecycleError::workspaceNotFound(workspaceID);
    const WorkspaceDefinition& definition = *found;
    if (definition.members.empty())
        throw failure(WorkspaceMigrationFailure::Kind::unavailable,
                      u"Scene 尚无成员窗口；请先绑定真实窗口，不能将空配置记作迁移完成。");

    const WorkspaceCatalogDocument document = co_await repository_->latestDocument();
    const auto& journal = document.migrationOperations;
    // Searches from the newest entry back. Entries of other Scenes, and entries of this one that
    // are no longer active, do not block the start.
    for (auto entry = journal.rbegin(); entry != journal.rend(); ++entry) {
        if (entry->intent.workspaceID == workspaceID && entry->status == WorkspaceMigrationStatus::active) {
            // Shown, not adopted: it stays the other migration's (see ownOperationID_).
            operation_.set(*entry);
            throw failure(WorkspaceMigrationFailure::Kind::conflict,
                          u"此 Scene 有待完成迁移，请继续或取消原操作后再选择新目标。");
        }
    }

    // Must come before the first ensureRunCanContinue: checkViewpoint compares with the baseline
    // taken here and treats a missing baseline as a change.
    co_await beginViewpointObservation();
    // The target this run was started for: the observable one is for display only.
    const WorkspaceSceneTarget resolved = co_await driver_.resolveTarget(std::move(target));
    const WorkspaceMigrationDraft draft{definition.layout, definition.placement};
    std::map<QUuid, WorkspaceWindowID> selections = co_await preflightAllMembers(definition, resolved, draft);
    // Checked once more after the preflight, so that the intent is built from a revision and a
    // target that still hold.
    co_await ensureRunCanContinue(definition, resolved);
    (void)tileFrames(draft.layout, resolved, {});

    std::vector<WorkspaceMigrationMember> members;
    // Filled by preflightAllMembers. The loop below must stay free of co_await, since another step
    // could replace the observations while the reference is in use.
    const Observations& observations = latestObservations_.value();
    // Records where each window was seen during the preflight, before runMembers starts.
    for (const WorkspaceMemberDefinition& member : definition.members) {
        const auto observed = observations.find(member.memberID);
        if (observed == observations.end())
            throw failure(WorkspaceMigrationFailure::Kind::unavailable, u"成员仍待绑定，尚不能完成整组迁移。");
        members.push_back({member.memberID, member.layoutLeafID, observed->second.position});
    }
    if (!viewpointBaseline_)
        throw failure(WorkspaceMigrationFailure::Kind::viewpoint, u"准备前视角未能核验，迁移未开始。");

    WorkspaceMigrationIntent intent;
    intent.operationID = QUuid::createUuid();
    intent.workspaceID = workspaceID;
    // The revision of the definition read at the start, the same one that ensureRunCanContinue
    // compares with the repository.
    intent.baseWorkspaceRevision = definition.revision;
    intent.source = definition.location;
    intent.target = resolved.position;
    intent.members = std::move(members);
    intent.initialDraft = draft;
    intent.initialViewpoint = *viewpointBaseline_;
    intent.createdAt = clock_->now();
    // The journal entry comes before runMembers, so the members are handled only once the
    // operation is stored.
    WorkspaceMigrationOperation begun = co_await repository_->beginMigration(std::move(intent));
    // Taken before begun is moved from on the next line.
    ownOperationID_ = begun.intent.operationID;
    operation_.set(std::move(begun));
    co_await runMembers(definition, resolved, std::move(selections));
}

// Binds all members first, then checks each window against the target and its tile. It calls
// neither move nor setFrame, so one unsuitable member stops the run before another has been
// migrated.
Task<std::map<QUuid, WorkspaceWindowID>>
WorkspaceMigrationCoordinator::preflightAllMembers(WorkspaceDefinition definition, WorkspaceSceneTarget target,
                                                   WorkspaceMigrationDraft draft)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::preflightAllMembers");
    phase_.set(WorkspaceMigrationPhase::preparing);
    std::map<QUuid, WorkspaceWindowID> selections =
        co_await driver_.prepareMembers(definition, preparationCheckpoint(definition, target));
    // Kept even when the binding turns out to be incomplete below.
    runSelections_ = selections;
    // Preparation may have suspended for a while, so the Scene, target and viewpoint are confirmed
    // again before the selections are judged.
    co_await ensureRunCanContinue(definition, target);
    if (!bindsEveryMember(definition, selections))
        throw failure(WorkspaceMigrationFailure::Kind::unavailable,
                      u"尚有成员待绑定、缺窗口或身份待核验；已保留配置，整组迁移尚未开始。");

    phase_.set(WorkspaceMigrationPhase::preflighting);
    const std::map<QUuid, WorkspaceRect> frames = tileFrames(draft.layout, target, {});
    for (const WorkspaceMemberDefinition& member : definition.members) {
        currentMemberID_.set(member.memberID);
        const auto window = selections.find(member.memberID);
        // bindsEveryMember has already matched the IDs, so this only guards the dereference below.
        if (window == selections.end())
            continue;
        WorkspaceMigrationWindowObservation observation = co_await inspectMember(window->second);
        co_await driver_.preflight(observation, target);
        const auto frame = frames.find(member.layoutLeafID);
        if (frame == frames.end())
            throw failure(WorkspaceMigrationFailure::Kind::layout, u"布局草稿缺少成员分区，整组迁移未开始。");
        co_await driver_.preflightFrame(observation, frame->second);
        // Stored only after both driver checks have passed. The driver received copies, so the
        // observation can be moved here.
        setLatestObservation(member.memberID, std::move(observation));
        co_await ensureRunCanContinue(definition, target);
    }
    // Reached only on success; after a throw, finishRun clears the current member.
    currentMemberID_.set(std::nullopt);
    co_return selections;
}

} // namespace sorvan
