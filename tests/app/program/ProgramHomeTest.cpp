/*
 * Checks how a home is made ready for a start: its folder is created, then a seed becomes the
 * first Scene catalog unless a catalog is there already. The fixture keeps each test's files in
 * its own temporary folder, and its helpers plant obstacles there or read back what was written.
 * The parameterised tests pass in a file writer that fails with a chosen errno, then follow that
 * error to the message for the person and to the log.
 */
#include "app/program/HomeLock.h"
#include "app/program/ProgramHome.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace sorvan::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ProgramHomeTest : public ::testing::Test {
protected:
    // A file that cannot be opened reads as empty, just like an empty one, so compare the result
    // with bytes that are not empty.
    QByteArray read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // An ASSERT that fails here returns from this helper only; the calling test goes on. The bytes
    // reach the disk when the QFile closes at the end of the scope.
    void write(const QString& path, const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Declared before the paths, whose initialisers call it: members are initialised in the order
    // they are declared.
    QTemporaryDir folder;
    QUrl workspace = QUrl::fromLocalFile(folder.filePath(QStringLiteral("home/Library/Application Support/Sorvan/")));
    QString catalog = folder.filePath(QStringLiteral("home/Library/Application Support/Sorvan/workspaces-v2.json"));
    json::Value seed = json::parse(R"({"schemaVersion": 2, "workspaces": []})");
};

TEST_F(ProgramHomeTest, AMissingHomeIsCreatedWithItsParents)
{
    const QString home = folder.filePath(QStringLiteral("a/b/home"));
    ProgramHome::prepare(home);
    EXPECT_TRUE(QFileInfo(home).isDir());
    ProgramHome::prepare(home);  // there already: nothing to do
    EXPECT_TRUE(QFileInfo(home).isDir());
}

TEST_F(ProgramHomeTest, AHomeThatCannotBeMadeIsAnError)
{
    // A plain file as the parent stops even root, so the outcome does not depend on who runs the
    // test.
    write(folder.filePath(QStringLiteral("file")), "x");
    EXPECT_THROW(ProgramHome::prepare(folder.filePath(QStringLiteral("file/home"))), std::runtime_error);
}

TEST_F(ProgramHomeTest, TheSeedBecomesTheCatalogOfAnEmptyWorkspaceDirectory)
{
    EXPECT_TRUE(ProgramHome::seedSceneCatalog(workspace, seed));
    EXPECT_EQ(read(catalog), json::encodePretty(seed));
    // A different seed the second time: with the same one, a rewrite would leave equal bytes and
    // go unseen.
    EXPECT_FALSE(ProgramHome::seedSceneCatalog(workspace, json::parse("[]"))) << "seeded once";
    EXPECT_EQ(read(catalog), json::encodePretty(seed));
}

TEST_F(ProgramHomeTest, AnExistingCatalogIsNeverReplacedEvenOneThatDoesNotLoad)
{
    write(catalog, "{ not a catalog");
    EXPECT_FALSE(ProgramHome::seedSceneCatalog(workspace, seed));
    EXPECT_EQ(read(catalog), QByteArray("{ not a catalog"));
}

TEST_F(ProgramHomeTest, AWorkspaceDirectoryThatCannotBeMadeIsAnError)
{
    write(folder.filePath(QStringLiteral("home/Library")), "a file where the folder goes");
    EXPECT_THROW(ProgramHome::seedSceneCatalog(workspace, seed), std::runtime_error);
}

// A new home's catalog that cannot be written, met where the catalog's every write goes: the
// start ends saying in words what failed and what to do; the system's error goes to the log.
struct SeedFailureCase {
    const char* name;
    // The errno the writer reports, and below it a part of the English message expected for it.
    int error;
    const char* words;
};

// Found by GoogleTest through the struct's namespace; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const SeedFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ASeedThatCannotBeWritten : public ProgramHomeTest, public ::testing::WithParamInterface<SeedFailureCase> {};

TEST_P(ASeedThatCannotBeWritten, EndsTheStartSayingWhatToDoAndLogsTheSystemsError)
{
    const int error = GetParam().error;
    const LogCapture log;
    // Writes nothing and returns a failure that carries the path it was given, so no full or
    // read-only disk is needed.
    const JSONWorkspaceRepositoryStorage::FileWriter failing = [error](const QString& path, const QByteArray&,
                                                                       AtomicFileWritten*) {
        return std::optional<AtomicFileFailure>(AtomicFileFailure{error, path, QString::fromLocal8Bit(std::strerror(error))});
    };
    try {
        ProgramHome::seedSceneCatalog(workspace, seed, failing);
        // Without this, a call that returned normally would skip the handler and all its checks.
        ADD_FAILURE() << "seeded";
    } catch (const ProgramHome::CatalogNotWritten& refusal) {
        const std::string english = L10n::text(refusal.message(), AppLanguage::english).toStdString();
        EXPECT_THAT(english, HasSubstr("Sorvan cannot start: it "));
        EXPECT_THAT(english, HasSubstr("“" + QDir::toNativeSeparators(catalog).toStdString() + "”"));
        EXPECT_THAT(english, HasSubstr(GetParam().words));
        EXPECT_THAT(english, Not(HasSubstr(std::strerror(error)))) << "the system's words are the log's";
        EXPECT_EQ(refusal.what(), english);
    }
    EXPECT_FALSE(QFileInfo::exists(catalog));
    const QStringList lines = log.texts(lcWorkspaceRepository()).filter(QStringLiteral("event=catalogNotSeeded"));
    ASSERT_EQ(lines.size(), 1);
    // The space after %1 ends the number: 5 must not match a line with errno=50.
    EXPECT_TRUE(lines.front().contains(QStringLiteral("errno=%1 ").arg(error))) << lines.front().toStdString();
}

// The first three errors share one cause in words; EIO stands for an error without words of its
// own. The names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Causes, ASeedThatCannotBeWritten,
    ::testing::Values(
        SeedFailureCase{"NoSpace", ENOSPC,
                        "because the disk is full or can hold no more files. Free some space on that disk, or give "
                        "Sorvan another home"},
        SeedFailureCase{"OverQuota", EDQUOT, "because the disk is full or can hold no more files"},
        SeedFailureCase{"PastAFileSizeLimit", EFBIG, "because the disk is full or can hold no more files"},
        SeedFailureCase{"ReadOnlyDisk", EROFS, "because the disk is read-only. Give Sorvan a home on a disk it can write to"},
        SeedFailureCase{"NoPermission", EACCES, "it may not write its Scene catalog"},
        SeedFailureCase{"AnythingElse", EIO, "Make sure its folder exists and can be written"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
