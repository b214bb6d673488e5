// A home that cannot be made or written (a read-only disk, a full one, a folder that may not be written):
// the program ends before it writes anything, with one line that says why and what to do, not
// the log's and the folder's failures one after the other.
#include "SorvanProcess.h"

#include "app/program/ProgramHome.h"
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
#include <optional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using ::testing::HasSubstr;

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
        EXPECT_TRUE(program.lines().filter(QStringLiteral("errno=")).isEmpty()
                    || program.lines().indexOf(said.front()) < program.lines().indexOf(QRegularExpression(QStringLiteral(".*errno=.*"))))
            << "what to do is not the first line a person reads: " << program.tail().toStdString();
        EXPECT_THAT(said.front().toStdString(),
                    ::testing::AllOf(HasSubstr("Sorvan cannot start: it cannot make its home folder “"
                                               + QDir::toNativeSeparators(home).toStdString() + "”"),
                                     HasSubstr("Make sure the folder it goes in can be written")));
    });
    EXPECT_FALSE(QFileInfo::exists(home));
    ASSERT_TRUE(QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A home that is there but may not be written (a read-only disk, as the person meets it): the
// log has nowhere to go but the console, and still the first line says what to do; the log's
// own lines follow it. Checked without root's powers, which would write anyway.
TEST(AHomeThatMayNotBeWritten, SaysWhatToDoBeforeTheLogsLines)
{
    QTemporaryDir folder;
    const QString home = folder.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString setupPath = SorvanProcess::defaultSetupWithHome(folder.path(), home);
    ASSERT_FALSE(setupPath.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner));

    testing::runWithoutPrivileges([&] {
        SorvanProcess program({"QT_QPA_PLATFORM=offscreen"}, {}, setupPath);
        const std::optional<int> status = program.endWith(0);
        ASSERT_TRUE(status.has_value()) << program.tail().toStdString();
        EXPECT_EQ(*status, 1);
        const QStringList& lines = program.lines();
        const qsizetype sentence = lines.indexOf(
            QRegularExpression(QStringLiteral("sorvan: Sorvan cannot start: it may not make or open its lock file.*")));
        ASSERT_GE(sentence, 0) << program.tail().toStdString();
        const qsizetype logLine = lines.indexOf(QRegularExpression(QStringLiteral(".*(cannot write the log|errno=).*")));
        EXPECT_GT(logLine, sentence) << "the log's lines lost, or said first: " << program.tail().toStdString();
    });
    ASSERT_TRUE(QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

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
