/*
 * Checks the modes of folders and files made by the private-file helpers, with the whole suite
 * repeated under several umasks. The fixture builds a small home in a temporary folder with
 * deliberately different modes, and each test then adds to it and compares permissions. What the
 * helpers create must end up as 700 or 600, and what was there must keep its mode. Failures to
 * make a folder are reported as errno values, with 0 for success.
 */
#include "foundation/PrivateFiles.h"
#include "foundation/testing/FileModes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvan {
namespace {

using testing::permissionsOf;

// Under every umask a person's shell may set, what is made is the person's alone and what was
// there keeps its mode: a home a person shares, or a Library they opened to their group, stays
// as they made it.
class PrivateFiles : public ::testing::TestWithParam<mode_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(root.mkpath(QStringLiteral("home/Library")));
        // chmod ignores the umask while mkpath does not, so the modes are set explicitly; under
        // 077 the folder would otherwise start as 700 and not 755.
        ASSERT_EQ(::chmod(QFile::encodeName(root.filePath(QStringLiteral("home"))).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(root.filePath(QStringLiteral("home/Library"))).constData(), 0710), 0);
        QFile shared(root.filePath(QStringLiteral("home/Library/shared.txt")));
        ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
        ASSERT_EQ(::chmod(QFile::encodeName(shared.fileName()).constData(), 0644), 0);
    }

    QTemporaryDir folder;
    // Initialised from the temporary folder's path, so it must be declared after it.
    QDir root{folder.path()};
    testing::ScopedUmask umask{GetParam()};
};

TEST_P(PrivateFiles, FoldersMadeAreTheOwnersAloneAndThoseThereKeepTheirMode)
{
    EXPECT_EQ(makePrivateFolders(root.filePath(QStringLiteral("home/Library/Logs/Sorvan"))), 0);
    EXPECT_EQ(makePrivateFolder(root.filePath(QStringLiteral("home/Library/Caches"))), 0);
    EXPECT_EQ(makePrivateFolder(root.filePath(QStringLiteral("home/Library/Caches"))), 0) << "there already";

    // Under umask 0 a folder made with the usual 0777 would show 777, so 700 there proves that the
    // mode was asked for.
    const struct {
        const char* path;
        const char* mode;
    } expected[] = {
        {"home", "755"}, {"home/Library", "710"}, {"home/Library/Logs", "700"},
        {"home/Library/Logs/Sorvan", "700"}, {"home/Library/Caches", "700"},
    };
    for (const auto& item : expected)
        EXPECT_EQ(permissionsOf(root.filePath(QString::fromLatin1(item.path))), item.mode) << item.path;
}

// A file where a folder goes is said, as a folder that cannot be made is.
TEST_P(PrivateFiles, AFolderThatCannotBeMadeSaysWhy)
{
    EXPECT_EQ(makePrivateFolders(root.filePath(QStringLiteral("home/Library/shared.txt/Sorvan"))), ENOTDIR);
    // Here the file is the last part of the path, where a plain mkdir would report EEXIST; the
    // helper reports ENOTDIR as it does for a file further up.
    EXPECT_EQ(makePrivateFolders(root.filePath(QStringLiteral("home/Library/shared.txt"))), ENOTDIR);
    EXPECT_EQ(makePrivateFolder(root.filePath(QStringLiteral("home/Library/shared.txt"))), ENOTDIR);
    // The single-folder call does not make parents, so the missing home/Gone is an error.
    EXPECT_EQ(makePrivateFolder(root.filePath(QStringLiteral("home/Gone/Sorvan"))), ENOENT);
    // The link exists but its target does not, so the name is taken although no folder can be
    // reached through it.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("home/Gone")), root.filePath(QStringLiteral("home/Drive"))));
    EXPECT_EQ(makePrivateFolders(root.filePath(QStringLiteral("home/Drive/Sorvan"))), ENOENT) << "a link into a missing folder";
}

TEST_P(PrivateFiles, FilesMadeAreTheOwnersAloneAndThoseThereKeepTheirMode)
{
    const QString made = root.filePath(QStringLiteral("home/Library/sorvan.lock"));
    const int descriptor = openPrivateFile(made, O_RDONLY | O_CREAT | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    QFile log(root.filePath(QStringLiteral("home/Library/sorvan.log")));
    ASSERT_TRUE(openPrivateFile(log, QIODevice::WriteOnly | QIODevice::Append));
    QFile shared(root.filePath(QStringLiteral("home/Library/shared.txt")));
    ASSERT_TRUE(openPrivateFile(shared, QIODevice::WriteOnly | QIODevice::Append));
    // O_CREAT has no effect on the mode of an existing file, so shared.txt must still be 644 after
    // both ways of opening it.
    const int reopened = openPrivateFile(shared.fileName(), O_RDONLY | O_CREAT | O_CLOEXEC);
    ASSERT_GE(reopened, 0);
    ::close(reopened);

    EXPECT_EQ(permissionsOf(made), "600");
    EXPECT_EQ(permissionsOf(log.fileName()), "600");
    EXPECT_EQ(permissionsOf(shared.fileName()), "644");
}

INSTANTIATE_TEST_SUITE_P(UnderEachUmask, PrivateFiles, ::testing::Values(mode_t{0}, mode_t{022}, mode_t{027}, mode_t{077}),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                             // Writes the two low octal digits: 027 is 23, giving 23 >> 3 = 2 and
                             // 23 & 7 = 7, hence "umask027". Test names must be unique and may
                             // hold only letters, digits and underscores.
                             return "umask0" + std::to_string(info.param >> 3 & 7) + std::to_string(info.param & 7);
                         });

} // namespace
} // namespace sorvan
