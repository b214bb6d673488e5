/*
 * Runs batches of requests through applyEach and checks that the accepted ones share one write
 * while a refused one fails alone. A batch answers with one outcome per request, in request order,
 * plus the resulting document; a refusal travels in its outcome as an exception pointer, which
 * refusalOf turns into a value to compare. The tests then hold outcomes, document, file bytes and
 * the count of saves against each other. Scene 1 at revision 2 and Scene 2 at revision 1 are in
 * the file before each test opens its repository, and the expected numbers are derived from them.
 */
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

#include <QTimeZone>

#include <exception>
#include <optional>
#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using namespace samples;

// Scenes 1 (revision 2) and 2 (revision 1) at catalog revision 5, nothing in the journal.
WorkspaceCatalogDocument twoScenes()
{
    WorkspaceCatalogDocument document;
    document.catalogRevision = 5;
    WorkspaceDefinition second = sceneNamed(2, "阅读");
    // Pinned here because the conflict expectations below name 1 as the revision Scene 2 really
    // has.
    second.revision = 1;
    document.workspaces = {plainDefinition(), second};
    return document;
}

// Nothing comes back both for an empty pointer, meaning no refusal, and for a foreign exception.
// The latter also marks the test as failed, since ADD_FAILURE records and lets the function run on
// to its last return.
std::optional<WorkspaceRepositoryError> refusalOf(const std::exception_ptr& failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const WorkspaceRepositoryError& error) {
        return error;
    } catch (...) {
        ADD_FAILURE() << "a failure that is no repository error";
    }
    return std::nullopt;
}

using Outcome = WorkspaceRepositoryBatchCommit::Outcome;

class RepositoryApplyEach : public RepositoryTest {
protected:
    void SetUp() override { writeFile(encoded(twoScenes())); }

    static WorkspaceDefinition renamed(int id, const char* name) { return sceneNamed(id, name); }
};

TEST_F(RepositoryApplyEach, WritesEveryAcceptedChangeInOneCommitWithItsReceiptAndLeavesARefusedOneOut)
{
    const auto repository = openFailing();
    // The stale request stands between two good ones, so a pass that stopped at the first refusal
    // would lose the create of Scene 3.
    const std::vector<WorkspaceRepositoryRequest> requests{
        updateRequest(60, renamed(1, "写作二"), 2),
        updateRequest(61, renamed(2, "阅读二"), 9), // a revision Scene 2 does not have
        createRequest(62, sceneNamed(3, "会议")),
    };

    const WorkspaceRepositoryBatchCommit batch = run(repository->applyEach(requests));

    EXPECT_EQ(*saves_, 1) << "one write for the whole pass";
    ASSERT_EQ(batch.outcomes.size(), 3u);
    EXPECT_TRUE(batch.outcomes[0].didApply);
    // Scene 1 goes from revision 2 to 3. The catalog goes from 5 to 6 once for the whole pass, so
    // both accepted outcomes name 6.
    EXPECT_EQ(batch.outcomes[0].resultingWorkspaceRevision, 3u);
    EXPECT_EQ(batch.outcomes[0].committedCatalogRevision, 6u);
    EXPECT_EQ(refusalOf(batch.outcomes[1].failure), WorkspaceRepositoryError::revisionConflict(uuid(2), 9, 1));
    EXPECT_FALSE(batch.outcomes[1].didApply);
    EXPECT_TRUE(batch.outcomes[2].didApply);
    EXPECT_EQ(batch.outcomes[2].resultingWorkspaceRevision, 1u);
    EXPECT_EQ(batch.outcomes[2].committedCatalogRevision, 6u);

    const WorkspaceCatalogDocument& document = batch.document;
    EXPECT_EQ(document.catalogRevision, 6u);
    ASSERT_EQ(document.workspaces.size(), 3u);
    EXPECT_EQ(document.workspaces[0].name, QStringLiteral("写作二"));
    EXPECT_EQ(document.workspaces[1].name, QStringLiteral("阅读")) << "the refused change is not made";
    EXPECT_EQ(document.workspaces[1].revision, 1u);
    // Only 60 and 62 leave a receipt. The last two numbers of each are the committed catalog
    // revision and the resulting Scene revision; the refused 61 leaves no trace in the journal.
    EXPECT_EQ(document.completedOperations,
              (std::vector<WorkspaceOperationReceipt>{
                  {uuid(60), uuid(1), run(repository->fingerprint(requests[0])), 6, 3},
                  {uuid(62), uuid(3), run(repository->fingerprint(requests[2])), 6, 1},
              }));
    EXPECT_EQ(document, run(repository->latestDocument()));
    EXPECT_EQ(readFile(), encoded(document));

    // Each receipt answers for its own request, as a single apply's would, also after a restart.
    const auto restarted = openFailing();
    // Scene 3 exists by now, so this create can succeed only by being recognised through receipt
    // 62. The count of saves runs on over both repositories and stays at 1.
    const WorkspaceRepositoryCommit replayed = run(restarted->apply(requests[2]));
    EXPECT_FALSE(replayed.didApply);
    EXPECT_EQ(replayed.committedCatalogRevision, 6u);
    EXPECT_EQ(*saves_, 1);
}

TEST_F(RepositoryApplyEach, AnswersARepeatedRequestFromItsReceiptAndWritesNothingWhenNothingIsNew)
{
    const auto repository = openFailing();
    const WorkspaceRepositoryRequest first = updateRequest(60, renamed(1, "写作二"), 2);
    run(repository->apply(first));
    const QByteArray file = readFile();

    // One request of each kind that writes nothing: a repeat of 60 with the same content, a stale
    // revision, and 60 again with other content.
    const WorkspaceRepositoryBatchCommit batch = run(repository->applyEach(
        {first, updateRequest(61, renamed(2, "阅读二"), 4), createRequest(60, sceneNamed(3, "会议"))}));

    ASSERT_EQ(batch.outcomes.size(), 3u);
    EXPECT_FALSE(batch.outcomes[0].failure);
    EXPECT_FALSE(batch.outcomes[0].didApply);
    // These numbers come from the receipt. Judged afresh, the repeat would be a conflict, for it
    // expects revision 2 and Scene 1 is at 3.
    EXPECT_EQ(batch.outcomes[0].resultingWorkspaceRevision, 3u);
    EXPECT_EQ(batch.outcomes[0].committedCatalogRevision, 6u);
    EXPECT_EQ(refusalOf(batch.outcomes[1].failure), WorkspaceRepositoryError::revisionConflict(uuid(2), 4, 1));
    EXPECT_EQ(refusalOf(batch.outcomes[2].failure), WorkspaceRepositoryError::reusedOperationID(uuid(60)));
    EXPECT_EQ(*saves_, 1) << "only the single apply wrote";
    EXPECT_EQ(readFile(), file);
    EXPECT_EQ(batch.document, run(repository->latestDocument()));
}

TEST_F(RepositoryApplyEach, AFailedSaveFailsEveryChangeItHeldAndChangesNothing)
{
    const auto repository = openFailing();
    const WorkspaceCatalogDocument before = run(repository->latestDocument());
    const QByteArray file = readFile();
    *failSaves_ = true;

    const WorkspaceRepositoryBatchCommit batch = run(repository->applyEach(
        {updateRequest(60, renamed(1, "写作二"), 2), updateRequest(61, renamed(2, "阅读二"), 9),
         createRequest(62, sceneNamed(3, "会议"))}));

    ASSERT_EQ(batch.outcomes.size(), 3u);
    // Requests 0 and 2 were acceptable and shared the failed write, so both report it. Request 1
    // was refused on its own revision and never depended on the save.
    for (const std::size_t held : {0u, 2u}) {
        const std::optional<WorkspaceRepositoryError> failure = refusalOf(batch.outcomes[held].failure);
        ASSERT_TRUE(failure) << "request " << held;
        EXPECT_TRUE(std::holds_alternative<WorkspaceRepositoryError::SaveFailed>(failure->cases()))
            << L10n::localizedDescription(*failure).toStdString();
        EXPECT_FALSE(batch.outcomes[held].didApply);
        EXPECT_EQ(batch.outcomes[held].resultingWorkspaceRevision, std::nullopt);
    }
    EXPECT_EQ(refusalOf(batch.outcomes[1].failure), WorkspaceRepositoryError::revisionConflict(uuid(2), 9, 1))
        << "a refusal keeps its own reason";
    // The batch must hand back the document as it was before, not the one it tried to save.
    EXPECT_EQ(batch.document, before);
    EXPECT_EQ(run(repository->latestDocument()), before);
    EXPECT_EQ(readFile(), file);

    // Nothing of the failed commit stands in the way of the same requests later.
    *failSaves_ = false;
    // Operation 60 and expected revision 2 are both used again. Had the failed pass left a receipt
    // or a raised revision in memory, this would be a replay or a conflict instead of a change.
    const WorkspaceRepositoryBatchCommit retried = run(repository->applyEach({updateRequest(60, renamed(1, "写作二"), 2)}));
    EXPECT_TRUE(retried.outcomes.at(0).didApply);
    // The failed attempt is not in the count; only the retry is.
    EXPECT_EQ(*saves_, 1);
}

// A request refused on its own content, as a single apply would refuse it (content the encoder
// refuses, a Scene the catalog's rules refuse), fails alone: the others of the pass go in.
struct OwnRefusalCase {
    const char* name;
    // A plain function pointer, which a lambda converts to only if it captures nothing.
    WorkspaceDefinition (*refused)();
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of OwnRefusalCase.
void PrintTo(const OwnRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepositoryApplyEachRefusal : public RepositoryApplyEach, public ::testing::WithParamInterface<OwnRefusalCase> {};

TEST_P(RepositoryApplyEachRefusal, FailsThatRequestAloneWithTheRefusalASingleApplyGives)
{
    const auto repository = openFailing();
    const WorkspaceRepositoryRequest refused = createRequest(61, GetParam().refused());
    // Stays empty if the single apply wrongly succeeds; the test is then already marked as failed
    // but goes on.
    std::optional<WorkspaceRepositoryError> single;
    try {
        run(repository->apply(refused));
        ADD_FAILURE() << "a single apply took it";
    } catch (const WorkspaceRepositoryError& error) {
        single = error;
    }

    // The refused single apply must have left nothing behind, as Scene 1 is still expected at
    // revision 2 here and operation 61 is used a second time.
    const WorkspaceRepositoryBatchCommit batch = run(repository->applyEach(
        {updateRequest(60, renamed(1, "写作二"), 2), refused, createRequest(62, sceneNamed(4, "会议"))}));

    ASSERT_EQ(batch.outcomes.size(), 3u);
    EXPECT_TRUE(batch.outcomes[0].didApply);
    EXPECT_TRUE(batch.outcomes[2].didApply);
    EXPECT_FALSE(batch.outcomes[1].didApply);
    EXPECT_EQ(batch.outcomes[1].resultingWorkspaceRevision, std::nullopt);
    EXPECT_EQ(refusalOf(batch.outcomes[1].failure), single);
    EXPECT_EQ(*saves_, 1);
    ASSERT_EQ(batch.document.workspaces.size(), 3u);
    // The catalog ends as Scenes 1, 2 and 4. Had Scene 3 slipped in, it would stand at index 2 and
    // the size would be 4.
    EXPECT_EQ(batch.document.workspaces[2].workspaceID, uuid(4)) << "the refused Scene is not in the catalog";
}

INSTANTIATE_TEST_SUITE_P(Cases, RepositoryApplyEachRefusal,
                         ::testing::Values(OwnRefusalCase{"ABlankName",
                                                          [] {
                                                              WorkspaceDefinition definition = sceneNamed(3, "会议");
                                                              // Two spaces, so the name is blank without being
                                                              // empty.
                                                              definition.name = QStringLiteral("  ");
                                                              return definition;
                                                          }},
                                           OwnRefusalCase{"ADateTheFileCannotHold",
                                                          [] {
                                                              WorkspaceDefinition definition = sceneNamed(3, "会议");
                                                              // QDateTime itself holds this moment without
                                                              // trouble; the year 10000 is the first to need five
                                                              // digits.
                                                              definition.createdAt = QDateTime(
                                                                  QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc());
                                                              return definition;
                                                          }}),
                         [](const ::testing::TestParamInfo<OwnRefusalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
