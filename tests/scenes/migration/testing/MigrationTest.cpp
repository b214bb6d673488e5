/*
 * Builds the setting in which migration tests run and writes the journal entries they start from.
 * The journal helpers go straight to the repository, not through the coordinator, and run their
 * tasks on the virtual loop until they end. Operations are passed on by value: a step takes the id
 * and version of the operation it is given, so a test must use the one returned last. Places,
 * targets and viewpoints are made afresh on each call and stamped with the virtual time, so two of
 * them are alike as long as no time has passed.
 */
#include "MigrationTest.h"

#include "model/ReopenDescriptorValidating.h"
#include "model/WorkspaceRuntimeSession.h"
#include "repository/WorkspaceRepositoryRequest.h"

namespace sorvan::test {

namespace {

// Reopening members plays no part in a migration.
class AcceptingValidator final : public ReopenDescriptorValidating {
public:
    // Returns without looking at the descriptor, so the made-up ones from saveScene are accepted.
    void validate(const ReopenDescriptor&) const override {}
};

} // namespace

// The order matters: viewpoint() and target() read the clock, and the coordinator is built over
// the repository and the world's driver.
void MigrationTest::SetUp()
{
    ASSERT_TRUE(directory.isValid());
    // Aliasing an empty shared_ptr gives a pointer that owns nothing, so dropping its last copy
    // does not delete the loop's clock. `loop` is the fixture's first member and is therefore
    // destroyed last, after the clock's users.
    clock = std::shared_ptr<Clock>(std::shared_ptr<void>(), &loop.clock());
    repository = repositoryOn(loop.executor());
    world = MigrationWorld::make();
    world->viewpoint = viewpoint();
    world->resolvedTarget = target();
    coordinator = coordinatorOver(repository);
}

std::shared_ptr<WorkspaceRepository> MigrationTest::repositoryOn(const Executor& base) const
{
    return std::make_shared<WorkspaceRepository>(base, QUrl::fromLocalFile(directory.path()),
                                                 std::make_shared<const AcceptingValidator>(),
                                                 currentRuntimeSessionID());
}

std::shared_ptr<WorkspaceMigrationCoordinator>
MigrationTest::coordinatorOver(std::shared_ptr<WorkspaceRepository> over)
{
    // Commits are reported to a callback that does nothing. Coordinators made here share one
    // world, so their driver calls end up in the same list.
    return WorkspaceMigrationCoordinator::create(
        std::move(over), world->driver(), [](WorkspaceRepositoryCommit) -> Task<void> { co_return; },
        MainExecutor(loop.executor()), clock);
}

// The coordinator may be null here: a test can have reset it, and GoogleTest calls TearDown even
// after a fatal failure in SetUp.
void MigrationTest::TearDown()
{
    // Stops a watch that a test left going.
    if (coordinator && coordinator->isRunning().value())
        coordinator->finishRun();
    // Lets tasks that are ready now, such as a watch that has just been stopped, run on while the
    // fixture's members still exist.
    loop.runFor(VirtualClock::Duration::zero());
}

// Derives the name and label from the arguments: DISPLAY-B and Space 2 give "DISPLAY-B name" and
// "桌面 2".
WorkspaceLocationEvidence MigrationTest::place(const QString& display, std::uint64_t space,
                                               std::optional<QString> spaceUUID) const
{
    return {currentRuntimeSessionID(), display, space, std::move(spaceUUID), display + QStringLiteral(" name"),
            QStringLiteral("桌面 %1").arg(space), clock->now()};
}

WorkspaceLocationEvidence MigrationTest::sourcePlace() const
{
    return place(QStringLiteral("DISPLAY-A"), 1, QStringLiteral("SPACE-1"));
}

WorkspaceLocationEvidence MigrationTest::targetPlace() const
{
    return place(QStringLiteral("DISPLAY-B"), 2, QStringLiteral("SPACE-2"));
}

// The frame starts at x 1440 and reaches from y -155 to 900 (-155 + 1055), which is also the
// height given for the primary display.
WorkspaceSceneTarget MigrationTest::target() const
{
    return {targetPlace(), 2, WorkspaceRect(1440, -155, 1920, 1055), 900, true};
}

// Display B shows Space 3 while the migration goes to Space 2, so the target is not on view when a
// run begins.
WorkspaceMigrationViewpoint MigrationTest::viewpoint() const
{
    return {currentRuntimeSessionID(),
            {{QStringLiteral("DISPLAY-A"), 1, QStringLiteral("SPACE-1")},
             {QStringLiteral("DISPLAY-B"), 3, QStringLiteral("SPACE-3")}},
            QStringLiteral("com.example.editor"),
            clock->now()};
}

// Relies on viewpoint() listing display B last. The number and the UUID change together, as they
// name the same Space.
WorkspaceMigrationViewpoint MigrationTest::otherSpaceShown() const
{
    WorkspaceMigrationViewpoint changed = viewpoint();
    changed.displays.back().currentSpaceID = 2;
    changed.displays.back().currentSpaceUUID = QStringLiteral("SPACE-2");
    return changed;
}

// Member i and leaf i share an ID, which ties the members to the layout tree built after them.
WorkspaceDefinition MigrationTest::saveScene(int members)
{
    WorkspaceDefinition definition;
    definition.workspaceID = QUuid::createUuid();
    definition.name = QStringLiteral("Scene of %1").arg(members);
    std::vector<QUuid> leaves;
    for (int i = 0; i < members; ++i) {
        const QString bundle = QStringLiteral("com.example.app%1").arg(i + 1);
        leaves.push_back(QUuid::createUuid());
        definition.members.push_back(WorkspaceMemberDefinition{
            QUuid::createUuid(), bundle,
            ReopenDescriptor{QStringLiteral("application-launch"), 1, bundle, QByteArray("{}"),
                             QStringLiteral("launch-application-only")},
            leaves.back(), std::nullopt});
    }
    std::optional<WorkspaceLayoutNodeDefinition> root;
    // Builds the tree from the last leaf to the first. With three members the last leaf is the
    // root, then a split of 1/2 joins the second to it, then a split of 1/3 puts the first in
    // front. Read as the first child's share, that makes three equal columns. The test comes
    // before the decrement, so the unsigned index stops at 0 and a Scene without members gets no
    // root.
    for (std::size_t i = leaves.size(); i-- > 0;) {
        const auto leaf = WorkspaceLayoutNodeDefinition::member(leaves[i]);
        root = root ? WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), WorkspaceAxis::columns,
                                                           1.0 / static_cast<double>(leaves.size() - i), leaf, *root)
                    : leaf;
    }
    definition.layout.root = root;
    definition.placement.containerSize = {1440, 875};
    definition.placement.capturedVisibleFrame = WorkspaceRect(0, 0, 1440, 875);
    definition.location = WorkspaceLocationBinding::bound(sourcePlace());
    definition.createdAt = clock->now();
    definition.updatedAt = definition.createdAt;
    // A new Scene has no earlier revision to build on, hence the empty one.
    const WorkspaceRepositoryRequest request{definition.workspaceID, std::nullopt, QUuid::createUuid(),
                                             WorkspaceRepositoryRequest::Change::create(definition)};
    run(repository->apply(request));
    // Read back because later requests need the revision under which the Scene was stored.
    return scene(definition.workspaceID);
}

WorkspaceDefinition MigrationTest::scene(const QUuid& workspaceID)
{
    // The Scene must exist, as the optional is dereferenced unchecked. Do not call this after
    // deleting it.
    return *run(repository->workspace(workspaceID));
}

WorkspaceMigrationOperation MigrationTest::begin(const QUuid& workspaceID)
{
    const WorkspaceDefinition definition = scene(workspaceID);
    WorkspaceMigrationIntent intent;
    intent.operationID = QUuid::createUuid();
    intent.workspaceID = workspaceID;
    // Ties the migration to the Scene as it is now; an edit after this gives the Scene another
    // revision.
    intent.baseWorkspaceRevision = definition.revision;
    intent.source = definition.location;
    intent.target = targetPlace();
    for (const WorkspaceMemberDefinition& member : definition.members)
        intent.members.push_back({member.memberID, member.layoutLeafID, sourcePlace()});
    intent.initialDraft = {definition.layout, definition.placement};
    intent.initialViewpoint = viewpoint();
    intent.createdAt = clock->now();
    return run(repository->beginMigration(intent));
}

WorkspaceMigrationOperation MigrationTest::cancel(const WorkspaceMigrationOperation& operation)
{
    return run(repository->cancelMigration(operation.id(), operation.operationVersion, clock->now()));
}

WorkspaceMigrationOperation MigrationTest::resume(const WorkspaceMigrationOperation& operation)
{
    return run(repository->resumeMigration(operation.id(), operation.operationVersion, targetPlace(), viewpoint(),
                                           clock->now()));
}

WorkspaceMigrationOperation MigrationTest::replaceDraft(const WorkspaceMigrationOperation& operation)
{
    return run(repository->replaceMigrationDraft(operation.id(), operation.operationVersion, operation.draft,
                                                 clock->now()));
}

void MigrationTest::complete(const WorkspaceMigrationOperation& operation)
{
    // Each recording returns the operation as it then stands, and the next step takes its version
    // from there.
    WorkspaceMigrationOperation current = operation;
    for (const QUuid& memberID : operation.intent.memberIDs()) {
        WorkspaceMigrationMemberProgress progress;
        progress.memberID = memberID;
        progress.operationVersion = current.operationVersion;
        progress.runtimeSessionID = currentRuntimeSessionID();
        progress.sequence = 100;
        progress.phase = WorkspaceMigrationMemberPhase::verified;
        progress.observedPosition = current.target;
        progress.observedAt = clock->now();
        current = run(repository->recordMigrationProgress(current.id(), progress));
    }
    // The same displays and application as before the migration with a new time, so the
    // verification reports an unchanged viewpoint.
    WorkspaceMigrationViewpoint after = current.viewpointBefore;
    after.observedAt = clock->now();
    const WorkspaceMigrationVerification verification{current.operationVersion, currentRuntimeSessionID(),
                                                      clock->now(), after, true};
    current = run(repository->recordMigrationVerification(current.id(), verification));
    run(repository->completeMigration(current.id(), current.operationVersion));
}

WorkspaceMigrationOperation MigrationTest::stored(const QUuid& operationID)
{
    // The operation must have been journalled, as the optional is dereferenced unchecked.
    return *run(repository->migrationOperation(operationID));
}

void MigrationTest::beginRunWithBaseline(const QUuid& workspaceID)
{
    // The run has to exist before its baseline is taken. The baseline adds one "capture" to
    // world->calls, which tests either clear or count from.
    coordinator->beginRun(workspaceID, targetPlace());
    run(coordinator->beginViewpointObservation());
}

} // namespace sorvan::test
