#include "foundation/LogCapture.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace sorvan {
namespace {

class JSONStorage : public ::testing::Test {
protected:
    QString directoryPath() const { return temp_.filePath(QStringLiteral("a/b/Sorvan")); }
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

    QTemporaryDir temp_;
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

// A save killed between writing its temporary file and renaming it leaves that file beside
// the catalog; the next load removes it, and nothing else.
TEST_F(JSONStorage, LoadRemovesTheLeftoverOfAnInterruptedSaveOnly)
{
    const QStringList leftovers{QStringLiteral("workspaces-v2.json.QropVd"), QStringLiteral("workspaces-v2.json.a1B2c3")};
    const QStringList unrelated{
        QStringLiteral("notes.txt"),
        QStringLiteral("workspaces-v2.json.bak"),     // three letters
        QStringLiteral("workspaces-v2.json.QropVdX"), // seven
        QStringLiteral("workspaces-v2.json.Qrop-d"),
        QStringLiteral("workspaces-v1.json.QropVd"),
        QStringLiteral("xworkspaces-v2.json.QropVd"),
    };
    for (const bool withCatalog : {true, false}) {
        SCOPED_TRACE(withCatalog ? "with a catalog" : "without a catalog");
        ASSERT_TRUE(QDir(directoryPath()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(directoryPath()));
        for (const QString& name : leftovers + unrelated) {
            QFile file(directoryPath() + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{\"schemaVersion\" : 2}");
        }
        // A folder of that name is no file QSaveFile made.
        ASSERT_TRUE(QDir().mkpath(directoryPath() + QStringLiteral("/workspaces-v2.json.Folder")));
        if (withCatalog)
            storage().save("the catalog");

        LogCapture capture;
        EXPECT_EQ(storage().load(), withCatalog ? std::optional<QByteArray>("the catalog") : std::nullopt);
        QStringList expected = unrelated;
        if (withCatalog)
            expected.append(QStringLiteral("workspaces-v2.json"));
        expected.sort();
        QStringList remaining = filesInDirectory();
        remaining.sort();
        EXPECT_EQ(remaining, expected);
        EXPECT_TRUE(QFileInfo(directoryPath() + QStringLiteral("/workspaces-v2.json.Folder")).isDir());
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].category, QStringLiteral("WorkspaceRepository"));
        EXPECT_TRUE(records[0].text.startsWith(QStringLiteral("event=leftoverSaveFileRemoved name=workspaces-v2.json.")));
    }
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
    QFile blocker(temp_.filePath(QStringLiteral("a")));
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
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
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
