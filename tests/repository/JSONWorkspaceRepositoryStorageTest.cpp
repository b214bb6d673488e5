#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceFileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace sorvan {
namespace {

class JSONStorage : public ::testing::Test {
protected:
    QString directoryPath() const { return m_temp.filePath(QStringLiteral("a/b/Sorvan")); }
    QString filePath() const { return directoryPath() + QStringLiteral("/workspaces-v2.json"); }
    JSONWorkspaceRepositoryStorage storage() const
    {
        return JSONWorkspaceRepositoryStorage(QUrl::fromLocalFile(directoryPath()));
    }
    QStringList filesInDirectory() const
    {
        return QDir(directoryPath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QByteArray fileBytes() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_temp;
};

TEST_F(JSONStorage, NamesTheCatalogFileInsideTheDirectory)
{
    EXPECT_EQ(storage().fileURL(), QUrl::fromLocalFile(filePath()));
    EXPECT_TRUE(JSONWorkspaceRepositoryStorage::defaultDirectoryURL().toLocalFile().endsWith(QStringLiteral("/Sorvan")));
}

TEST_F(JSONStorage, SaveCreatesTheDirectoriesThenReplacesTheFileWithNothingLeftBehind)
{
    JSONWorkspaceRepositoryStorage catalog = storage();
    EXPECT_EQ(catalog.load(), std::nullopt);
    catalog.save("first");
    catalog.save("second, longer");
    EXPECT_EQ(catalog.load(), QByteArray("second, longer"));
    EXPECT_EQ(filesInDirectory(), QStringList{QStringLiteral("workspaces-v2.json")});
}

TEST_F(JSONStorage, LoadingADirectoryFailsAsAReadError)
{
    ASSERT_TRUE(QDir().mkpath(filePath()));
    try {
        (void)storage().load();
        FAIL() << "read a directory";
    } catch (const WorkspaceFileError& error) {
        EXPECT_EQ(error.domain(), QStringLiteral("NSCocoaErrorDomain"));
        EXPECT_EQ(error.code(), 256);
    }
}

TEST_F(JSONStorage, SaveFailsWithoutWritingWhenTheDirectoryCannotBeMade)
{
    QFile blocker(m_temp.filePath(QStringLiteral("a")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder must go
    blocker.close();
    EXPECT_THROW(storage().save("bytes"), WorkspaceFileError);
    EXPECT_FALSE(QFile::exists(filePath()));
}

// Lowers the largest file this process may write, as a full disk would stop a write part-way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

TEST_F(JSONStorage, AFailedSaveLeavesTheOldFileByteIdenticalAndNoTemporaryFile)
{
    JSONWorkspaceRepositoryStorage catalog = storage();
    catalog.save("the old catalog");
    const QByteArray large(256 * 1024, 'x');
    {
        const FileSizeLimit limit(4096);
        EXPECT_THROW(catalog.save(large), WorkspaceFileError);
    }
    EXPECT_EQ(fileBytes(), QByteArray("the old catalog"));
    EXPECT_EQ(filesInDirectory(), QStringList{QStringLiteral("workspaces-v2.json")});
}

} // namespace
} // namespace sorvan
