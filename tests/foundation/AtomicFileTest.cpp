#include "foundation/AtomicFile.h"
#include "foundation/testing/FileModes.h"
#include "foundation/testing/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace sorvan {
namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFile, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingBeside)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.json"));
    EXPECT_EQ(writeFileAtomically(path, "first"), std::nullopt);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    EXPECT_EQ(writeFileAtomically(path, "second"), std::nullopt);
    EXPECT_EQ(bytesOf(path), QByteArray("second"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.json")});
}

// Sizes a write buffer would hold whole, the limit plus one, and far larger: every save that
// cannot be written whole fails as out of space and leaves the old file byte for byte.
TEST(AtomicFile, AFullDiskFailsTheWriteAndLeavesTheOldFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.json"));
    const QByteArray old(3000, 'o');
    for (const qsizetype size : {qsizetype(4097), qsizetype(8000), qsizetype(20 * 1024), qsizetype(300 * 1024)}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(writeFileAtomically(path, old), std::nullopt);
        std::optional<AtomicFileFailure> failure;
        {
            const testing::FileSizeLimit limit(4096);
            failure = writeFileAtomically(path, QByteArray(size, 'n'));
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->systemError, EFBIG);
        EXPECT_EQ(failure->kind(), AtomicFileFailure::Kind::outOfSpace);
        EXPECT_EQ(failure->path, path);
        EXPECT_EQ(bytesOf(path), old);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.json")});
    }
}

TEST(AtomicFile, SystemErrorsReadAsTheKindsAPersonCanActOn)
{
    struct Case {
        int error;
        AtomicFileFailure::Kind kind;
    };
    for (const Case& c : {Case{ENOSPC, AtomicFileFailure::Kind::outOfSpace}, Case{EDQUOT, AtomicFileFailure::Kind::outOfSpace},
                          Case{ENOENT, AtomicFileFailure::Kind::missingFolder},
                          Case{EFBIG, AtomicFileFailure::Kind::outOfSpace}, Case{EROFS, AtomicFileFailure::Kind::noPermission},
                          Case{EACCES, AtomicFileFailure::Kind::noPermission}, Case{EPERM, AtomicFileFailure::Kind::noPermission},
                          Case{EIO, AtomicFileFailure::Kind::other}, Case{0, AtomicFileFailure::Kind::other}}) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ((AtomicFileFailure{c.error, {}, {}}.kind()), c.kind);
    }
}

TEST(AtomicFile, AFolderInThePlaceOfTheFileIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.json"));
    ASSERT_TRUE(QDir().mkpath(path));
    const std::optional<AtomicFileFailure> failure = writeFileAtomically(path, "bytes");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->systemError, EISDIR);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("file.json")});
}

// A link, relative or absolute, to another link, and so on: the file at the end of the chain is
// replaced, each link stays a link, and no temporary file is left in any of their folders.
TEST(AtomicFile, AChainOfLinksIsWrittenThroughToTheFileAtItsEnd)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(name)));
    const QString path = folder.filePath(QStringLiteral("a/file.json"));
    const QString middle = folder.filePath(QStringLiteral("b/middle.json"));
    const QString end = folder.filePath(QStringLiteral("c/end.json"));
    ASSERT_EQ(writeFileAtomically(end, "old"), std::nullopt);
    ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("../b/middle.json"), path));
    ASSERT_TRUE(QFile::link(end, middle));

    AtomicFileWritten written;
    ASSERT_EQ(writeFileAtomically(path, "new", &written), std::nullopt);
    EXPECT_EQ(QFileInfo(written.path).canonicalFilePath(), QFileInfo(end).canonicalFilePath());
    EXPECT_EQ(bytesOf(end), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(QFileInfo(middle).isSymLink());
    EXPECT_EQ(bytesOf(path), QByteArray("new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(end).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(QDir(folder.filePath(QString::fromLatin1(name)))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                      .size(),
                  1)
            << name;
}

TEST(AtomicFile, ALinkLoopIsRefusedAndNothingIsWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.json"));
    ASSERT_TRUE(QFile::link(QStringLiteral("other.json"), path));
    ASSERT_TRUE(QFile::link(QStringLiteral("file.json"), folder.filePath(QStringLiteral("other.json"))));
    const std::optional<AtomicFileFailure> failure = writeFileAtomically(path, "bytes");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->systemError, ELOOP);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(), 2);
}

// The identity handed back is the written file's, read before the rename: once another writer
// has put its own file in the place, the two differ.
TEST(AtomicFile, TheWrittenIdentityIsThatOfTheNewFileAndNotOfWhatLaterTakesItsPlace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.json"));
    AtomicFileWritten written;
    ASSERT_EQ(writeFileAtomically(path, "ours", &written), std::nullopt);
    EXPECT_EQ(fileIdentity(path), written.identity);
    EXPECT_EQ(written.identity.size, 4);
    ASSERT_EQ(writeFileAtomically(path, "ours"), std::nullopt);
    EXPECT_NE(fileIdentity(path), written.identity) << "the same bytes in another file";
}

// A check that refuses the written bytes fails the write with its reason and leaves the old file.
TEST(AtomicFile, ACheckThatRefusesTheNewFileLeavesTheOldOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.json"));
    ASSERT_EQ(writeFileAtomically(path, "old"), std::nullopt);
    QByteArray seen;
    const std::optional<AtomicFileFailure> failure =
        writeFileAtomically(path, "new", nullptr, [&](const QString& temporary) -> std::optional<QString> {
            seen = bytesOf(temporary);
            return QStringLiteral("not as expected");
        });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, QStringLiteral("not as expected"));
    EXPECT_EQ(seen, QByteArray("new"));
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.json")});
}

// Through a link whose text climbs out of a linked folder ("drive/../shared/…"), the system
// resolves ".." from where the folder link leads, not from where it stands: the folder handed
// back for syncing is the one the file was written in.
TEST(AtomicFile, TheWrittenFolderIsTheOneTheSystemResolvesAndNotTheLinksTextCleaned)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"home", "mnt/disk", "mnt/shared"})
        ASSERT_TRUE(QDir(folder.path()).mkpath(QString::fromLatin1(name)));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("mnt/disk")), folder.filePath(QStringLiteral("home/drive"))));
    const QString path = folder.filePath(QStringLiteral("home/file.json"));
    ASSERT_TRUE(QFile::link(QStringLiteral("drive/../shared/file.json"), path));

    AtomicFileWritten written;
    ASSERT_EQ(writeFileAtomically(path, "bytes", &written), std::nullopt);
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("mnt/shared/file.json"))), QByteArray("bytes"));
    EXPECT_EQ(written.folder.toStdString(),
              QFileInfo(folder.filePath(QStringLiteral("mnt/shared"))).canonicalFilePath().toStdString());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("home/shared"))));
}

// The modes of a write's temporary file (as it stands whole before its rename) and of the file
// it leaves, under a person's umask: a new file is theirs alone whatever the umask, and one that
// is there keeps the mode it was given, a private one replaced by rename staying private.
struct AtomicFileModeCase {
    const char* name;
    mode_t umask;
    int existing; // -1: no file there yet
    std::string expected;
};

void PrintTo(const AtomicFileModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AtomicFileModes : public ::testing::TestWithParam<AtomicFileModeCase> {};

TEST_P(AtomicFileModes, NewFilesArePrivateAndReplacedOnesKeepTheirMode)
{
    const AtomicFileModeCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("workspaces-v2.json"));
    if (c.existing >= 0) {
        ASSERT_EQ(writeFileAtomically(path, "old"), std::nullopt);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(c.existing)), 0);
    }
    const testing::ScopedUmask umask(c.umask);
    std::string temporaryMode;
    const auto check = [&](const QString& temporary) -> std::optional<QString> {
        temporaryMode = testing::permissionsOf(temporary);
        return std::nullopt;
    };
    ASSERT_EQ(writeFileAtomically(path, "new", nullptr, check), std::nullopt);
    EXPECT_EQ(temporaryMode, c.expected) << "the temporary file";
    EXPECT_EQ(testing::permissionsOf(path), c.expected) << "the file";
    // Replaced again by rename: the mode the first write left holds.
    ASSERT_EQ(writeFileAtomically(path, "newer"), std::nullopt);
    EXPECT_EQ(testing::permissionsOf(path), c.expected) << "the file replaced";
}

INSTANTIATE_TEST_SUITE_P(
    AtomicFile, AtomicFileModes,
    ::testing::Values(AtomicFileModeCase{"NewUnderUmask000", 0, -1, "600"},
                      AtomicFileModeCase{"NewUnderUmask022", 022, -1, "600"},
                      AtomicFileModeCase{"NewUnderUmask077", 077, -1, "600"},
                      AtomicFileModeCase{"PrivateReplacedUnderUmask000", 0, 0600, "600"},
                      AtomicFileModeCase{"SharedWithTheGroupKeepsItsMode", 022, 0640, "640"},
                      AtomicFileModeCase{"ReadableByAllKeepsItsMode", 077, 0644, "644"}),
    [](const ::testing::TestParamInfo<AtomicFileModeCase>& info) { return std::string(info.param.name); });

// Run as root, which may give a file to anyone: a file another user owns stays theirs, with its
// group, when Sorvan replaces it (a preferences file shared with another account, say).
TEST(AtomicFile, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.json"));
    ASSERT_EQ(writeFileAtomically(path, "old"), std::nullopt);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_EQ(writeFileAtomically(path, "new"), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(bytesOf(path), QByteArray("new"));
}

// What a link that cannot be followed is, by the link's state: a loop, or a folder that is not
// there, is; a missing file in a folder that is there is not (a write makes it).
struct LinkStateCase {
    const char* name;
    // Makes the item at "item" in the folder.
    std::function<void(const QDir&)> arrange;
    int error; // 0: it can be followed, or is no link
};

void PrintTo(const LinkStateCase& c, std::ostream* os)
{
    *os << c.name;
}

class ALinkState : public ::testing::TestWithParam<LinkStateCase> {};

TEST_P(ALinkState, IsUnfollowableOnlyForALoopOrAMissingFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    GetParam().arrange(dir);
    const std::optional<AtomicFileFailure> failure = unfollowableLink(dir.filePath(QStringLiteral("item")));
    EXPECT_EQ(failure ? failure->systemError : 0, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    States, ALinkState,
    ::testing::Values(
        LinkStateCase{"Missing", [](const QDir&) {}, 0},
        LinkStateCase{"AFile", [](const QDir& dir) { QFile(dir.filePath(QStringLiteral("item"))).open(QIODevice::WriteOnly); },
                      0},
        LinkStateCase{"AFolder", [](const QDir& dir) { dir.mkdir(QStringLiteral("item")); }, 0},
        LinkStateCase{"ALinkToAFile",
                      [](const QDir& dir) {
                          QFile(dir.filePath(QStringLiteral("target"))).open(QIODevice::WriteOnly);
                          QFile::link(QStringLiteral("target"), dir.filePath(QStringLiteral("item")));
                      },
                      0},
        LinkStateCase{"ALinkToAMissingFileInAFolderThatIsThere",
                      [](const QDir& dir) { QFile::link(QStringLiteral("target"), dir.filePath(QStringLiteral("item"))); },
                      0},
        LinkStateCase{"ALoop",
                      [](const QDir& dir) {
                          QFile::link(QStringLiteral("other"), dir.filePath(QStringLiteral("item")));
                          QFile::link(QStringLiteral("item"), dir.filePath(QStringLiteral("other")));
                      },
                      ELOOP},
        LinkStateCase{"ALinkIntoAMissingFolder",
                      [](const QDir& dir) {
                          QFile::link(dir.filePath(QStringLiteral("drive/Sorvan/item")), dir.filePath(QStringLiteral("item")));
                      },
                      ENOENT},
        LinkStateCase{"AChainEndingInAMissingFolder",
                      [](const QDir& dir) {
                          QFile::link(QStringLiteral("middle"), dir.filePath(QStringLiteral("item")));
                          QFile::link(QStringLiteral("drive/item"), dir.filePath(QStringLiteral("middle")));
                      },
                      ENOENT},
        LinkStateCase{"ALinkThroughAFolderLoop",
                      [](const QDir& dir) {
                          QFile::link(QStringLiteral("b"), dir.filePath(QStringLiteral("a")));
                          QFile::link(QStringLiteral("a"), dir.filePath(QStringLiteral("b")));
                          QFile::link(QStringLiteral("a/item"), dir.filePath(QStringLiteral("item")));
                      },
                      ELOOP}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
