// Two repositories over one catalog file, as two copies of the program on one home would be:
// neither commit writes over a catalog it never read.
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "repository/WorkspaceCatalogReadFailure.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <ostream>

namespace sorvan::samples {
namespace {

class TwoWriters : public RepositoryTest {
protected:
    QStringList namesOnDisk()
    {
        const auto reader = open();
        QStringList names;
        for (const WorkspaceDefinition& scene : run(reader->latestDocument()).workspaces)
            names.append(scene.name);
        names.sort();
        return names;
    }
};

TEST_F(TwoWriters, ACommitOverAnotherWritersCatalogFailsAsAConflictAndLosesNeitherChange)
{
    const auto a = open();
    const auto b = open();
    run(a->apply(createRequest(101, sceneNamed(1, "From copy A"))));
    const QByteArray afterA = readFile();

    const std::uint64_t held = run(b->latestDocument()).catalogRevision;
    expectRefused(b->apply(createRequest(102, sceneNamed(2, "From copy B"))),
                  WorkspaceRepositoryError::revisionConflict(QUuid(), held, 1));
    EXPECT_EQ(readFile(), afterA);
    // B now holds A's catalog: its retry keeps both.
    EXPECT_EQ(run(b->latestDocument()).workspaces.size(), 1u);
    run(b->apply(createRequest(103, sceneNamed(2, "From copy B"))));
    EXPECT_EQ(namesOnDisk(), (QStringList{QStringLiteral("From copy A"), QStringLiteral("From copy B")}));

    // And the same the other way round.
    WorkspaceDefinition renamed = sceneNamed(1, "From copy A, renamed");
    renamed.revision = 1;
    EXPECT_THROW(run(a->apply(updateRequest(104, renamed, 1))), WorkspaceRepositoryError);
    run(a->apply(updateRequest(105, renamed, 1)));
    EXPECT_EQ(namesOnDisk(), (QStringList{QStringLiteral("From copy A, renamed"), QStringLiteral("From copy B")}));
}

TEST_F(TwoWriters, AnotherWritersCommitIsReadWithoutACommitOfItsOwn)
{
    const auto a = open();
    const auto b = open();
    run(a->apply(createRequest(101, sceneNamed(1, "From copy A"))));

    EXPECT_TRUE(run(b->reloadIfChangedElsewhere()));
    const std::vector<WorkspaceDefinition> scenes = run(b->latestDocument()).workspaces;
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, QStringLiteral("From copy A"));
    EXPECT_FALSE(run(b->reloadIfChangedElsewhere()));
    EXPECT_FALSE(run(a->reloadIfChangedElsewhere())) << "A wrote it";
    // B goes on from A's catalog without a conflict.
    run(b->apply(createRequest(102, sceneNamed(2, "From copy B"))));
    EXPECT_EQ(namesOnDisk(), (QStringList{QStringLiteral("From copy A"), QStringLiteral("From copy B")}));
}

// Another program removes the catalog: what is heard of it shows the file as it now is, no
// Scenes, and a save then makes the file anew as on a first start; a commit that meets the
// removal first fails as a conflict, never bringing back the Scenes the file no longer has.
TEST_F(TwoWriters, ACatalogRemovedByAnotherWriterIsEmptyAndTheNextCommitMakesItAnew)
{
    const auto repository = open();
    int reloads = 0;
    repository->setOnReload([&reloads] { ++reloads; });
    run(repository->apply(createRequest(101, sceneNamed(1, "Removed"))));
    ASSERT_TRUE(QFile::remove(filePath()));

    EXPECT_TRUE(run(repository->reloadIfChangedElsewhere()));
    EXPECT_EQ(reloads, 1) << "what shows the catalog hears of it";
    EXPECT_EQ(run(repository->unreadableCatalog()), std::nullopt);
    EXPECT_TRUE(run(repository->latestDocument()).workspaces.empty());
    EXPECT_FALSE(run(repository->reloadIfChangedElsewhere())) << "read once";
    run(repository->apply(createRequest(102, sceneNamed(2, "Made anew"))));
    EXPECT_EQ(namesOnDisk(), QStringList{QStringLiteral("Made anew")});

    ASSERT_TRUE(QFile::remove(filePath()));
    const std::uint64_t held = run(repository->latestDocument()).catalogRevision;
    expectRefused(repository->apply(createRequest(103, sceneNamed(3, "Unheard"))),
                  WorkspaceRepositoryError::revisionConflict(QUuid(), held, 0));
    EXPECT_FALSE(QFileInfo::exists(filePath()));
    run(repository->apply(createRequest(104, sceneNamed(3, "Unheard"))));
    EXPECT_EQ(namesOnDisk(), QStringList{QStringLiteral("Unheard")});
}

// A file put back with the same bytes, or only touched, is not another writer's change.
TEST_F(TwoWriters, TheSameBytesUnderANewIdentityAreNoConflict)
{
    const auto repository = open();
    run(repository->apply(createRequest(101, sceneNamed(1, "One"))));
    const QByteArray bytes = readFile();
    ASSERT_TRUE(QFile::remove(filePath()));
    writeFile(bytes);
    run(repository->apply(createRequest(102, sceneNamed(2, "Two"))));
    EXPECT_EQ(namesOnDisk(), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
}

// Another writer leaves a file this program cannot read: one of a newer version, or damaged.
// Every later commit fails with why it cannot be read and leaves their file byte for byte; the
// repository says the catalog is unreadable until the file reads again.
struct UnreadableFile {
    const char* name;
    std::function<QByteArray(QByteArray)> fromGoodBytes;
    WorkspaceCatalogReadFailure::Cause cause;
};

void PrintTo(const UnreadableFile& file, std::ostream* out)
{
    *out << file.name;
}

class AnotherWritersUnreadableFile : public TwoWriters, public ::testing::WithParamInterface<UnreadableFile> {};

TEST_P(AnotherWritersUnreadableFile, IsNeverWrittenOverAndEveryCommitSaysWhy)
{
    const auto repository = open();
    run(repository->apply(createRequest(101, sceneNamed(1, "Mine"))));
    const QByteArray mine = readFile();
    const QByteArray theirs = GetParam().fromGoodBytes(mine);
    ASSERT_NE(theirs, mine);
    writeFile(theirs);

    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            run(repository->apply(createRequest(102 + attempt, sceneNamed(2 + attempt, "Later"))));
            ADD_FAILURE() << "a commit wrote over a file it could not read";
        } catch (const WorkspaceRepositoryError& error) {
            EXPECT_EQ(WorkspaceCatalogReadFailure::causeOf(error), GetParam().cause)
                << L10n::localizedDescription(error).toStdString();
        }
        EXPECT_EQ(readFile(), theirs);
        const std::optional<WorkspaceRepositoryError> unreadable = run(repository->unreadableCatalog());
        ASSERT_TRUE(unreadable.has_value());
        EXPECT_EQ(WorkspaceCatalogReadFailure::causeOf(*unreadable), GetParam().cause);
    }

    // Once the file reads again, commits go on from it.
    writeFile(mine);
    run(repository->apply(createRequest(110, sceneNamed(3, "After"))));
    EXPECT_EQ(run(repository->unreadableCatalog()), std::nullopt);
    EXPECT_EQ(namesOnDisk(), (QStringList{QStringLiteral("After"), QStringLiteral("Mine")}));
}

// What a watch of the file asks on every change: the file is read only when it is no longer
// the one the repository knows, and then shown as it reads, unreadable or repaired.
TEST_P(AnotherWritersUnreadableFile, IsReadWhenItChangesWithoutACommitAndSoIsItsRepair)
{
    const auto repository = open();
    int reloads = 0;
    repository->setOnReload([&reloads] { ++reloads; });
    run(repository->apply(createRequest(101, sceneNamed(1, "Mine"))));
    EXPECT_FALSE(run(repository->reloadIfChangedElsewhere())) << "its own commit is no other writer's";
    const QByteArray mine = readFile();
    writeFile(GetParam().fromGoodBytes(mine));

    EXPECT_TRUE(run(repository->reloadIfChangedElsewhere()));
    EXPECT_EQ(reloads, 1) << "what shows the catalog hears of it";
    const std::optional<WorkspaceRepositoryError> unreadable = run(repository->unreadableCatalog());
    ASSERT_TRUE(unreadable.has_value());
    EXPECT_EQ(WorkspaceCatalogReadFailure::causeOf(*unreadable), GetParam().cause);

    // A repair by hand: the catalog reads again, with what the repair put in it.
    writeFile(QByteArray(mine).replace("Mine", "Repaired"));
    EXPECT_TRUE(run(repository->reloadIfChangedElsewhere()));
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(run(repository->unreadableCatalog()), std::nullopt);
    const std::vector<WorkspaceDefinition> scenes = run(repository->latestDocument()).workspaces;
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, QStringLiteral("Repaired"));
    EXPECT_FALSE(run(repository->reloadIfChangedElsewhere())) << "read once";
    EXPECT_EQ(reloads, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnotherWritersUnreadableFile,
    ::testing::Values(
        UnreadableFile{"NewerVersion",
                       [](QByteArray bytes) { return bytes.replace("\"schemaVersion\": 2", "\"schemaVersion\": 3"); },
                       WorkspaceCatalogReadFailure::Cause::newerVersion},
        UnreadableFile{"Typo", [](QByteArray bytes) { return bytes.replace("\"workspaces\"", "\"workspaces"); },
                       WorkspaceCatalogReadFailure::Cause::damaged},
        UnreadableFile{"CutOff", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); },
                       WorkspaceCatalogReadFailure::Cause::damaged},
        UnreadableFile{"FailingItsRules",
                       [](QByteArray bytes) { return bytes.replace("\"catalogRevision\": 1", "\"catalogRevision\": 0"); },
                       WorkspaceCatalogReadFailure::Cause::damaged}),
    [](const ::testing::TestParamInfo<UnreadableFile>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::samples
