/*
 * Checks how the overview store turns saved Scenes into workspace cards. makeWorkspaceCard is
 * tested alone for the fields it copies and the pending migration it picks;
 * applyWorkspaceDocumentResult is then fed a series of successful and failed reads to check the
 * order of the cards and the list of source issues. The samples are full definitions with a few
 * fields replaced, so a test sets just what it is about.
 */
#include "../model/MigrationSamples.h"
#include "OverviewStoreFixture.h"

#include <algorithm>

namespace sorvan::test {
namespace {

using samples::uuid;

class WorkspaceCards : public OverviewStoreFixture {
protected:
    // The space identifier doubles as a marker: it differs between the migrations of a test, so
    // the card's target tells which one was picked.
    static WorkspaceMigrationOperation migration(int id, const QUuid& scene, WorkspaceMigrationStatus status,
                                                 std::int64_t spaceID)
    {
        WorkspaceMigrationOperation operation = samples::fullOperation();
        operation.intent.operationID = uuid(id);
        operation.intent.workspaceID = scene;
        operation.status = status;
        operation.target.spaceID = spaceID;
        return operation;
    }

    // The creation date stays that of the sample. A test about order has to set it, since the
    // cards are sorted by it.
    static WorkspaceDefinition scene(int id, const QString& name)
    {
        WorkspaceDefinition definition = samples::fullDefinition();
        definition.workspaceID = uuid(id);
        definition.name = name;
        return definition;
    }

    // Returns equal values on each call, so issues built from separate calls compare equal.
    static NSErrorSnapshot readError()
    {
        NSErrorSnapshot error;
        error.domain = QStringLiteral("SorvanRepository");
        error.code = 9;
        error.description = QStringLiteral("unreadable");
        return error;
    }

    std::vector<QString> cardNames() const
    {
        std::vector<QString> names;
        for (const OverviewWorkspaceCard& card : store->allWorkspaceCards.value())
            names.push_back(card.name);
        return names;
    }
};

TEST_F(WorkspaceCards, PendingTargetIsTheLastMigrationNotCompleted)
{
    const WorkspaceDefinition definition = samples::fullDefinition();
    WorkspaceCatalogDocument document;
    document.workspaces = {definition};
    // Operation 42 comes last but is completed, and 41 belongs to another Scene, which leaves 40
    // with space 12. A cancelled migration therefore still counts as pending.
    document.migrationOperations = {migration(40, definition.workspaceID, WorkspaceMigrationStatus::cancelled, 12),
                                    migration(41, uuid(77), WorkspaceMigrationStatus::active, 13),
                                    migration(42, definition.workspaceID, WorkspaceMigrationStatus::completed, 14)};
    const auto card = store->makeWorkspaceCard(definition, document);
    ASSERT_TRUE(card.pendingMigrationTarget);
    EXPECT_EQ(card.pendingMigrationTarget->spaceID, 12) << "the completed one is skipped, another Scene's ignored";
    EXPECT_EQ(card.pendingMigrationStatus, WorkspaceMigrationStatus::cancelled);

    document.migrationOperations[0].status = WorkspaceMigrationStatus::active;
    EXPECT_EQ(store->makeWorkspaceCard(definition, document).pendingMigrationStatus, WorkspaceMigrationStatus::active);

    // Both migrations of this Scene are now completed. The active one of the other Scene must not
    // fill the gap, so target and status are both empty.
    document.migrationOperations[0].status = WorkspaceMigrationStatus::completed;
    EXPECT_FALSE(store->makeWorkspaceCard(definition, document).pendingMigrationTarget);
    EXPECT_FALSE(store->makeWorkspaceCard(definition, document).pendingMigrationStatus);
}

TEST_F(WorkspaceCards, CardCopiesTheSceneAndIsClosedWithoutACoordinator)
{
    const WorkspaceDefinition definition = samples::fullDefinition();
    const auto card = store->makeWorkspaceCard(definition, WorkspaceCatalogDocument::empty());
    EXPECT_EQ(card.id, definition.workspaceID);
    EXPECT_EQ(card.memberCount, 2);
    EXPECT_EQ(card.revision, definition.revision);
    EXPECT_EQ(card.layout, definition.layout);
    EXPECT_EQ(card.runtimeStatus, WorkspaceRuntimeStatus::closed());
    EXPECT_EQ(card.snapshotURL,
              QUrl::fromLocalFile(QStringLiteral("/Users/a/Library/Application Support/Sorvan/snapshots/a.png")));
    EXPECT_EQ(card.snapshotCapturedAt, samples::at(120));

    // The plain sample has no snapshot, and the card must say so with empty values rather than an
    // empty address or date.
    const auto plain = store->makeWorkspaceCard(samples::plainDefinition(), WorkspaceCatalogDocument::empty());
    EXPECT_FALSE(plain.snapshotURL);
    EXPECT_FALSE(plain.snapshotCapturedAt);
}

// The cards follow the Scenes' creation dates (then identifiers), whatever order the catalog
// lists them in: a rename keeps a card's place, a new Scene comes last, and a restart (a new
// store reading the same catalog) shows the same order.
TEST_F(WorkspaceCards, ReadsKeepTheOrderAndAFailedReadKeepsTheCards)
{
    // The catalog lists beta first, but Alpha was created at 100 and beta at 200, so Alpha's card
    // leads.
    WorkspaceCatalogDocument document;
    document.workspaces = {scene(1, QStringLiteral("beta")), scene(2, QStringLiteral("Alpha"))};
    document.workspaces[0].createdAt = samples::at(200);
    document.workspaces[1].createdAt = samples::at(100);
    store->applyWorkspaceDocumentResult(OverviewWorkspaceDocumentLoadResult::success(document));
    EXPECT_EQ(cardNames(), (std::vector<QString>{QStringLiteral("Alpha"), QStringLiteral("beta")}));

    // Index 1 is still the Scene that was called Alpha. Renamed to zeta it keeps the first place,
    // though sorting by name would move it to the end. The insertion then shifts the indexes, so
    // the date 300 set at index 0 belongs to gamma.
    document.workspaces[1].name = QStringLiteral("zeta");
    document.workspaces.insert(document.workspaces.begin(), scene(3, QStringLiteral("gamma")));
    document.workspaces[0].createdAt = samples::at(300);
    store->applyWorkspaceDocumentResult(OverviewWorkspaceDocumentLoadResult::success(document));
    const std::vector<QString> order{QStringLiteral("zeta"), QStringLiteral("beta"), QStringLiteral("gamma")};
    EXPECT_EQ(cardNames(), order);

    // With no earlier cards to go by and the catalog reversed, the order can come from the Scenes'
    // own data alone.
    store->allWorkspaceCards.set({});
    std::reverse(document.workspaces.begin(), document.workspaces.end());
    store->applyWorkspaceDocumentResult(OverviewWorkspaceDocumentLoadResult::success(document));
    EXPECT_EQ(cardNames(), order) << "read afresh, as after a restart";

    // Carries the same error as the failed reads but comes from another source, so it shows that
    // issues are told apart by source and not by error.
    const auto catalogIssue = OverviewSourceIssue::catalog(readError());
    store->sourceIssues.set({catalogIssue});
    // Two failures in a row: the cards must survive both, and the second must not add another
    // workspace issue.
    store->applyWorkspaceDocumentResult(OverviewWorkspaceDocumentLoadResult::failure(readError()));
    store->applyWorkspaceDocumentResult(OverviewWorkspaceDocumentLoadResult::failure(readError()));
    EXPECT_EQ(cardNames().size(), 3u);
    EXPECT_EQ(store->sourceIssues.value(),
              (std::vector{catalogIssue, OverviewSourceIssue::workspace(readError())}))
        << "the workspace issue is replaced, not repeated";

    // A successful read removes the workspace issue and leaves the catalog's, which it has no say
    // over.
    store->applyWorkspaceDocumentResult(OverviewWorkspaceDocumentLoadResult::success(document));
    EXPECT_EQ(store->sourceIssues.value(), std::vector{catalogIssue});
}

} // namespace
} // namespace sorvan::test
