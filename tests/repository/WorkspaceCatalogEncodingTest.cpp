#include "RandomCatalog.h"
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "repository/WorkspaceCatalogEncoding.h"

namespace sorvan {
namespace {

using namespace samples;

QByteArray wholeEncoding(const WorkspaceCatalogDocument& document)
{
    return WorkspaceRepository::encode(document.toJson());
}

// The bytes kept from one commit to the next must give exactly the file that encoding the
// whole catalog gives, whatever changed, and the catalog as stored must be what reading the
// file back gives. Now and then the kept bytes are lost, as after a load.
TEST(WorkspaceCatalogEncoding, KeptBytesGiveTheWholeEncodingOfRandomCatalogs)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        RandomCatalog random(seed);
        WorkspaceCatalogDocument kept;
        WorkspaceCatalogEncoding encoding;
        WorkspaceCatalogDocument document = kept;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(step);
            random.change(document);
            if (random.below(20) == 0)
                encoding = {};
            WorkspaceCatalogEncoding::Encoded encoded = encoding.encode(document, kept);
            ASSERT_EQ(encoded.bytes, wholeEncoding(document));
            ASSERT_EQ(encoded.document, WorkspaceRepository::decodeDocument(encoded.bytes));
            kept = encoded.document;
            encoding = std::move(encoded.encoding);
            // The next commit starts from the catalog as stored, as the repository's callers do.
            document = kept;
        }
    }
}

// Bytes kept for one catalog are never reused for another whose lists have the same sizes and
// identifiers: what the bytes stand for is known only for the catalog they were made with.
TEST(WorkspaceCatalogEncoding, BytesKeptForOneCatalogAreNotReusedForAnotherOfTheSameShape)
{
    const WorkspaceCatalogEncoding::Encoded made = WorkspaceCatalogEncoding().encode(validCatalog(), {});
    WorkspaceCatalogDocument other = made.document;
    other.catalogRevision = 9;
    other.workspaces[0].name = QStringLiteral("另一个目录");
    other.completedOperations[0].requestFingerprint = QByteArray("{\n  \"change\" : {\"other\" : 1}\n}");
    other.migrationOperations[1].updatedAt = at(900);

    const WorkspaceCatalogEncoding::Encoded encoded = made.encoding.encode(other, other);
    EXPECT_EQ(encoded.bytes, wholeEncoding(other));
    EXPECT_EQ(encoded.document, other);
}

// A catalog changed on disk and read again is encoded from what was read, never from the
// bytes kept for the catalog before.
TEST_F(RepositoryTest, ACommitAfterAReloadWritesTheSceneAsReadNotAsItWasBefore)
{
    WorkspaceCatalogDocument document;
    document.catalogRevision = 1;
    document.workspaces = {plainDefinition(), sceneNamed(2, "阅读")};
    writeFile(encoded(document));
    const auto repository = open();
    run(repository->apply(updateRequest(60, sceneNamed(2, "阅读二"), 2)));

    WorkspaceCatalogDocument changedOnDisk = run(repository->latestDocument());
    changedOnDisk.workspaces[0].name = QStringLiteral("在别处改名");
    writeFile(encoded(changedOnDisk));
    run(repository->reload());
    const WorkspaceRepositoryCommit commit = run(repository->apply(updateRequest(61, sceneNamed(2, "阅读三"), 3)));

    EXPECT_EQ(commit.document.workspaces[0].name, QStringLiteral("在别处改名"));
    EXPECT_EQ(readFile(), encoded(commit.document));
}

// Every commit, through requests and the persist step alike, writes the whole encoding of the
// catalog it keeps.
TEST_F(RepositoryTest, EveryCommitWritesTheWholeEncodingOfTheCatalogItKeeps)
{
    writeFile(encoded(validCatalog()));
    const auto repository = open();
    WorkspaceDefinition scene = sceneNamed(2, "阅读");
    run(repository->apply(createRequest(60, scene)));
    EXPECT_EQ(readFile(), encoded(run(repository->latestDocument())));
    for (int edit = 1; edit <= 5; ++edit) {
        scene.name = QStringLiteral("阅读 %1").arg(edit);
        scene.updatedAt = at(1000 + edit).addMSecs(250);
        run(repository->apply(updateRequest(60 + edit, scene, std::uint64_t(edit))));
        EXPECT_EQ(readFile(), encoded(run(repository->latestDocument())));
    }
    WorkspaceCatalogDocument document = run(repository->latestDocument());
    std::swap(document.workspaces[0], document.workspaces[1]);
    document.workspaces[1].name = QStringLiteral("写作 moved");
    run(repository->persist(document));
    EXPECT_EQ(document, run(repository->latestDocument()));
    EXPECT_EQ(readFile(), encoded(document));
    EXPECT_EQ(document.workspaces[0].name, QStringLiteral("阅读 5"));
}

} // namespace
} // namespace sorvan
