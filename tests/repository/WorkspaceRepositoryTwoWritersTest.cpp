// Two repositories over one catalog file, as two copies of the program on one home would be:
// neither commit writes over a catalog it never read.
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include <QFileInfo>

#include <algorithm>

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

} // namespace
} // namespace sorvan::samples
