/*
 * Checks the values a Scene editor derives from its fields: which migration is pending, whether an
 * operation runs, what is locked, and whether there are unsaved changes. The first parts are
 * tables of inputs and expected answers, with kScene as the ID that ties a migration to the saved
 * Scene. The last part starts from a fixture whose fields mirror a saved definition, then applies
 * one edit per case. That baseline must stay free of differences, or the edit cases would pass
 * whatever they changed.
 */
#include "editor/views/WorkspaceEditorDerivedValues.h"

#include "model/WorkspaceLayoutTemplate.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace sorvan::views {
namespace {

// Generic, so it serves each parameter struct here that has a name member. GoogleTest accepts only
// letters, digits and underscores in the result, and names must differ within a suite.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

// Draws a new operationID on each call, so two operations built from the same arguments still
// differ in their IDs.
WorkspaceMigrationOperation operationOf(const QUuid& workspaceID, WorkspaceMigrationStatus status)
{
    WorkspaceMigrationOperation operation;
    operation.intent.operationID = QUuid::createUuid();
    operation.intent.workspaceID = workspaceID;
    operation.status = status;
    return operation;
}

// pendingMigration

const QUuid kScene = QUuid::createUuid();

struct PendingCase {
    const char* name;
    std::optional<WorkspaceEditorMigrationState> migration;
    bool saved;
    bool pending;
};

void PrintTo(const PendingCase& c, std::ostream* os)
{
    *os << c.name;
}

class PendingMigration : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingMigration, IsTheSavedScenesUnfinishedOperation)
{
    const PendingCase& c = GetParam();
    std::optional<WorkspaceDefinition> saved;
    // Without a saved definition there is no ID to match, which is why NewScene expects nothing
    // although its operation names kScene.
    if (c.saved) {
        saved.emplace();
        saved->workspaceID = kScene;
    }
    const auto pending = pendingMigration(c.migration, saved);
    ASSERT_EQ(pending.has_value(), c.pending);
    if (c.pending) {
        EXPECT_EQ(pending, c.migration->operation);
    }
}

// Active is the case to compare the others with: each refusal takes away the engine, the
// operation, the saved Scene, the matching ID or the unfinished status. Cancelled is still
// pending, so of the three statuses tried only completed ends an operation.
INSTANTIATE_TEST_SUITE_P(
    EditorDerivedValues, PendingMigration,
    ::testing::Values(
        PendingCase{"NoEngine", std::nullopt, true, false},
        PendingCase{"NoOperation", WorkspaceEditorMigrationState{}, true, false},
        PendingCase{"NewScene",
                    WorkspaceEditorMigrationState{operationOf(kScene, WorkspaceMigrationStatus::active)}, false,
                    false},
        PendingCase{"AnotherScene",
                    WorkspaceEditorMigrationState{operationOf(QUuid::createUuid(), WorkspaceMigrationStatus::active)},
                    true, false},
        PendingCase{"Completed",
                    WorkspaceEditorMigrationState{operationOf(kScene, WorkspaceMigrationStatus::completed)}, true,
                    false},
        PendingCase{"Active", WorkspaceEditorMigrationState{operationOf(kScene, WorkspaceMigrationStatus::active)},
                    true, true},
        PendingCase{"Cancelled",
                    WorkspaceEditorMigrationState{operationOf(kScene, WorkspaceMigrationStatus::cancelled)}, true,
                    true}),
    caseName);

// isOperationRunning

struct RunningCase {
    const char* name;
    bool busy;
    bool assigning;
    std::optional<bool> engineRunning; // none: no engine
    bool running;
};

void PrintTo(const RunningCase& c, std::ostream* os)
{
    *os << c.name;
}

class OperationRunning : public ::testing::TestWithParam<RunningCase> {};

// The rows follow (busy and not assigning) or engine running. BusyAssigning is busy and still
// gives false, while the same two flags with a running engine give true.
TEST_P(OperationRunning, CountsBusyWorkAndTheEngineButNotTheChooser)
{
    const RunningCase& c = GetParam();
    std::optional<WorkspaceEditorMigrationState> migration;
    // Asks whether there is an engine, not whether it runs: EngineIdle holds false and still gets
    // a state.
    if (c.engineRunning)
        migration = WorkspaceEditorMigrationState{std::nullopt, *c.engineRunning};
    EXPECT_EQ(isOperationRunning(c.busy, c.assigning, migration), c.running);
}

INSTANTIATE_TEST_SUITE_P(EditorDerivedValues, OperationRunning,
                         ::testing::Values(RunningCase{"Idle", false, false, false, false},
                                           RunningCase{"Busy", true, false, std::nullopt, true},
                                           RunningCase{"BusyAssigning", true, true, std::nullopt, false},
                                           RunningCase{"AssigningWhileTheEngineRuns", true, true, true, true},
                                           RunningCase{"EngineRunning", false, false, true, true},
                                           RunningCase{"EngineIdle", false, false, false, false}),
                         caseName);

// The two locks.

struct LockCase {
    const char* name;
    bool running;
    std::optional<WorkspaceMigrationStatus> pending;
    bool draft;
    bool editingLocked;
    bool layoutLocked;
};

void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.name;
}

class Locks : public ::testing::TestWithParam<LockCase> {};

// A run locks both, draft or not. An active migration locks both too, except that editing the
// draft frees the layout: ActiveMigrationEditingTheDraft expects editing locked and the layout
// open. A cancelled migration locks neither, though pendingMigration still reports it.
TEST_P(Locks, FollowRunsAndActiveMigrations)
{
    const LockCase& c = GetParam();
    std::optional<WorkspaceMigrationOperation> pending;
    if (c.pending)
        pending = operationOf(kScene, *c.pending);
    EXPECT_EQ(isEditingLocked(c.running, pending), c.editingLocked);
    EXPECT_EQ(isLayoutLocked(c.running, pending, c.draft), c.layoutLocked);
}

INSTANTIATE_TEST_SUITE_P(
    EditorDerivedValues, Locks,
    ::testing::Values(LockCase{"Editing", false, std::nullopt, false, false, false},
                      LockCase{"Running", true, std::nullopt, false, true, true},
                      LockCase{"RunningWhileEditingTheDraft", true, WorkspaceMigrationStatus::active, true, true, true},
                      LockCase{"ActiveMigration", false, WorkspaceMigrationStatus::active, false, true, true},
                      LockCase{"ActiveMigrationEditingTheDraft", false, WorkspaceMigrationStatus::active, true, true,
                               false},
                      LockCase{"CancelledMigration", false, WorkspaceMigrationStatus::cancelled, false, false, false}),
    caseName);

// hasUnsavedChanges: a model showing its saved Scene, then one field changed.

class UnsavedChanges : public ::testing::Test {
protected:
    // Builds the definition first and then sets the fields to match, so that both sides agree leaf
    // by leaf. The leaf IDs are read from the saved layout before the members use them.
    void SetUp() override
    {
        WorkspaceDefinition saved;
        saved.workspaceID = kScene;
        saved.name = QStringLiteral("Writing");
        saved.layout = makeLayoutDefinition(WorkspaceLayoutTemplate::twoColumns);
        leaves = saved.layout.root->leafIDs();
        saved.members.resize(2);
        saved.members[0].applicationBundleIdentifier = QStringLiteral("com.example.notes");
        saved.members[0].layoutLeafID = leaves[0];
        // Only the first member has a window match, and windowMatches below likewise has one
        // entry; the second tile is left free for the WindowMatch case.
        saved.members[0].windowMatch = WorkspaceWindowMatch::normalizing(QStringLiteral("Draft"), {}, {});
        saved.members[1].applicationBundleIdentifier = QStringLiteral("com.example.mail");
        saved.members[1].layoutLeafID = leaves[1];
        fields.name.set(saved.name);
        fields.layout.set(saved.layout);
        fields.applications.set({{leaves[0], WorkspaceApplication{QStringLiteral("com.example.notes"), {}}},
                                 {leaves[1], WorkspaceApplication{QStringLiteral("com.example.mail"), {}}}});
        fields.windowMatches.set({{leaves[0], *saved.members[0].windowMatch}});
        fields.selectedWindows.set({{leaves[1], window}});
        fields.location.set(saved.location);
        fields.savedDefinition.set(saved);
        // Taken after the selection is set: hasUnsavedChanges measures later selections against
        // it, so clearing selectedWindows counts as a change.
        snapshot = fields.selectedWindows.value();
    }

    WorkspaceEditorModel::Fields fields;
    // Leaf IDs in the order of leafIDs(): index 0 is the Notes tile, index 1 the Mail tile.
    std::vector<QUuid> leaves;
    WorkspaceWindowID window{WorkspaceApplication{QStringLiteral("com.example.mail"), {}}, 42, 1, std::nullopt};
    std::map<QUuid, WorkspaceWindowID> snapshot;
};

TEST_F(UnsavedChanges, NoneWhileTheModelShowsTheSavedSceneButAlwaysForANewOne)
{
    EXPECT_FALSE(hasUnsavedChanges(fields, snapshot));
    fields.applications.modify([&](auto& applications) {
        applications[leaves[1]].title = QStringLiteral("Mail");
    });
    EXPECT_FALSE(hasUnsavedChanges(fields, snapshot)) << "applications compare by bundle identifier only";
    // With nothing saved there is nothing to match, so the answer is true without a further edit.
    fields.savedDefinition.set(std::nullopt);
    EXPECT_TRUE(hasUnsavedChanges(fields, snapshot));
}

struct EditCase {
    const char* name;
    // Runs inside the test, because the leaf IDs it needs are known only after SetUp.
    std::function<void(WorkspaceEditorModel::Fields&, const std::vector<QUuid>&)> edit;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnsavedEdit : public UnsavedChanges, public ::testing::WithParamInterface<EditCase> {};

TEST_P(UnsavedEdit, Counts)
{
    GetParam().edit(fields, leaves);
    EXPECT_TRUE(hasUnsavedChanges(fields, snapshot));
}

INSTANTIATE_TEST_SUITE_P(
    EditorDerivedValues, UnsavedEdit,
    ::testing::Values(
        EditCase{"TrailingBlankInTheName", [](auto& f, auto&) { f.name.set(QStringLiteral("Writing ")); }},
        EditCase{"MinimumSize",
                 [](auto& f, auto& leaves) {
                     // The tree and its tiles stay as they are; a minimum size alone has to count.
                     f.layout.modify([&](WorkspaceLayoutDefinition& layout) {
                         layout.minimumSizes.push_back({leaves[0], 400, 300});
                     });
                 }},
        EditCase{"Template",
                 [](auto& f, auto& leaves) {
                     f.layout.set(*makeLayoutDefinition(WorkspaceLayoutTemplate::twoRows, leaves));
                 }},
        EditCase{"Application",
                 [](auto& f, auto& leaves) {
                     // Changes the bundle identifier, the part that counts, unlike the title in
                     // the baseline test.
                     f.applications.modify([&](auto& applications) {
                         applications[leaves[1]].rawValue = QStringLiteral("com.example.maps");
                     });
                 }},
        EditCase{"MemberRemoved",
                 [](auto& f, auto& leaves) { f.applications.modify([&](auto& a) { a.erase(leaves[1]); }); }},
        EditCase{"WindowMatch",
                 [](auto& f, auto& leaves) {
                     // An empty match where there was no entry: the second tile had none, so
                     // presence itself is the difference.
                     f.windowMatches.modify([&](auto& matches) { matches[leaves[1]] = WorkspaceWindowMatch{}; });
                 }},
        EditCase{"SelectedWindow", [](auto& f, auto&) { f.selectedWindows.set({}); }},
        EditCase{"Location",
                 [](auto& f, auto&) {
                     WorkspaceLocationEvidence evidence;
                     evidence.displayUUID = QStringLiteral("display-2");
                     evidence.spaceID = 7;
                     f.location.set(WorkspaceLocationBinding::bound(evidence));
                 }}),
    caseName);

} // namespace
} // namespace sorvan::views
