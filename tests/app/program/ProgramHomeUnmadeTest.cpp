// A home that cannot be made (a read-only disk, a full one, a folder that may not be written):
// the program ends before it writes anything, with one line that says why and what to do, not
// the log's and the folder's failures one after the other.
#include "SorvanProcess.h"

#include "app/program/ProgramHome.h"
#include "foundation/QuitBounds.h"
#include "foundation/testing/WithoutPrivileges.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Checked without root's powers, which would make the folder anyway.
TEST(AHomeThatCannotBeMade, EndsTheStartWithOneLineThatSaysWhatToDo)
{
    QTemporaryDir folder;
    const QString parent = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(parent));
    const QString home = QDir(parent).filePath(QStringLiteral("sim/home"));

    const QString setupPath = SorvanProcess::defaultSetupWithHome(folder.path(), home);
    ASSERT_FALSE(setupPath.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner));

    testing::runWithoutPrivileges([&] {
        SorvanProcess program({"QT_QPA_PLATFORM=offscreen"}, {}, setupPath);
        // Signal 0 only waits: the program ends on its own.
        const std::optional<int> status = program.endWith(0);
        ASSERT_TRUE(status.has_value()) << program.tail().toStdString();
        EXPECT_EQ(*status, 1);
        QStringList said;
        for (const QString& line : program.lines()) {
            if (line.startsWith(QStringLiteral("sorvan: ")))
                said.append(line);
        }
        ASSERT_EQ(said.size(), 1) << program.tail().toStdString();
        EXPECT_THAT(said.front().toStdString(),
                    ::testing::AllOf(HasSubstr("Sorvan cannot start: it cannot make its home folder “"
                                               + QDir::toNativeSeparators(home).toStdString() + "”"),
                                     HasSubstr("Make sure the folder it goes in can be written")));
    });
    EXPECT_FALSE(QFileInfo::exists(home));
    ASSERT_TRUE(QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A read-only home as a person meets it: one that cannot be made, or one that is there but may
// not be written (its log then has nowhere to go but the console). The first line read says
// what to do; the log's own lines, error numbers and all, follow it. Checked without root's
// powers, which would write anyway.
struct ReadOnlyCase {
    const char* name;
    // Under the test's folder: the folder made read-only, and the home.
    const char* locked;
    const char* home;
    const char* sentence;
    // A line of the log that must follow the sentence.
    const char* logLine;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os)
{
    *os << c.name;
}

const ReadOnlyCase readOnlyCases[] = {
    {"HomeCannotBeMade", "locked", "locked/sim/home", "it cannot make its home folder", "errno=13"},
    {"HomeMayNotBeWritten", "home", "home", "it may not make or open its lock file", "cannot write the log"},
};

class AStartOnAReadOnlyHome : public ::testing::TestWithParam<ReadOnlyCase> {
protected:
    void SetUp() override
    {
        home = folder.filePath(QString::fromUtf8(GetParam().home));
        locked = folder.filePath(QString::fromUtf8(GetParam().locked));
        ASSERT_TRUE(QDir().mkpath(locked));
        setupPath = SorvanProcess::defaultSetupWithHome(folder.path(), home);
        ASSERT_FALSE(setupPath.isEmpty());
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    }
    void TearDown() override
    {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir folder;
    QString home;
    QString locked;
    QString setupPath;
};

TEST_P(AStartOnAReadOnlyHome, SaysWhatToDoBeforeTheLogsLines)
{
    testing::runWithoutPrivileges([&] {
        SorvanProcess program({"QT_QPA_PLATFORM=offscreen"}, {}, setupPath);
        const std::optional<int> status = program.endWith(0);
        ASSERT_TRUE(status.has_value()) << program.tail().toStdString();
        EXPECT_EQ(*status, 1);
        const QStringList& lines = program.lines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_THAT(lines.front().toStdString(),
                    ::testing::AllOf(::testing::StartsWith("sorvan: Sorvan cannot start: "),
                                     HasSubstr(GetParam().sentence)))
            << program.tail().toStdString();
        const QString logLine = QRegularExpression::escape(QString::fromUtf8(GetParam().logLine));
        EXPECT_GT(lines.indexOf(QRegularExpression(QStringLiteral(".*%1.*").arg(logLine))), 0)
            << "the log's lines lost: " << program.tail().toStdString();
    });
}

// Its console a pipe nobody reads, full before the start: the refusal is held up by it no more
// than by a console that reads.
TEST_P(AStartOnAReadOnlyHome, EndsThoughNobodyReadsTheConsole)
{
    testing::runWithoutPrivileges([&] {
        SorvanProcess program({"QT_QPA_PLATFORM=offscreen"}, {}, setupPath, {}, {}, true);
        const std::optional<int> status =
            program.waitForEndUnread(quitBounds::logFlush + quitBounds::consoleFlush + 5s);
        ASSERT_TRUE(status.has_value()) << "the refused start waited on the console";
        EXPECT_EQ(*status, 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Homes, AStartOnAReadOnlyHome, ::testing::ValuesIn(readOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Why, in words: the system's error numbers stay in the log.
struct CauseCase {
    const char* name;
    int error;
    const char* words;
};

void PrintTo(const CauseCase& c, std::ostream* os)
{
    *os << c.name;
}

class AHomeFolderThatCannotBeMade : public ::testing::TestWithParam<CauseCase> {};

TEST_P(AHomeFolderThatCannotBeMade, SaysWhyAndWhatToDo)
{
    const QString home = QStringLiteral("/media/alice/sim/home");
    const ProgramHome::CannotMake refusal(home, GetParam().error);
    const std::string text = L10n::text(refusal.message(), AppLanguage::english).toStdString();
    EXPECT_THAT(text, HasSubstr("it cannot make its home folder “" + home.toStdString() + "”"));
    EXPECT_THAT(text, HasSubstr(GetParam().words));
    EXPECT_EQ(refusal.what(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, AHomeFolderThatCannotBeMade,
    ::testing::Values(
        CauseCase{"ReadOnlyDisk", EROFS, "because the disk is read-only. Give Sorvan a home on a disk it can write to"},
        CauseCase{"NoSpace", ENOSPC, "because the disk is full or can hold no more files. Free some space on that disk"},
        CauseCase{"NoPermission", EACCES, "Make sure the folder it goes in can be written"},
        CauseCase{"AFileOnTheWay", ENOTDIR, "Make sure the folder it goes in can be written"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
