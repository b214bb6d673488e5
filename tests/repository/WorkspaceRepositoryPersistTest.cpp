/*
 * Checks what a persist call does to the caller's document, the file and the repository's own
 * catalog, on success and on failure. Persist raises the catalog revision in the caller's document
 * by one and saves it; the repository's catalog follows only when the save succeeds. The failure
 * cases share one parameterised test: a case spoils the document or the save, states the revision
 * the caller is left with and checks the error.
 */
#include "RepositoryFixture.h"

#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

#include <functional>
#include <limits>

namespace sorvan {
namespace {

using namespace samples;

// The catalog revision stays at its default, which the first commit turns into 1.
WorkspaceCatalogDocument oneScene()
{
    WorkspaceCatalogDocument document;
    document.workspaces = {fullDefinition()};
    return document;
}

TEST_F(RepositoryTest, FirstCommitCreatesTheDirectoryAndTheFileThatARestartReadsBackEqual)
{
    const auto repository = open();
    // Opening alone must not touch the disk; the directory appears with the first commit.
    EXPECT_FALSE(QDir(directory().toLocalFile()).exists());

    WorkspaceCatalogDocument document = oneScene();
    run(repository->persist(document));

    EXPECT_EQ(document.catalogRevision, 1u);
    EXPECT_EQ(run(repository->latestDocument()), document);
    // Compared with the caller's document after the call, so the file must hold the raised
    // revision too.
    EXPECT_EQ(readFile(), encoded(document));
    // Hidden files are listed as well, so a temporary or lock file left beside the catalog would
    // fail this.
    EXPECT_EQ(QDir(directory().toLocalFile()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("workspaces-v2.json")});
    EXPECT_EQ(run(open()->latestDocument()), document);
}

TEST_F(RepositoryTest, PersistChangesNothingButTheCatalogRevision)
{
    writeFile(encoded(validCatalog()));
    const auto repository = open();
    WorkspaceCatalogDocument document = run(repository->latestDocument());
    document.workspaces[0].name = QStringLiteral("改名");
    run(repository->persist(document));

    // Built from the sample rather than from the returned document, so another field altered by
    // persist would show. The sample stands at revision 3, hence 4.
    WorkspaceCatalogDocument expected = validCatalog();
    expected.catalogRevision = 4;
    expected.workspaces[0].name = QStringLiteral("改名");
    EXPECT_EQ(document, expected);
    EXPECT_EQ(run(repository->reload()), expected);
}

// prepare gets the edited document and the switch that makes saves fail; check gets the error with
// the catalog path, which some errors carry.
struct PersistFailure {
    const char* name;
    std::function<void(WorkspaceCatalogDocument&, bool& failSaves)> prepare;
    std::uint64_t revisionAfter; // what the caller's document carries afterwards
    std::function<void(const WorkspaceRepositoryError&, const QString& path)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const PersistFailure& c, std::ostream* os)
{
    *os << c.name;
}

class RepositoryPersistFailure : public RepositoryTest, public ::testing::WithParamInterface<PersistFailure> {};

TEST_P(RepositoryPersistFailure, KeepsTheOldFileAndCatalogAndLaterCommitsStartFromThem)
{
    writeFile(encoded(validCatalog()));
    const QByteArray before = readFile();
    const auto repository = openFailing();

    WorkspaceCatalogDocument document = run(repository->latestDocument());
    document.workspaces[0].name = QStringLiteral("改名");
    GetParam().prepare(document, *failSaves_);
    try {
        run(repository->persist(document));
        // FAIL returns from the test, so the checks after the catch are skipped when the commit
        // goes through by mistake.
        FAIL() << "committed";
    } catch (const WorkspaceRepositoryError& error) {
        GetParam().check(error, filePath());
    }
    // The caller's copy and the repository may now disagree: except on overflow the copy says 4,
    // while the repository still holds 3.
    EXPECT_EQ(document.catalogRevision, GetParam().revisionAfter);
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(run(repository->latestDocument()), validCatalog());
    EXPECT_EQ(run(repository->reload()), validCatalog());

    *failSaves_ = false;
    // Taken afresh from the repository. The failed attempt used up no revision, so this commit
    // again goes from 3 to 4.
    WorkspaceCatalogDocument next = run(repository->latestDocument());
    run(repository->persist(next));
    EXPECT_EQ(next.catalogRevision, 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RepositoryPersistFailure,
    ::testing::Values(
        PersistFailure{"RevisionOverflow",
                       [](WorkspaceCatalogDocument& d, bool&) {
                           // Adding one to the largest value would wrap to 0, so persist refuses
                           // first and leaves the document's revision as it was.
                           d.catalogRevision = std::numeric_limits<std::uint64_t>::max();
                       },
                       std::numeric_limits<std::uint64_t>::max(),
                       [](const WorkspaceRepositoryError& error, const QString&) {
                           EXPECT_EQ(error, WorkspaceRepositoryError::revisionOverflow());
                       }},
        PersistFailure{"ValidationFailure",
                       [](WorkspaceCatalogDocument& d, bool&) { d.workspaces[0].revision = 0; }, 4,
                       [](const WorkspaceRepositoryError& error, const QString&) {
                           // Validation comes after the revision is raised, so the caller is left
                           // with 4 although the Scene was refused.
                           EXPECT_EQ(error, WorkspaceRepositoryError::invalidDocument(L10n::text(
                                                L10n::Message(QStringLiteral("已保存 Scene 的修订号必须大于 0")))));
                       }},
        PersistFailure{"SaveFailure", [](WorkspaceCatalogDocument&, bool& failSaves) { failSaves = true; }, 4,
                       [](const WorkspaceRepositoryError& error, const QString& path) {
                           // The whole error is compared, detail included, so the cause is rebuilt
                           // with the same kind, path and text as the failing save reports.
                           const WorkspaceFileError cause(WorkspaceFileError::Kind::writeOutOfSpace, path,
                                                          QStringLiteral("No space left on device"));
                           EXPECT_EQ(error, WorkspaceRepositoryError::saveFailed(
                                                path, WorkspaceRepositoryFailureDetail::from(cause)));
                       }},
        PersistFailure{"EncodingFailure",
                       [](WorkspaceCatalogDocument& d, bool&) {
                           // Frames of a last apply are not validated, so only the encoder sees this.
                           d.workspaces[0].appliedLayout->frames.begin()->second.origin.x = std::nan("");
                       },
                       4,
                       [](const WorkspaceRepositoryError& error, const QString& path) {
                           // Location and code are compared but not the message, so the encoder's
                           // wording is free to change.
                           const auto* failed = std::get_if<WorkspaceRepositoryError::SaveFailed>(&error.cases());
                           // ASSERT returns from this lambda alone; the test still goes on to
                           // check the file and the catalog.
                           ASSERT_TRUE(failed) << L10n::localizedDescription(error).toStdString();
                           EXPECT_EQ(failed->location, path);
                           EXPECT_EQ(failed->detail.code, 4866);
                       }}));

} // namespace
} // namespace sorvan
