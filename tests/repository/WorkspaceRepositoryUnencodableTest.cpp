/*
 * Feeds the repository values its JSON encoder refuses, dates in year 10000 and numbers that are
 * not finite, and checks which repository error comes back and that the document stays as it was.
 * A case pairs a function that does its preparatory steps and returns the pending call with one
 * that builds the expected error. The single test body opens a repository on a catalog file, lets
 * the case prepare, takes the document, awaits the call and takes the document again. The expected
 * error also tells where the value was met: in the content of a request or journal entry, or in
 * saving the catalog.
 */
#include "JournalSamples.h"
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "foundation/JsonError.h"

#include <QTimeZone>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace sorvan {
namespace {

using namespace samples;

// A date the file's four-digit years cannot hold.
QDateTime year10000()
{
    return QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc());
}

// The encoder's refusal as a request or journal write reports it.
WorkspaceRepositoryError contentNotEncodable()
{
    // Takes the text from a real EncodeError instead of repeating it here, so the expectation
    // follows the encoder's wording.
    const QString encoderText = L10n::localizedDescription(json::EncodeError(QString(), QString()));
    return WorkspaceRepositoryError::invalidDocument(
        L10n::text(L10n::Message(QStringLiteral("无法编码操作内容：%1$@"), {encoderText})));
}

// The encoder's refusal as a commit reports it.
WorkspaceRepositoryError notSaved(const QString& path)
{
    // The path is part of the error, so it has to be the very path the repository under test was
    // opened on.
    return WorkspaceRepositoryError::saveFailed(
        path, WorkspaceRepositoryFailureDetail::from(json::EncodeError(QString(), QString())));
}

// Both halves are functions because googletest builds the table before a fixture exists: there is
// no repository, loop or catalog path yet when a case is written down.
struct UnencodableCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    // Runs the steps a case needs and returns the call that meets the value the encoder refuses.
    std::function<Task<void>(WorkspaceRepository&, VirtualLoop&)> call;
    // Given the catalog file's path.
    std::function<WorkspaceRepositoryError(const QString&)> expected;
};

// Found by googletest through argument-dependent lookup; without it a failure would print the case
// as raw bytes.
void PrintTo(const UnencodableCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepositoryUnencodable : public RepositoryTest, public ::testing::WithParamInterface<UnencodableCase> {};

// Every failure of the repository is one of its own errors: a value the encoder refuses is
// reported as content that cannot be encoded, or as a failed save, never as the encoder's error.
TEST_P(RepositoryUnencodable, FailsWithARepositoryErrorAndWritesNothing)
{
    // Has to come before the repository is opened. The catalog needs a Scene in it, since the
    // persist case changes workspaces[0] of the document it reads.
    writeFile(encoded(sceneOnly()));
    const auto repository = openFailing();
    // The case's preparatory steps run to their end inside this call. Taking the document before
    // it would leave out a migration the case begins, and the comparison at the end would then
    // fail.
    Task<void> call = GetParam().call(*repository, loop());
    const WorkspaceCatalogDocument before = run(repository->latestDocument());
    try {
        expectRefused(std::move(call), GetParam().expected(filePath()));
    } catch (...) {
        // Catching here keeps the test body going, so the document is compared even after an
        // exception of the wrong type.
        ADD_FAILURE() << "threw something other than a WorkspaceRepositoryError";
    }
    EXPECT_EQ(run(repository->latestDocument()), before);
}

// The repository's calls give back different result types, while the table needs one. The task is
// taken by value, so it lives in this coroutine's frame until it is done, and an error thrown
// inside it passes through the co_await to the test.
template <class T>
Task<void> discard(Task<T> task)
{
    (void)co_await std::move(task);
}

// Keeps the document alive for the whole call, as persist requires.
Task<void> persistOwned(WorkspaceRepository& repository, WorkspaceCatalogDocument document)
{
    // The parameter lives in the coroutine's frame. A document local to the table's lambda would
    // be gone as soon as the lambda returned the task.
    co_await repository.persist(document);
}

// Takes the path only to fit the signature of `expected`, which notSaved shares; the content error
// does not carry one.
WorkspaceRepositoryError contentCase(const QString&)
{
    return contentNotEncodable();
}

// Only the creation date is changed from the sample, which ties the refusal to the date.
WorkspaceDefinition sceneCreatedInYear10000()
{
    WorkspaceDefinition definition = sceneNamed(2, "远");
    definition.createdAt = year10000();
    return definition;
}

// The sequence is passed through, so a case can repeat a recorded reading or bring a new one with
// the same bad date.
WorkspaceMigrationMemberProgress readingInYear10000(std::uint64_t sequence)
{
    WorkspaceMigrationMemberProgress progress = arrived(10, 1, sequence);
    progress.observedAt = year10000();
    return progress;
}

// Runs the begin to its end on the loop, so the operation that later calls address as uuid(40) is
// in the journal before they are made.
WorkspaceMigrationOperation begun(WorkspaceRepository& repository, VirtualLoop& loop)
{
    return loop.runTask(repository.beginMigration(intentFor(40)));
}

// Several cases come in pairs that differ only in what is already stored. Where the value meets a
// stored counterpart, the content error is expected; where it would be new in the catalog, the
// save fails instead.
INSTANTIATE_TEST_SUITE_P(
    Calls, RepositoryUnencodable,
    ::testing::Values(
        UnencodableCase{"ApplyDatedInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop&) {
                            return discard(repository.apply(createRequest(60, sceneCreatedInYear10000())));
                        },
                        contentCase},
        UnencodableCase{"ApplyWithANaNFrame",
                        [](WorkspaceRepository& repository, VirtualLoop&) {
                            WorkspaceDefinition definition = fullDefinition();
                            // JSON has no form for NaN. The sample must have an applied layout
                            // with at least one frame, as both are dereferenced unchecked.
                            definition.appliedLayout->frames.begin()->second.size.width = std::nan("");
                            return discard(repository.apply(updateRequest(60, definition, 2)));
                        },
                        contentCase},
        UnencodableCase{"FingerprintDatedInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop&) {
                            return discard(repository.fingerprint(createRequest(60, sceneCreatedInYear10000())));
                        },
                        contentCase},
        UnencodableCase{"BeginUnderAStoredIDCreatedInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            // With an operation already stored under this ID, the dated intent is
                            // refused as content. The next case sends the same intent with nothing
                            // stored and gets a failed save.
                            begun(repository, loop);
                            WorkspaceMigrationIntent intent = intentFor(40);
                            intent.createdAt = year10000();
                            return discard(repository.beginMigration(intent));
                        },
                        contentCase},
        UnencodableCase{"BeginCreatedInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop&) {
                            WorkspaceMigrationIntent intent = intentFor(40);
                            intent.createdAt = year10000();
                            return discard(repository.beginMigration(intent));
                        },
                        notSaved},
        UnencodableCase{"RepeatedReadingObservedInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            // The reading recorded next is arrived(10, 1, 1), and
                            // readingInYear10000(1) is that same reading with another date, so the
                            // second call repeats sequence 1.
                            begun(repository, loop);
                            (void)loop.runTask(repository.recordMigrationProgress(uuid(40), arrived(10, 1, 1)));
                            return discard(repository.recordMigrationProgress(uuid(40), readingInYear10000(1)));
                        },
                        contentCase},
        UnencodableCase{"NewReadingObservedInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            // No reading has been recorded yet, so sequence 1 is new here and its
                            // date is met only when the catalog is saved.
                            begun(repository, loop);
                            return discard(repository.recordMigrationProgress(uuid(40), readingInYear10000(1)));
                        },
                        notSaved},
        UnencodableCase{"VerificationInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            begun(repository, loop);
                            // The qualification is needed: the variable being declared already
                            // hides the function of the same name in its own initializer.
                            WorkspaceMigrationVerification verification = samples::verification(1, 400);
                            verification.verifiedAt = year10000();
                            return discard(repository.recordMigrationVerification(uuid(40), verification));
                        },
                        notSaved},
        UnencodableCase{"ResumeInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            begun(repository, loop);
                            return discard(repository.resumeMigration(uuid(40), 1, migrationTarget(),
                                                                      viewpointOf(thisRun(), 500), year10000()));
                        },
                        notSaved},
        UnencodableCase{"CancelInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            begun(repository, loop);
                            return discard(repository.cancelMigration(uuid(40), 1, year10000()));
                        },
                        notSaved},
        UnencodableCase{"RedraftInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            begun(repository, loop);
                            // The draft is the one the migration began with, so the date alone is
                            // at fault.
                            return discard(
                                repository.replaceMigrationDraft(uuid(40), 1, intentFor(40).initialDraft, year10000()));
                        },
                        notSaved},
        UnencodableCase{"RedraftWithAnInfinitePlacement",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            begun(repository, loop);
                            // The date passed below is an ordinary one. The infinite width is
                            // refused as an invalid placement draft, with a text of its own that
                            // mentions neither encoding nor saving.
                            WorkspaceMigrationDraft draft = intentFor(40).initialDraft;
                            draft.placement.containerSize.width = std::numeric_limits<double>::infinity();
                            return discard(repository.replaceMigrationDraft(uuid(40), 1, draft, at(500)));
                        },
                        [](const QString&) {
                            return WorkspaceRepositoryError::invalidDocument(
                                L10n::text(L10n::Message(QStringLiteral("Scene 摆放草稿无效"))));
                        }},
        UnencodableCase{"PersistDatedInYear10000",
                        [](WorkspaceRepository& repository, VirtualLoop& loop) {
                            // Starts from the repository's own document, so it differs from the
                            // stored one in a single date.
                            WorkspaceCatalogDocument document = loop.runTask(repository.latestDocument());
                            document.workspaces[0].updatedAt = year10000();
                            return persistOwned(repository, std::move(document));
                        },
                        notSaved}),
    [](const ::testing::TestParamInfo<UnencodableCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
