#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "repository/WorkspaceCatalogRetention.h"

#include <map>
#include <ostream>

namespace sorvan {
namespace {

using namespace samples;
using WorkspaceCatalogRetention::prune;

// One journal entry of a case: its status, the date of its last change and, when completed,
// the revision of its completion receipt.
struct Entry {
    WorkspaceMigrationStatus status;
    int updated;
    std::uint64_t receiptRevision = 0;
};

constexpr auto active = WorkspaceMigrationStatus::active;
constexpr auto cancelled = WorkspaceMigrationStatus::cancelled;
constexpr auto completed = WorkspaceMigrationStatus::completed;

std::vector<Entry> many(int count, WorkspaceMigrationStatus status, int firstUpdate = 500, int step = 1,
                        std::uint64_t firstReceipt = 10)
{
    std::vector<Entry> entries;
    for (int index = 0; index < count; ++index)
        entries.push_back({status, firstUpdate + index * step, status == completed ? firstReceipt + index : 0});
    return entries;
}

template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct RetentionCase {
    const char* name;
    std::uint64_t revision; // the revision the catalog is about to be committed with
    std::vector<std::uint64_t> sceneReceipts; // revisions of receipts of Scene changes
    std::vector<Entry> journal;
    std::vector<std::size_t> keptEntries; // positions in the journal
    std::vector<std::uint64_t> keptReceipts; // revisions, in commit order
    std::vector<std::size_t> written = {}; // positions of the entries the commit changes
};

void PrintTo(const RetentionCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<std::size_t> positions(std::size_t from, std::size_t to)
{
    std::vector<std::size_t> result;
    for (std::size_t index = from; index < to; ++index)
        result.push_back(index);
    return result;
}

std::vector<std::uint64_t> revisions(std::uint64_t from, std::uint64_t to)
{
    std::vector<std::uint64_t> result;
    for (std::uint64_t revision = from; revision < to; ++revision)
        result.push_back(revision);
    return result;
}

// The case's catalog: journal entry i has the intent 1000 + i and the completion 2000 + i;
// the receipts are in the order of their revisions.
WorkspaceCatalogDocument catalogOf(const RetentionCase& c)
{
    WorkspaceCatalogDocument document;
    document.catalogRevision = c.revision;
    std::map<std::uint64_t, WorkspaceOperationReceipt> receipts;
    for (const std::uint64_t revision : c.sceneReceipts)
        receipts[revision] = receipt(int(5000 + revision), revision, 1);
    for (std::size_t index = 0; index < c.journal.size(); ++index) {
        const Entry& entry = c.journal[index];
        WorkspaceMigrationOperation operation = verifiedOperation(int(1000 + index), int(2000 + index), entry.status);
        operation.updatedAt = at(entry.updated);
        document.migrationOperations.push_back(operation);
        if (entry.status == completed)
            receipts[entry.receiptRevision] = receipt(int(2000 + index), entry.receiptRevision, 3);
    }
    for (const auto& [revision, kept] : receipts)
        document.completedOperations.push_back(kept);
    return document;
}

class Retention : public ::testing::TestWithParam<RetentionCase> {};

TEST_P(Retention, KeepsTheRecentHistoryInItsOrder)
{
    const RetentionCase& c = GetParam();
    WorkspaceCatalogDocument document = catalogOf(c);
    const WorkspaceCatalogDocument before = document;
    // The catalog the commit replaces: the same, but for the entries it writes.
    WorkspaceCatalogDocument previous = document;
    for (const std::size_t position : c.written)
        previous.migrationOperations[position].operationVersion += 1;
    prune(document, previous);

    std::vector<std::uint64_t> keptReceipts;
    for (const WorkspaceOperationReceipt& kept : document.completedOperations)
        keptReceipts.push_back(kept.catalogRevision);
    EXPECT_EQ(keptReceipts, c.keptReceipts);
    std::vector<std::size_t> keptEntries;
    for (const WorkspaceMigrationOperation& kept : document.migrationOperations)
        keptEntries.push_back(std::size_t(kept.intent.operationID.toString(QUuid::WithoutBraces).right(4).toInt() - 1000));
    EXPECT_EQ(keptEntries, c.keptEntries);
    EXPECT_EQ(document.workspaces, before.workspaces);
    EXPECT_EQ(document.catalogRevision, before.catalogRevision);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Retention,
    ::testing::Values(
        RetentionCase{"ReceiptsMoreThan64RevisionsBehindGo", 100, {1, 35, 36, 37, 99, 100}, {}, {}, {36, 37, 99, 100}},
        RetentionCase{"NothingGoesWhileTheCatalogIsYoung", 64, {1, 2, 64}, {}, {}, {1, 2, 64}},
        RetentionCase{"AReceiptInTheFutureIsLeftForValidation", 100, {1, 500}, {}, {}, {500}},
        RetentionCase{"ACompletedMigrationAmongTheLast16KeepsItsOldReceipt", 200, {5, 190}, {{completed, 10, 6}},
                      {0}, {6, 190}},
        RetentionCase{"TheOldestOf17CompletedMigrationsGoesWithItsReceipt", 200, {}, many(17, completed),
                      positions(1, 17), revisions(11, 27)},
        RetentionCase{"ACompletedMigrationStaysWhileItsReceiptIsInTheWindow", 200, {},
                      std::vector<Entry>{{completed, 1, 190}} + many(16, completed), positions(0, 17),
                      revisions(10, 26) + std::vector<std::uint64_t>{190}},
        RetentionCase{"CancelledMigrationsBeyondTheLast16Go", 10, {}, many(20, cancelled), positions(4, 20), {}},
        RetentionCase{"RecencyIsTheLastChangeNotThePlaceInTheList", 10, {},
                      many(16, cancelled) + std::vector<Entry>{{cancelled, 1}}, positions(0, 16), {}},
        RetentionCase{"OfEqualDatesTheLaterInTheListIsMoreRecent", 10, {}, many(17, cancelled, 500, 0),
                      positions(1, 17), {}},
        RetentionCase{"ActiveMigrationsNeverGoNorCountAmongTheSixteen", 200, {},
                      many(3, active, 1) + many(17, cancelled) + many(2, active, 2), positions(0, 3) + positions(4, 22),
                      {}},
        RetentionCase{"CompletedAndCancelledShareTheSixteen", 200, {},
                      many(8, completed, 500) + many(9, cancelled, 600), positions(1, 17), revisions(11, 18)},
        // A clock set back dates what a commit writes before everything else; it stays all the
        // same, and the oldest of the others makes room for it.
        RetentionCase{"WhatTheCommitWritesStaysWhateverItsDate", 10, {},
                      many(16, cancelled) + std::vector<Entry>{{cancelled, 1}}, positions(1, 17), {}, {16}},
        RetentionCase{"AllTheCommitWritesStaysBeyondTheSixteen", 10, {}, many(17, cancelled), positions(0, 17), {},
                      positions(0, 17)},
        RetentionCase{"AnEntryTheCommitLeavesAsItWasCountsByItsDate", 10, {},
                      many(16, cancelled) + std::vector<Entry>{{cancelled, 1}}, positions(0, 16), {}, {3}}));

// Scenes 1 and 2, both at revision 1, and nothing else, at catalog revision 2.
WorkspaceCatalogDocument twoScenes()
{
    WorkspaceCatalogDocument document;
    document.catalogRevision = 2;
    WorkspaceDefinition first = plainDefinition();
    first.revision = 1;
    WorkspaceDefinition second = sceneNamed(2, "阅读");
    second.revision = 1;
    document.workspaces = {first, second};
    return document;
}

// Renames Scene 1 once per commit, each under its own operation.
void renameScene1(WorkspaceRepository& repository, VirtualLoop& loop, int commits)
{
    for (int commit = 0; commit < commits; ++commit) {
        WorkspaceDefinition scene = loop.runTask(repository.workspace(uuid(1))).value();
        scene.name = QStringLiteral("写作 %1").arg(scene.revision);
        loop.runTask(repository.apply(updateRequest(10000 + int(scene.revision), scene, scene.revision)));
    }
}

// A retry is answered from its receipt for as long as the receipt is kept; once it is gone the
// retry is judged as a new request, and the Scene's revision then refuses it.
TEST_F(RepositoryTest, ARetryIsAnsweredFromItsReceiptWithinTheWindowAndJudgedAnewAfterIt)
{
    writeFile(encoded(twoScenes()));
    const auto repository = openFailing();
    const WorkspaceRepositoryRequest update = updateRequest(60, sceneNamed(2, "阅读二"), 1);
    const WorkspaceRepositoryRequest create = createRequest(61, sceneNamed(3, "会议"));
    const WorkspaceRepositoryCommit updated = run(repository->apply(update));
    const WorkspaceRepositoryCommit created = run(repository->apply(create));
    ASSERT_EQ(updated.committedCatalogRevision, 3u);

    // Revision 67 is the last commit that keeps the receipt of revision 3.
    renameScene1(*repository, loop(), 63);
    ASSERT_EQ(run(repository->latestDocument()).catalogRevision, 67u);
    const int saves = *saves_;
    for (const auto& [request, first] : {std::pair{update, updated}, std::pair{create, created}}) {
        const WorkspaceRepositoryCommit again = run(repository->apply(request));
        EXPECT_FALSE(again.didApply);
        EXPECT_EQ(again.committedCatalogRevision, first.committedCatalogRevision);
        EXPECT_EQ(again.resultingWorkspaceRevision, first.resultingWorkspaceRevision);
    }
    EXPECT_EQ(*saves_, saves);

    renameScene1(*repository, loop(), 1);
    const WorkspaceCatalogDocument document = run(repository->latestDocument());
    EXPECT_EQ(document.completedOperations.front().catalogRevision, 4u);
    EXPECT_EQ(document.completedOperations.size(), 65u);
    expectRefused(repository->apply(update), WorkspaceRepositoryError::revisionConflict(uuid(2), 1, 2));
    EXPECT_FALSE(run(repository->apply(create)).didApply);
    renameScene1(*repository, loop(), 1);
    expectRefused(repository->apply(create), WorkspaceRepositoryError::workspaceAlreadyExists(uuid(3)));
}

// The catalog of an earlier version of the program, which kept everything: an active migration
// behind 17 completed ones (equal dates, so the first is the oldest), each with its completion
// receipt, and 22 receipts of Scene changes, at catalog revision 100.
WorkspaceCatalogDocument everythingKept()
{
    WorkspaceCatalogDocument document;
    document.catalogRevision = 100;
    document.workspaces = {fullDefinition()};
    for (std::uint64_t revision = 1; revision <= 20; ++revision)
        document.completedOperations.push_back(receipt(int(5000 + revision), revision, 2));
    for (int index = 0; index < 17; ++index) {
        document.migrationOperations.push_back(verifiedOperation(1000 + index, 2000 + index, completed));
        document.completedOperations.push_back(receipt(2000 + index, std::uint64_t(21 + index), 3));
    }
    document.completedOperations.push_back(receipt(5038, 38, 2));
    document.completedOperations.push_back(receipt(5090, 90, 2));
    document.migrationOperations.push_back(verifiedOperation(40, 41, active));
    return document;
}

std::vector<QUuid> receiptIDs(const WorkspaceCatalogDocument& document)
{
    std::vector<QUuid> ids;
    for (const WorkspaceOperationReceipt& kept : document.completedOperations)
        ids.push_back(kept.operationID);
    return ids;
}

std::vector<QUuid> journalIDs(const WorkspaceCatalogDocument& document)
{
    std::vector<QUuid> ids;
    for (const WorkspaceMigrationOperation& kept : document.migrationOperations)
        ids.push_back(kept.intent.operationID);
    return ids;
}

// Loading keeps and writes nothing new; the next commit prunes, and what it keeps passes
// every rule, completion receipts and the active migration included.
TEST_F(RepositoryTest, AnEarlierVersionsCatalogLoadsUnchangedAndItsNextCommitPrunesIt)
{
    const QByteArray earlier = encoded(everythingKept());
    writeFile(earlier);
    const auto repository = openFailing();
    EXPECT_EQ(run(repository->latestDocument()), everythingKept());
    EXPECT_EQ(run(repository->reload()), everythingKept());
    EXPECT_EQ(readFile(), earlier);
    EXPECT_EQ(*saves_, 0);

    const WorkspaceRepositoryCommit commit = run(repository->apply(updateRequest(60, fullDefinition(), 2)));
    // Revision 101 keeps receipts from revision 37 on, and the completion receipts of the 16
    // most recent migrations; the oldest goes with its receipt.
    std::vector<QUuid> receipts;
    for (int index = 1; index < 17; ++index)
        receipts.push_back(uuid(2000 + index));
    receipts.push_back(uuid(5038));
    receipts.push_back(uuid(5090));
    receipts.push_back(uuid(60));
    EXPECT_EQ(receiptIDs(commit.document), receipts);
    std::vector<QUuid> journal;
    for (int index = 1; index < 17; ++index)
        journal.push_back(uuid(1000 + index));
    journal.push_back(uuid(40));
    EXPECT_EQ(journalIDs(commit.document), journal);
    EXPECT_EQ(run(open()->latestDocument()), commit.document);
}

// A commit that fails drops nothing: the caller's catalog keeps all it had, only its revision
// raised, and a later commit of the same catalog prunes it then.
TEST_F(RepositoryTest, APersistThatFailsTakesNothingOutOfTheCallersCatalog)
{
    writeFile(encoded(everythingKept()));
    const auto repository = open();
    WorkspaceCatalogDocument document = everythingKept();
    document.workspaces[0].name = QStringLiteral(" ");
    EXPECT_THROW(run(repository->persist(document)), WorkspaceRepositoryError);
    EXPECT_EQ(document.catalogRevision, 101u);
    EXPECT_EQ(document.completedOperations, everythingKept().completedOperations);
    EXPECT_EQ(document.migrationOperations, everythingKept().migrationOperations);

    document.workspaces[0].name = QStringLiteral("写作");
    run(repository->persist(document));
    EXPECT_EQ(document.catalogRevision, 102u);
    EXPECT_EQ(document.migrationOperations.size(), 17u);
}

// A journal write whose commit drops entries before its own hands back its own entry, as the
// catalog holds it, whatever the date it carries: the most recent, or, from a clock set back,
// older than every other finished migration.
class JournalWrite : public RepositoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(JournalWrite, KeepsAndReturnsItsOwnEntryWhenItsCommitDropsOlderOnes)
{
    writeFile(encoded(everythingKept()));
    const auto repository = open();
    const WorkspaceMigrationOperation stopped = run(repository->cancelMigration(uuid(40), 1, at(GetParam())));
    EXPECT_EQ(stopped.intent.operationID, uuid(40));
    EXPECT_EQ(stopped.status, cancelled);
    const WorkspaceCatalogDocument document = run(repository->latestDocument());
    // The cancellation counts as the most recent of 18 finished migrations: the two oldest go.
    EXPECT_EQ(journalIDs(document).front(), uuid(1002));
    EXPECT_EQ(document.migrationOperations.size(), 16u);
    EXPECT_EQ(document.migrationOperations.back(), stopped);
    EXPECT_EQ(run(open()->latestDocument()), document);
}

INSTANTIATE_TEST_SUITE_P(CancellationDates, JournalWrite, ::testing::Values(900, 100),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 900 ? std::string("AfterEveryOther") : std::string("BeforeEveryOther");
                         });

} // namespace
} // namespace sorvan
