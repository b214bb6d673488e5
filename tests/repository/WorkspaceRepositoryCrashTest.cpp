// Commits killed at any moment, as a crash or a forced quit would stop them: each round starts
// this test program again as a child that commits without end, reporting every commit it was
// told succeeded and every write it begins, and kills it with SIGKILL after a random number of
// commits, either as it begins a write or as it goes on after a commit. Started with
// posix_spawn rather than QProcess, which ThreadSanitizer's runtime cannot follow.
#include "CatalogSamples.h"
#include "RequestSamples.h"

#include "foundation/VirtualLoop.h"
#include "foundation/testing/FileSizeLimit.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceRepository.h"
#include "repository/WorkspaceRepositoryError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sorvan {
namespace {

using namespace samples;

constexpr const char* childDirectoryVariable = "SORVAN_CRASH_CHILD_DIRECTORY";
// When set, the child writes under this file size limit, as on a disk that fills up.
constexpr const char* childFileLimitVariable = "SORVAN_CRASH_CHILD_FILE_LIMIT";
constexpr const char* childFilter = "--gtest_filter=RepositoryCrashChild.CommitsUntilKilled";

std::shared_ptr<WorkspaceRepository> openRepository(VirtualLoop& loop, std::unique_ptr<WorkspaceRepositoryStorage> storage)
{
    return std::make_shared<WorkspaceRepository>(loop.executor(), std::move(storage),
                                                 std::make_shared<FakeDescriptorValidator>(), thisRun());
}

// The catalog file's storage, saying on the output when it begins to write.
class AnnouncingStorage final : public WorkspaceRepositoryStorage {
public:
    explicit AnnouncingStorage(const QString& directory) : inner_(QUrl::fromLocalFile(directory)) {}

    QUrl fileURL() const override { return inner_.fileURL(); }
    std::optional<QByteArray> load() const override { return inner_.load(); }
    void acceptLoaded() override { inner_.acceptLoaded(); }
    void save(const QByteArray& bytes) override
    {
        std::printf("saving\n");
        std::fflush(stdout);
        inner_.save(bytes);
    }
    bool changedSinceLastAccess() const override { return inner_.changedSinceLastAccess(); }

private:
    JSONWorkspaceRepositoryStorage inner_;
};

// The child's part: renames a Scene commit after commit and prints "acknowledged N" once the
// commit of catalog revision N has returned, or "refused" when it failed. Skipped when not
// started as the child.
TEST(RepositoryCrashChild, CommitsUntilKilled)
{
    const QString directory = qEnvironmentVariable(childDirectoryVariable);
    if (directory.isEmpty())
        GTEST_SKIP() << "only the child that RepositoryCrash starts runs this";
    VirtualLoop loop;
    const auto repository = openRepository(loop, std::make_unique<AnnouncingStorage>(directory));
    if (!loop.runTask(repository->workspace(uuid(1))))
        loop.runTask(repository->apply(createRequest(1, plainDefinition())));
    std::optional<testing::FileSizeLimit> limit;
    if (const QByteArray bytes = qgetenv(childFileLimitVariable); !bytes.isEmpty())
        limit.emplace(bytes.toULongLong());
    // Bounded, so that a parent waiting for an answer that never comes fails instead of hanging.
    for (int round = 0; round < 1000; ++round) {
        WorkspaceDefinition scene = *loop.runTask(repository->workspace(uuid(1)));
        scene.name = QStringLiteral("写作 %1").arg(scene.revision);
        try {
            const WorkspaceRepositoryCommit commit =
                loop.runTask(repository->apply(updateRequest(int(1000 + scene.revision), scene, scene.revision)));
            std::printf("acknowledged %llu\n", static_cast<unsigned long long>(commit.committedCatalogRevision));
        } catch (const WorkspaceRepositoryError&) {
            std::printf("refused\n");
        }
        std::fflush(stdout);
    }
}

// A started child and the read end of its output.
struct Child {
    pid_t pid = 0;
    int output = -1;
};

Child startChild(const QString& directory, std::optional<std::uint64_t> fileLimit = std::nullopt)
{
    const QByteArray program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toLocal8Bit();
    QByteArray filter(childFilter);
    std::vector<char*> argv{const_cast<char*>(program.constData()), filter.data(), nullptr};
    std::vector<QByteArray> variables{QByteArray(childDirectoryVariable) + '=' + directory.toLocal8Bit()};
    if (fileLimit)
        variables.push_back(QByteArray(childFileLimitVariable) + '=' + QByteArray::number(qulonglong(*fileLimit)));
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int said[2];
    if (pipe(said) != 0)
        return {};
    fcntl(said[0], F_SETFD, FD_CLOEXEC);
    fcntl(said[1], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDOUT_FILENO);
    Child child;
    const int spawned = posix_spawn(&child.pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(said[1]);
    if (spawned != 0) {
        close(said[0]);
        return {};
    }
    child.output = said[0];
    return child;
}

// What the child said before the reader stopped listening.
struct ChildReport {
    // The last catalog revision it acknowledged; 0 when it acknowledged none.
    std::uint64_t acknowledged = 0;
    // Whether a commit failed in words ("refused"), as opposed to the child going quiet.
    bool refused = false;
    // Whether its output ended (it died, or it ran out of rounds) before what was awaited.
    bool ended = false;
};

// Reads the child's output until it has acknowledged `commits` more commits and, when
// `thenWrite`, has begun the write after them (or, when `untilRefused`, until a commit failed).
ChildReport awaitAcknowledged(const Child& child, int commits, bool thenWrite, bool untilRefused = false)
{
    static const QByteArray acknowledged("acknowledged ");
    QByteArray pending;
    ChildReport report;
    char buffer[512];
    for (;;) {
        const ssize_t read = ::read(child.output, buffer, sizeof buffer);
        if (read == 0 || (read < 0 && errno != EINTR)) {
            report.ended = true;
            return report;
        }
        if (read < 0)
            continue;
        pending.append(buffer, read);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith(acknowledged)) {
                report.acknowledged = line.mid(acknowledged.size()).toULongLong();
                --commits;
                if (commits == 0 && !thenWrite && !untilRefused)
                    return report;
            } else if (line == "refused" && untilRefused) {
                report.refused = true;
                return report;
            } else if (line == "saving" && commits <= 0 && !untilRefused) {
                return report;
            }
        }
    }
}

void killChild(const Child& child)
{
    kill(child.pid, SIGKILL);
    int status = 0;
    while (waitpid(child.pid, &status, 0) == -1 && errno == EINTR) {
    }
    close(child.output);
}

// However a commit is cut short, the next start reads a valid catalog holding every commit
// that was acknowledged, and no temporary file of the cut commit is left beside it. (A kill
// between the temporary file's creation and its rename is the storage's own test.)
TEST(RepositoryCrash, CommitsKilledAsTheyWriteOrAfterLoseNothingAcknowledgedAndLeaveNoTemporaryFile)
{
    QTemporaryDir temp;
    const QString directory = temp.filePath(QStringLiteral("Sorvan"));
    std::mt19937 random(82);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const Child child = startChild(directory);
        ASSERT_GT(child.pid, 0);
        const ChildReport report = awaitAcknowledged(child, 1 + int(random() % 8), round % 2 == 0);
        killChild(child);
        ASSERT_FALSE(report.ended) << "the child stopped before it was killed";
        const std::uint64_t acknowledged = report.acknowledged;
        ASSERT_GT(acknowledged, 0u);

        VirtualLoop loop;
        const auto repository = openRepository(
            loop, std::make_unique<JSONWorkspaceRepositoryStorage>(QUrl::fromLocalFile(directory)));
        const WorkspaceCatalogDocument document = loop.runTask(repository->latestDocument());
        EXPECT_GE(document.catalogRevision, acknowledged);
        EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("workspaces-v2.json")});
    }
}

// The catalog revision a fresh start reads from the directory.
std::uint64_t latestRevision(const QString& directory)
{
    VirtualLoop loop;
    const auto repository =
        openRepository(loop, std::make_unique<JSONWorkspaceRepositoryStorage>(QUrl::fromLocalFile(directory)));
    return loop.runTask(repository->latestDocument()).catalogRevision;
}

QByteArray catalogBytes(const QString& directory)
{
    QFile file(QDir(directory).filePath(QStringLiteral("workspaces-v2.json")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A disk that fills up while the child commits: the first commit that does not fit fails and
// leaves the catalog of the last acknowledged one, byte for byte; killed afterwards, the next
// start reads it whole. (Catalogs small enough for a write buffer are the storage's own test.)
TEST(RepositoryCrash, ACommitThatMeetsAFullDiskFailsAndLeavesTheLastAcknowledgedCatalog)
{
    {
        const std::uint64_t margin = 600;
        QTemporaryDir temp;
        const QString directory = temp.filePath(QStringLiteral("Sorvan"));
        // A first child makes the catalog; the second one writes with little room above it.
        const Child first = startChild(directory);
        ASSERT_GT(first.pid, 0);
        ASSERT_GT(awaitAcknowledged(first, 3, false).acknowledged, 0u);
        killChild(first);
        const std::uint64_t size = std::uint64_t(catalogBytes(directory).size());
        ASSERT_GT(size, 0u);
        const std::uint64_t before = latestRevision(directory);

        const Child child = startChild(directory, size + margin);
        ASSERT_GT(child.pid, 0);
        const ChildReport report = awaitAcknowledged(child, 1, false, true);
        const QByteArray afterRefusal = catalogBytes(directory);
        killChild(child);
        // A child that died (SIGXFSZ, a crash) acknowledged nothing either: only a commit that
        // failed in words is the behaviour under test.
        ASSERT_TRUE(report.refused) << "the child's output ended without a refusal";

        // The catalog is the last acknowledged commit's: this child's, or the first child's
        // when this one's first commit already did not fit.
        EXPECT_EQ(latestRevision(directory), report.acknowledged > 0 ? report.acknowledged : before);
        EXPECT_EQ(catalogBytes(directory), afterRefusal);
        EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("workspaces-v2.json")});
    }
}

} // namespace
} // namespace sorvan
