// Another program writes the catalog in place in several writes: what is heard of its first
// writes is read without saying the catalog cannot be read, the whole file once it is written,
// and a file that stays damaged once no change came for a quiet time.
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "foundation/TaskHandle.h"
#include "repository/WorkspaceCatalogFollower.h"

#include <chrono>
#include <memory>
#include <optional>

namespace sorvan::samples {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds quiet{300};

class CatalogFollower : public RepositoryTest {
protected:
    void SetUp() override
    {
        repository = open();
        repository->setOnReload([this] { ++reloads; });
        run(repository->apply(createRequest(101, sceneNamed(1, "Mine"))));
        whole = readFile();
        follower = std::make_shared<WorkspaceCatalogFollower>(repository, loop().executor(),
                                                              std::shared_ptr<Clock>(&loop().clock(), [](Clock*) {}),
                                                              quiet);
    }

    // Another program's write of the first half of the new catalog, heard.
    void writeTheFirstHalf()
    {
        writeFile(QByteArray(whole).replace("Mine", "Theirs").left(whole.size() / 2));
        follower->changed();
        loop().runFor(0ms);
    }

    // Whether the repository says the catalog cannot be read, asked without letting time pass.
    bool unreadable()
    {
        std::optional<bool> answer;
        spawn(loop().executor(), ask(repository, answer));
        loop().runFor(0ms);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(false);
    }

    static Task<void> ask(std::shared_ptr<WorkspaceRepository> repository, std::optional<bool>& answer)
    {
        const std::optional<WorkspaceRepositoryError> unreadable = co_await repository->unreadableCatalog();
        answer = unreadable.has_value();
    }

    QString firstName() { return run(repository->latestDocument()).workspaces.at(0).name; }

    std::shared_ptr<WorkspaceRepository> repository;
    std::shared_ptr<WorkspaceCatalogFollower> follower;
    QByteArray whole;
    int reloads = 0;
};

TEST_F(CatalogFollower, ReadsAFileWrittenInSeveralWritesOnceItIsWhole)
{
    writeTheFirstHalf();
    loop().runFor(quiet - 1ms);
    EXPECT_FALSE(unreadable()) << "the half-written file was said unreadable";
    EXPECT_EQ(reloads, 0) << "the drawer heard of the half-written file";

    writeFile(QByteArray(whole).replace("Mine", "Theirs"));
    follower->changed();
    loop().runFor(2 * quiet);
    EXPECT_FALSE(unreadable());
    EXPECT_EQ(firstName(), QStringLiteral("Theirs"));
    EXPECT_EQ(reloads, 1);
}

TEST_F(CatalogFollower, SaysAFileThatStaysDamagedCannotBeReadOnceItStayedQuiet)
{
    writeTheFirstHalf();
    loop().runFor(quiet / 2);
    // Another write, still short of the whole: the quiet time starts again.
    writeTheFirstHalf();
    loop().runFor(quiet - 1ms);
    EXPECT_FALSE(unreadable());
    loop().runFor(1ms);
    EXPECT_TRUE(unreadable()) << "a file that stayed damaged was never said unreadable";
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(firstName(), QStringLiteral("Mine")) << "the catalog in memory stays as it was";
}

TEST_F(CatalogFollower, ReadsNothingOnceItIsGone)
{
    writeTheFirstHalf();
    follower.reset();
    loop().runFor(2 * quiet);
    EXPECT_FALSE(unreadable());
    EXPECT_EQ(reloads, 0);
}

} // namespace
} // namespace sorvan::samples
