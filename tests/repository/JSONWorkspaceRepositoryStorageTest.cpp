#include "foundation/LogCapture.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/WithoutPrivileges.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>

#include <unistd.h>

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
    const QStringList leftovers{QStringLiteral("workspaces-v2.json.sorvan-tmp-QropVd"),
                                QStringLiteral("workspaces-v2.json.sorvan-tmp-a1B2c3")};
    const QStringList unrelated{
        QStringLiteral("notes.txt"),
        QStringLiteral("workspaces-v2.json.bak"),
        QStringLiteral("workspaces-v2.json.backup"),  // a person's own copy: six letters after the dot
        QStringLiteral("workspaces-v2.json.sorvan-tmp-QropVdX"),  // seven
        QStringLiteral("workspaces-v2.json.sorvan-tmp-Qrop-d"),
        QStringLiteral("workspaces-v1.json.sorvan-tmp-QropVd"),
        QStringLiteral("xworkspaces-v2.json.sorvan-tmp-QropVd"),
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
        // A folder of that name is no file a save made.
        ASSERT_TRUE(QDir().mkpath(directoryPath() + QStringLiteral("/workspaces-v2.json.sorvan-tmp-Folder")));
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
        EXPECT_TRUE(QFileInfo(directoryPath() + QStringLiteral("/workspaces-v2.json.sorvan-tmp-Folder")).isDir());
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].category, QStringLiteral("WorkspaceRepository"));
        EXPECT_TRUE(records[0].text.startsWith(QStringLiteral("event=leftoverSaveFileRemoved name=workspaces-v2.json.")));
    }
}

// Another writer renames its catalog into place just after this save's rename: the file there
// is theirs, and the next commit must see it as changed, not take it for the one it wrote.
TEST_F(JSONStorage, AnotherWritersRenameRightAfterASaveIsSeenAsAChange)
{
    const QString theirs = temp_.filePath(QStringLiteral("theirs.json"));
    bool racing = false;
    JSONWorkspaceRepositoryStorage catalog(
        QUrl::fromLocalFile(directoryPath()),
        [&](const QString& path, const QByteArray& bytes, AtomicFileWritten* written) {
            std::optional<AtomicFileFailure> failure = writeFileAtomically(path, bytes, written);
            if (racing) {
                // The same size, so that only the file's identity tells the two apart.
                QFile file(theirs);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(bytes.size(), 'x'));
                file.close();
                EXPECT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(path).constData()), 0);
            }
            return failure;
        });
    catalog.save("first");
    EXPECT_FALSE(catalog.changedSinceLastAccess());
    racing = true;
    catalog.save("second");
    EXPECT_TRUE(catalog.changedSinceLastAccess());
    EXPECT_EQ(fileBytes(), QByteArray("xxxxxx"));
}

// Another writer renames its catalog into place while a load has the old one open: the bytes
// read are the old file's, and so must be the identity kept with them, or the next commit
// would take the other writer's file for the one it read and write over it.
TEST_F(JSONStorage, AnotherWritersRenameWhileALoadReadsIsSeenAsAChange)
{
    const QString theirs = temp_.filePath(QStringLiteral("theirs.json"));
    storage().save("first");
    JSONWorkspaceRepositoryStorage catalog(QUrl::fromLocalFile(directoryPath()), {}, [&] {
        // The same size, so that only the file's identity tells the two apart.
        QFile file(theirs);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("xxxxx");
        file.close();
        EXPECT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(filePath()).constData()), 0);
    });
    EXPECT_EQ(catalog.load(), QByteArray("first"));
    catalog.acceptLoaded();
    EXPECT_TRUE(catalog.changedSinceLastAccess());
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

// A full disk met part-way through a save, for catalogs that a write buffer would hold whole
// and for larger ones: the save fails as out of space and the old catalog stays byte for byte.
TEST_F(JSONStorage, ASaveThatMeetsAFullDiskFailsAndLeavesTheOldCatalogAndNoTemporaryFile)
{
    const QByteArray old(3000, 'o');
    struct Case {
        const char* name;
        rlim_t limit;
        qsizetype size;
    };
    for (const Case& c : {Case{"under 16 KiB", 4096, 8000}, Case{"the limit's size plus one", 4096, 4097},
                          Case{"over 16 KiB", 16 * 1024, 40 * 1024}, Case{"256 KiB", 4096, 256 * 1024}}) {
        SCOPED_TRACE(c.name);
        JSONWorkspaceRepositoryStorage catalog = storage();
        catalog.save(old);
        const QByteArray larger(c.size, 'n');
        try {
            const testing::FileSizeLimit limit(c.limit);
            catalog.save(larger);
            ADD_FAILURE() << "a cut-off save reported success";
        } catch (const WorkspaceFileError& error) {
            EXPECT_EQ(error.kind(), WorkspaceFileError::Kind::writeOutOfSpace);
        }
        EXPECT_EQ(fileBytes(), old);
        EXPECT_EQ(filesInDirectory(), QStringList{QStringLiteral("workspaces-v2.json")});
    }
}

// Run without root's powers, which would write through any permission.
TEST_F(JSONStorage, AReadOnlyFolderOrFileFailsTheSaveAsNoPermission)
{
    JSONWorkspaceRepositoryStorage catalog = storage();
    catalog.save("the old catalog");
    testing::runWithoutPrivileges([&] {
        for (const bool folder : {true, false}) {
            SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
            const QString item = folder ? directoryPath() : filePath();
            const QFile::Permissions saved = QFile::permissions(item);
            ASSERT_TRUE(QFile::setPermissions(item, saved & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup
                                                              | QFile::WriteOther)));
            try {
                catalog.save("new");
                ADD_FAILURE() << "saved into a read-only " << (folder ? "folder" : "file");
            } catch (const WorkspaceFileError& error) {
                EXPECT_EQ(error.kind(), WorkspaceFileError::Kind::writeNoPermission);
            }
            ASSERT_TRUE(QFile::setPermissions(item, saved));
            EXPECT_EQ(fileBytes(), QByteArray("the old catalog"));
            EXPECT_EQ(filesInDirectory(), QStringList{QStringLiteral("workspaces-v2.json")});
        }
    });
}

// A catalog, or its folder, that is a link: one that cannot be followed (a loop, a folder that is
// not there) is a catalog that cannot be read, never "no catalog yet"; a link to a file still to
// be made is no catalog yet. Put in place of the file saved before, each is another writer's
// change while the program runs.
struct CatalogLinkCase {
    const char* name;
    // Makes the link; given the test's folder and the catalog's folder and file.
    std::function<void(const QDir& temp, const QString& directory, const QString& file)> arrange;
    bool unfollowable;
};

void PrintTo(const CatalogLinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ALinkedCatalog : public JSONStorage, public ::testing::WithParamInterface<CatalogLinkCase> {};

TEST_P(ALinkedCatalog, ThatCannotBeFollowedCannotBeReadAndIsNeverWritten)
{
    const QDir temp(temp_.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(directoryPath()).absolutePath()));
    JSONWorkspaceRepositoryStorage catalog = storage();
    catalog.save("before");
    ASSERT_TRUE(QDir(directoryPath()).removeRecursively());
    GetParam().arrange(temp, directoryPath(), filePath());
    const QStringList before = temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

    EXPECT_TRUE(catalog.changedSinceLastAccess()) << "the file it saved is gone";
    if (!GetParam().unfollowable) {
        EXPECT_EQ(catalog.load(), std::nullopt);
        return;
    }
    try {
        (void)catalog.load();
        ADD_FAILURE() << "read as no catalog";
    } catch (const WorkspaceFileError& error) {
        EXPECT_EQ(error.kind(), WorkspaceFileError::Kind::readNoSuchFile);
        EXPECT_EQ(error.code(), 260);
    }
    EXPECT_EQ(temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), before);
}

INSTANTIATE_TEST_SUITE_P(
    States, ALinkedCatalog,
    ::testing::Values(
        CatalogLinkCase{"ALoop",
                        [](const QDir& temp, const QString& directory, const QString& file) {
                            QDir().mkpath(directory);
                            QFile::link(temp.filePath(QStringLiteral("other.json")), file);
                            QFile::link(file, temp.filePath(QStringLiteral("other.json")));
                        },
                        true},
        CatalogLinkCase{"IntoAMissingFolder",
                        [](const QDir& temp, const QString& directory, const QString& file) {
                            QDir().mkpath(directory);
                            QFile::link(temp.filePath(QStringLiteral("drive/workspaces-v2.json")), file);
                        },
                        true},
        CatalogLinkCase{"AFolderLinkedIntoAMissingFolder",
                        [](const QDir& temp, const QString& directory, const QString&) {
                            QFile::link(temp.filePath(QStringLiteral("drive/Sorvan")), directory);
                        },
                        true},
        CatalogLinkCase{"ToAFileStillToBeMade",
                        [](const QDir& temp, const QString& directory, const QString& file) {
                            QDir().mkpath(directory);
                            QFile::link(temp.filePath(QStringLiteral("new.json")), file);
                        },
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
