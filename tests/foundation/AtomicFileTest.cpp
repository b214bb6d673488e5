#include "foundation/AtomicFile.h"
#include "foundation/testing/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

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

} // namespace
} // namespace sorvan
