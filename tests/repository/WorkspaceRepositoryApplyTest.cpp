/*
 * Sends single requests through apply and checks what is committed, replayed or refused. A commit
 * raises the catalog revision by one and stores a receipt with the request's fingerprint; the same
 * request later is answered from that receipt, while its operation identifier with other content
 * is refused. The parameterised suites pair a request with the exact error it must give and
 * compare document, file and count of saves before and after. Their cases also fix the order of
 * the checks, because many requests break more than one rule. Further tests cover the log line of
 * a refusal, the form of a fingerprint and revisions that cannot be raised.
 */
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceCatalogValidation.h"
#include "repository/WorkspaceRepositoryError.h"

#include <QRegularExpression>

#include <cmath>

#include <functional>
#include <limits>

namespace sorvan {
namespace {

using namespace samples;

// A revision with this value has no successor: adding 1 to it in unsigned arithmetic would give 0.
constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();

// Scenes 1 (revision 2) and 2 (revision 1), nothing in the journal.
WorkspaceCatalogDocument twoScenes()
{
    WorkspaceCatalogDocument document;
    // The first commit on this catalog is therefore number 6.
    document.catalogRevision = 5;
    WorkspaceDefinition second = sceneNamed(2, "阅读");
    second.revision = 1;
    document.workspaces = {plainDefinition(), second};
    return document;
}

// Three commits on one repository take the catalog from 5 to 8, and each step builds on the
// document the last one left.
TEST_F(RepositoryTest, CreateUpdateAndDeleteSetTheRevisionsAndStoreOneReceiptPerCommit)
{
    writeFile(encoded(twoScenes()));
    const auto repository = open();

    WorkspaceDefinition third = sceneNamed(3, "会议");
    third.revision = 7; // overwritten, but still part of the content
    const WorkspaceRepositoryRequest create = createRequest(60, third);
    const WorkspaceRepositoryCommit created = run(repository->apply(create));
    EXPECT_TRUE(created.didApply);
    // A created Scene starts at 1, whatever revision its definition brought along.
    EXPECT_EQ(created.resultingWorkspaceRevision, 1u);
    EXPECT_EQ(created.committedCatalogRevision, 6u);
    EXPECT_EQ(created.document.workspaces.back().revision, 1u);
    // The fingerprint is taken of the request as sent, with the 7 still in it, and not of the
    // Scene as stored.
    EXPECT_EQ(created.document.completedOperations.back(),
              (WorkspaceOperationReceipt{uuid(60), uuid(3), run(repository->fingerprint(create)), 6, 1}));

    WorkspaceDefinition renamed = plainDefinition();
    renamed.name = QStringLiteral("写作二");
    const WorkspaceRepositoryCommit updated = run(repository->apply(updateRequest(61, renamed, 2)));
    EXPECT_EQ(updated.resultingWorkspaceRevision, 3u);
    EXPECT_EQ(updated.committedCatalogRevision, 7u);
    EXPECT_EQ(updated.document.workspaces.front().name, QStringLiteral("写作二"));
    EXPECT_EQ(updated.document.workspaces.front().revision, 3u);

    const WorkspaceRepositoryCommit deleted = run(repository->apply(deleteRequest(62, 2, 1)));
    // A deleted Scene has no revision left, so both the answer and its receipt hold none rather
    // than 0.
    EXPECT_EQ(deleted.resultingWorkspaceRevision, std::nullopt);
    EXPECT_EQ(deleted.document.completedOperations.back().resultingWorkspaceRevision, std::nullopt);
    std::vector<QUuid> order;
    for (const WorkspaceDefinition& definition : deleted.document.workspaces)
        order.push_back(definition.workspaceID);
    // The update left Scene 1 in its place, the create appended Scene 3, and the delete closed the
    // gap without reordering.
    EXPECT_EQ(order, (std::vector<QUuid>{uuid(1), uuid(3)}));
    EXPECT_EQ(deleted.document.completedOperations.size(), 3u);
    EXPECT_EQ(deleted.document, run(repository->latestDocument()));
    EXPECT_EQ(readFile(), encoded(deleted.document));
}

TEST_F(RepositoryTest, TheSameRequestAgainIsAnsweredFromItsReceiptWithoutAWriteAlsoAfterARestart)
{
    writeFile(encoded(twoScenes()));
    const WorkspaceRepositoryRequest create = createRequest(60, sceneNamed(3, "会议"));
    // The lambda gives the first repository a scope of its own, so that it is gone before the
    // restarted one opens the same file.
    const WorkspaceRepositoryCommit first = [&] {
        const auto repository = openFailing();
        const WorkspaceRepositoryCommit commit = run(repository->apply(create));
        // Other commits in between change nothing about the answer.
        run(repository->apply(deleteRequest(61, 2, 1)));
        // Scene 3 exists by now; without the receipt this create would be refused as a duplicate.
        const WorkspaceRepositoryCommit again = run(repository->apply(create));
        EXPECT_FALSE(again.didApply);
        EXPECT_EQ(again.committedCatalogRevision, commit.committedCatalogRevision);
        EXPECT_EQ(again.resultingWorkspaceRevision, commit.resultingWorkspaceRevision);
        EXPECT_EQ(again.document, run(repository->latestDocument()));
        // The answer mixes two times on purpose: the document is the current one at revision 7,
        // after the delete, while the committed revision is still the 6 of the create.
        EXPECT_EQ(again.document.catalogRevision, 7u);
        return commit;
    }();
    // One save for the create and one for the delete; the repeat added none.
    EXPECT_EQ(*saves_, 2);
    const QByteArray file = readFile();

    const auto restarted = openFailing();
    const WorkspaceRepositoryCommit replayed = run(restarted->apply(create));
    // Compared as a whole, in the order document, Scene, resulting Scene revision, committed
    // catalog revision and whether it was applied.
    EXPECT_EQ(replayed, (WorkspaceRepositoryCommit{run(restarted->latestDocument()), uuid(3), first.resultingWorkspaceRevision,
                                                   first.committedCatalogRevision, false}));
    EXPECT_EQ(*saves_, 2);
    EXPECT_EQ(readFile(), file);
}

// Request and error are functions, so they are built while their test runs and not when the suite
// is put together.
struct Refusal {
    const char* name;
    std::function<WorkspaceRepositoryRequest()> request;
    std::function<WorkspaceRepositoryError()> error;
};

void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the repository fixture with GetParam, so each case gets a fresh fixture object.
class RepositoryApplyRefusal : public RepositoryTest, public ::testing::WithParamInterface<Refusal> {};

// The sample catalog (Scene 1 at revision 2, receipts 50 and 43, migrations 40/41 and 42/43)
// with request 60 already applied.
TEST_P(RepositoryApplyRefusal, ChangesNothing)
{
    writeFile(encoded(validCatalog()));
    const auto repository = openFailing();
    run(repository->apply(createRequest(60, sceneNamed(2, "阅读"))));
    // Taken after request 60 went in, so the comparisons below see only what the refused request
    // does.
    const WorkspaceCatalogDocument before = run(repository->latestDocument());
    const QByteArray file = readFile();
    // Opening and the first apply may already have saved, so the count is compared with this value
    // and not with a fixed number.
    const int saves = *saves_;

    try {
        run(repository->apply(GetParam().request()));
        ADD_FAILURE() << "applied";
    } catch (const WorkspaceRepositoryError& error) {
        EXPECT_EQ(error, GetParam().error()) << L10n::localizedDescription(error).toStdString();
    }
    EXPECT_EQ(run(repository->latestDocument()), before);
    EXPECT_EQ(readFile(), file);
    EXPECT_EQ(*saves_, saves);
}

// No expected revision means the request carried none; no actual revision means the catalog has no
// such Scene.
WorkspaceRepositoryError conflict(int workspace, std::optional<std::uint64_t> expected,
                                  std::optional<std::uint64_t> actual)
{
    return WorkspaceRepositoryError::revisionConflict(uuid(workspace), expected, actual);
}

// Request 60 has already created Scene 2. The first three cases send 60 again with one thing
// changed, the others use identifiers that belong to migrations.
INSTANTIATE_TEST_SUITE_P(
    ReusedOperationID, RepositoryApplyRefusal,
    ::testing::Values(
        Refusal{"SameContentForAnotherScene",
                [] {
                    WorkspaceRepositoryRequest request = createRequest(60, sceneNamed(2, "阅读"));
                    // The definition inside still says Scene 2, so this request is mismatched as
                    // well. That the reuse is reported shows that the journal is asked first.
                    request.workspaceID = uuid(4);
                    return request;
                },
                [] { return WorkspaceRepositoryError::reusedOperationID(uuid(60)); }},
        Refusal{"AnotherUpdatedAt",
                [] {
                    WorkspaceDefinition definition = sceneNamed(2, "阅读");
                    // Even a changed time makes it another request, since the fingerprint covers
                    // the whole definition.
                    definition.updatedAt = at(101);
                    return createRequest(60, definition);
                },
                [] { return WorkspaceRepositoryError::reusedOperationID(uuid(60)); }},
        Refusal{"AnotherRevisionInside",
                [] {
                    WorkspaceDefinition definition = sceneNamed(2, "阅读");
                    // A create overwrites this revision, yet it counts as content: the stored
                    // Scene would be the same, but the request is not.
                    definition.revision = 9;
                    return createRequest(60, definition);
                },
                [] { return WorkspaceRepositoryError::reusedOperationID(uuid(60)); }},
        // Journal identifiers are refused before the Scene is looked up: Scene 8 does not exist.
        Refusal{"ActiveMigration", [] { return deleteRequest(40, 8, 1); },
                [] { return WorkspaceRepositoryError::reusedOperationID(uuid(40)); }},
        Refusal{"ActiveMigrationCompletion", [] { return deleteRequest(41, 8, 1); },
                [] { return WorkspaceRepositoryError::reusedOperationID(uuid(41)); }},
        Refusal{"CompletedMigration", [] { return deleteRequest(42, 8, 1); },
                [] { return WorkspaceRepositoryError::reusedOperationID(uuid(42)); }}));

// Operation 70 is new to the journal, so these requests get past it and meet the checks on Scene
// and revision. Scene 1 is at revision 2 and Scene 2 at revision 1.
INSTANTIATE_TEST_SUITE_P(
    Checks, RepositoryApplyRefusal,
    ::testing::Values(
        Refusal{"CreateWithRevisionOfMissingScene",
                [] {
                    WorkspaceRepositoryRequest request = createRequest(70, sceneNamed(5, "新"));
                    // A create must carry no revision at all; 0 is a value like any other and does
                    // not stand for a missing Scene.
                    request.expectedWorkspaceRevision = 0;
                    return request;
                },
                [] { return conflict(5, 0, std::nullopt); }},
        Refusal{"CreateWithRevisionOfExistingScene",
                [] {
                    WorkspaceRepositoryRequest request = createRequest(70, plainDefinition());
                    // The revision is the one Scene 1 really has, so expected and actual are both
                    // 2 in the error. It is still a conflict, and it is found before the Scene is
                    // reported as existing.
                    request.expectedWorkspaceRevision = 2;
                    return request;
                },
                [] { return conflict(1, 2, 2); }},
        Refusal{"CreateExisting", [] { return createRequest(70, plainDefinition()); },
                [] { return WorkspaceRepositoryError::workspaceAlreadyExists(uuid(1)); }},
        Refusal{"CreateMismatchedEvenWithRevisionOfExistingScene",
                [] {
                    // Breaks three rules at once: the identifiers differ, a create carries a
                    // revision, and Scene 1 exists. The mismatch has to win.
                    WorkspaceRepositoryRequest request = createRequest(70, sceneNamed(5, "新"));
                    request.workspaceID = uuid(1);
                    request.expectedWorkspaceRevision = 2;
                    return request;
                },
                [] { return WorkspaceRepositoryError::mismatchedWorkspaceID(uuid(1), uuid(5)); }},
        Refusal{"UpdateMismatched",
                [] {
                    // Revision 2 would be right for Scene 1, which leaves the differing
                    // identifiers as the only thing wrong.
                    WorkspaceRepositoryRequest request = updateRequest(70, sceneNamed(5, "新"), 2);
                    request.workspaceID = uuid(1);
                    return request;
                },
                [] { return WorkspaceRepositoryError::mismatchedWorkspaceID(uuid(1), uuid(5)); }},
        Refusal{"UpdateMissing", [] { return updateRequest(70, sceneNamed(5, "新"), 1); },
                [] { return WorkspaceRepositoryError::workspaceNotFound(uuid(5)); }},
        Refusal{"UpdateWithoutRevision", [] { return updateRequest(70, plainDefinition(), std::nullopt); },
                [] { return conflict(1, std::nullopt, 2); }},
        Refusal{"UpdateFromOlderRevision", [] { return updateRequest(70, plainDefinition(), 1); },
                [] { return conflict(1, 1, 2); }},
        Refusal{"DeleteMissing", [] { return deleteRequest(70, 5, std::nullopt); },
                [] { return WorkspaceRepositoryError::workspaceNotFound(uuid(5)); }},
        Refusal{"DeleteWithoutRevision", [] { return deleteRequest(70, 2, std::nullopt); },
                [] { return conflict(2, std::nullopt, 1); }},
        Refusal{"DeleteFromNewerRevision", [] { return deleteRequest(70, 2, 2); }, [] { return conflict(2, 2, 1); }},
        Refusal{"UpdateTheValidatorRefuses",
                [] {
                    // Identifier and revision are right, so the request passes the earlier checks
                    // and is refused only for the descriptor.
                    WorkspaceDefinition definition = plainDefinition();
                    definition.members[1].reopenDescriptor.adapterID = QStringLiteral("refused");
                    return updateRequest(70, definition, 2);
                },
                [] {
                    // The validator's refusal reaches the caller as the validation's own error.
                    WorkspaceCatalogDocument document = validCatalog();
                    // The same change made directly in the sample catalog, so that the expected
                    // error comes from the validation itself and its wording is not copied here.
                    document.workspaces[0].members[1].reopenDescriptor.adapterID = QStringLiteral("refused");
                    try {
                        WorkspaceCatalogValidation::validateDocument(document, FakeDescriptorValidator());
                    } catch (const WorkspaceRepositoryError& error) {
                        return error;
                    }
                    // Reached only if the validation accepts the document. This error differs from
                    // any validation refusal, so the comparison in the test then fails.
                    return WorkspaceRepositoryError::revisionOverflow();
                }}));

// A person reads a refusal in words only; its identifiers, or the rule it broke, are in one
// log line with a trace.
TEST_F(RepositoryTest, ARefusalLogsWhatItsWordsLeaveOut)
{
    writeFile(encoded(validCatalog()));
    const auto repository = open();
    // The trace is matched by its form, upper-case hexadecimal groups between two spaces, as its
    // value is not known beforehand.
    const QRegularExpression trace(QStringLiteral(" trace=[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12} "));
    const auto refusalLog = [&](WorkspaceRepositoryRequest request) {
        // Captures for one call only, so the count of lines below belongs to a single refusal.
        const LogCapture log;
        EXPECT_THROW(run(repository->apply(std::move(request))), WorkspaceRepositoryError);
        const QStringList lines = log.texts(lcWorkspaceRepository());
        EXPECT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        // Gives an empty string if nothing was logged; the expectation above does not end the
        // lambda, and indexing an empty list would.
        return lines.value(0);
    };

    const QString exists = refusalLog(createRequest(70, plainDefinition()));
    EXPECT_TRUE(exists.startsWith(QStringLiteral("event=sceneAlreadyExists trace="))) << exists.toStdString();
    EXPECT_TRUE(exists.contains(trace)) << exists.toStdString();
    // The Scene closes the line, so nothing may be appended after it without changing this
    // expectation.
    EXPECT_TRUE(exists.endsWith(QStringLiteral(" scene=00000000-0000-4000-8000-000000000001"))) << exists.toStdString();

    WorkspaceDefinition refused = plainDefinition();
    refused.members[1].reopenDescriptor.adapterID = QStringLiteral("refused");
    const QString invalid = refusalLog(updateRequest(71, refused, 2));
    EXPECT_TRUE(invalid.startsWith(QStringLiteral("event=catalogInvalid trace="))) << invalid.toStdString();
    EXPECT_TRUE(invalid.contains(QStringLiteral(" reason=The reopen description of Scene "
                                                "00000000-0000-4000-8000-000000000001 cannot be read")))
        << "the rule in English, naming the Scene: " << invalid.toStdString();
}

TEST_F(RepositoryTest, FingerprintsLeaveOutTheOperationIdentifierAndSortTheKeys)
{
    const auto repository = open();
    // The next request differs from this one in its operation identifier alone, 61 for 60, and
    // must give the same bytes. That is what lets a repeat be compared by content.
    const QByteArray withRevision = run(repository->fingerprint(deleteRequest(60, 1, 3)));
    EXPECT_EQ(withRevision, run(repository->fingerprint(deleteRequest(61, 1, 3))));
    // The expected value is parsed from text with its keys in another order, so equality holds
    // only if the encoding does not keep the order of insertion.
    EXPECT_EQ(withRevision, WorkspaceRepository::encode(json::Value::parse(
                                R"({"workspaceID": "00000000-0000-4000-8000-000000000001",
                                    "expectedWorkspaceRevision": 3, "change": {"delete": {}}})")));
    EXPECT_LT(withRevision.indexOf("\"change\""), withRevision.indexOf("\"expectedWorkspaceRevision\""));
    // A request without a revision leaves the key out altogether, which keeps it distinct from one
    // that carries a number.
    EXPECT_FALSE(run(repository->fingerprint(deleteRequest(60, 1, std::nullopt))).contains("expectedWorkspaceRevision"));

    WorkspaceDefinition broken = plainDefinition();
    // JSON has no way to write a number that is NaN, so the encoding has to fail.
    broken.placement.containerSize.width = std::nan("");
    try {
        run(repository->fingerprint(createRequest(60, broken)));
        ADD_FAILURE() << "encoded";
    } catch (const WorkspaceRepositoryError& error) {
        const auto* invalid = std::get_if<WorkspaceRepositoryError::InvalidDocument>(&error.cases());
        // Ends the test on a null pointer, before the reason is read through it.
        ASSERT_TRUE(invalid);
        // Formatting the message with an empty argument leaves its fixed beginning. The detail
        // that follows in the real reason is not compared.
        EXPECT_TRUE(invalid->reason.startsWith(L10n::text(L10n::Message(QStringLiteral("无法编码操作内容：%1$@"),
                                                                        {QString()}))));
    }
}

// Unlike the request, the catalog is held by value: it is written to the file before the test and
// compared with the repository's document after it.
struct Overflow {
    const char* name;
    WorkspaceCatalogDocument catalog;
    std::function<WorkspaceRepositoryRequest()> request;
};

// Makes GoogleTest show the name of a failing case instead of its raw bytes.
void PrintTo(const Overflow& c, std::ostream* os)
{
    *os << c.name;
}

class RepositoryApplyOverflow : public RepositoryTest, public ::testing::WithParamInterface<Overflow> {};

TEST_P(RepositoryApplyOverflow, RefusesEveryNewChangeWithoutAWrite)
{
    writeFile(encoded(GetParam().catalog));
    const QByteArray file = readFile();
    const auto repository = openFailing();
    try {
        run(repository->apply(GetParam().request()));
        ADD_FAILURE() << "applied";
    } catch (const WorkspaceRepositoryError& error) {
        // The same error for a Scene and for the catalog; it does not tell which of the two
        // revisions was at its end.
        EXPECT_EQ(error, WorkspaceRepositoryError::revisionOverflow());
    }
    EXPECT_EQ(*saves_, 0);
    EXPECT_EQ(readFile(), file);
    EXPECT_EQ(run(repository->latestDocument()), GetParam().catalog);
}

WorkspaceCatalogDocument atLargestCatalogRevision()
{
    WorkspaceCatalogDocument document = twoScenes();
    document.catalogRevision = largest;
    return document;
}

WorkspaceCatalogDocument sceneAtLargestRevision()
{
    WorkspaceCatalogDocument document = twoScenes();
    // The catalog stays at 5, so only the revision of Scene 1 can overflow.
    document.workspaces[0].revision = largest;
    return document;
}

// Each request names the revision its Scene really has, so no conflict hides the overflow. In the
// first case that is the largest value itself. A delete gives no new Scene revision but still
// needs a new catalog revision, so it is refused too.
INSTANTIATE_TEST_SUITE_P(
    Revisions, RepositoryApplyOverflow,
    ::testing::Values(
        Overflow{"SceneRevision", sceneAtLargestRevision(),
                 [] { return updateRequest(60, plainDefinition(), largest); }},
        Overflow{"CatalogRevisionCreate", atLargestCatalogRevision(),
                 [] { return createRequest(60, sceneNamed(3, "会议")); }},
        Overflow{"CatalogRevisionUpdate", atLargestCatalogRevision(),
                 [] { return updateRequest(60, plainDefinition(), 2); }},
        Overflow{"CatalogRevisionDelete", atLargestCatalogRevision(), [] { return deleteRequest(60, 2, 1); }}));

// A replay raises no revision, so a full catalog must not stop it. The receipt therefore has to be
// looked up before the overflow is checked.
TEST_F(RepositoryTest, AReceiptIsStillReplayedAtTheLargestCatalogRevision)
{
    const WorkspaceRepositoryRequest create = createRequest(60, sceneNamed(3, "会议"));
    WorkspaceCatalogDocument document = atLargestCatalogRevision();
    // The catalog is put together as if the create had been committed earlier: Scene 3 is present
    // at revision 1, and the receipt written below names the same revision.
    document.workspaces.push_back(sceneNamed(3, "会议"));
    document.workspaces.back().revision = 1;
    // Fingerprinted by a repository that has no file yet and so writes nothing.
    document.completedOperations = {{uuid(60), uuid(3), run(open()->fingerprint(create)), largest - 4, 1}};
    writeFile(encoded(document));

    const auto repository = openFailing();
    // The committed revision is the receipt's, four below the catalog's own, which shows that it
    // is not read from the current document.
    EXPECT_EQ(run(repository->apply(create)), (WorkspaceRepositoryCommit{document, uuid(3), 1, largest - 4, false}));
    EXPECT_EQ(*saves_, 0);
}

} // namespace
} // namespace sorvan
