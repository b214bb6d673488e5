// A home on a full disk: the start ends with one line that says what failed and what to do,
// and leaves the home as it found it (no lock file, no folders, no empty log of its own).
#include "ProgramFixture.h"
#include "SorvanProcess.h"

#include "app/program/ProgramHome.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/testing/FileSizeLimit.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using ::testing::HasSubstr;

// Everything under `folder`, folders included, as paths relative to it; "(none)" when there is
// no folder at all.
QStringList entriesUnder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("(none)")};
    QStringList entries;
    QDirIterator items(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (items.hasNext())
        entries.append(QDir(folder).relativeFilePath(items.next()));
    entries.sort();
    return entries;
}

// What the home holds before the start.
struct HomeCase {
    const char* name;
    std::function<void(const QString& home)> arrange;
};

void PrintTo(const HomeCase& c, std::ostream* os)
{
    *os << c.name;
}

const HomeCase homeCases[] = {
    HomeCase{"Missing", [](const QString&) {}},
    HomeCase{"Empty", [](const QString& home) { QDir().mkpath(home); }},
    // A home used before, its folders and lock file there (an older start's lock stays).
    HomeCase{"WithItsLockFile",
             [](const QString& home) {
                 const QString lock = ProgramHome::lockPath(home);
                 QDir().mkpath(QFileInfo(lock).absolutePath());
                 QFile file(lock);
                 file.open(QIODevice::WriteOnly);
             }},
};

std::string caseName(const ::testing::TestParamInfo<HomeCase>& info)
{
    return info.param.name;
}

class AStartOnAFullDisk : public ProgramFixture, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(AStartOnAFullDisk, SaysWhatToDoAndLeavesTheHomeAsFound)
{
    GetParam().arrange(homePath());
    const QStringList before = entriesUnder(homePath());
    const LogCapture log;
    program = std::make_unique<SorvanProgram>(defaultSetup(), runtime(), QStringList{QStringLiteral("sorvan")});
    try {
        // Nothing of a byte can be written, as on a full disk; made files and folders can.
        const testing::FileSizeLimit full(0);
        program->start();
        ADD_FAILURE() << "started";
    } catch (const ProgramHome::CatalogNotWritten& refusal) {
        EXPECT_THAT(L10n::text(refusal.message(), AppLanguage::english).toStdString(),
                    HasSubstr("because the disk is full or can hold no more files. Free some space on that disk"));
    }
    program.reset();
    loop.runUntilIdle();
    EXPECT_EQ(entriesUnder(homePath()), before);
    EXPECT_EQ(log.texts(lcWorkspaceRepository()).filter(QStringLiteral("event=catalogNotSeeded")).size(), 1);

    // Room again: the same home starts, and its lock holds it.
    start(defaultSetup());
    EXPECT_TRUE(QFileInfo::exists(ProgramHome::lockPath(homePath())));
    EXPECT_FALSE(contents(catalogPath()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Homes, AStartOnAFullDisk, ::testing::ValuesIn(homeCases), caseName);

// The program as a person starts it, on a disk where nothing can be written: its one line in
// the language in effect, and the home as it was, its log included.
class TheProgramOnAFullDisk : public ::testing::TestWithParam<HomeCase> {};

TEST_P(TheProgramOnAFullDisk, EndsWithOneLineAndLeavesTheHomeAsFound)
{
    QTemporaryDir folder;
    const QString home = folder.filePath(QStringLiteral("disk/home"));
    QDir().mkpath(folder.filePath(QStringLiteral("disk")));
    GetParam().arrange(home);
    const QStringList before = entriesUnder(home);

    const QString setupPath = SorvanProcess::defaultSetupWithHome(folder.path(), home);
    ASSERT_FALSE(setupPath.isEmpty());

    std::optional<SorvanProcess> program;
    {
        // The program inherits the limit; the test's own writes are free again after.
        const testing::FileSizeLimit full(0);
        program.emplace(std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"}, QStringList{}, setupPath);
    }
    const std::optional<int> status = program->waitForEnd();
    ASSERT_TRUE(status.has_value()) << program->tail().toStdString();
    EXPECT_EQ(*status, 1);
    QStringList said;
    for (const QString& line : program->lines()) {
        if (line.startsWith(QStringLiteral("sorvan: ")))
            said.append(line);
    }
    ASSERT_EQ(said.size(), 1) << program->tail().toStdString();
    // What to do is the first line a person reads; the log's lines, error numbers and all,
    // follow it.
    EXPECT_EQ(program->lines().front().toStdString(), said.front().toStdString()) << program->tail().toStdString();
    // The log's file cannot keep them on this disk: the console does.
    EXPECT_GT(program->lines().indexOf(QRegularExpression(QStringLiteral(".* event=catalogNotSeeded .*"))), 0)
        << program->tail().toStdString();
    EXPECT_THAT(said.front().toStdString(),
                HasSubstr("Sorvan cannot start: it cannot write its Scene catalog “"
                          + QDir::toNativeSeparators(home).toStdString()
                          + "/Library/Application Support/Sorvan/workspaces-v2.json” because the disk is full"));
    EXPECT_THAT(said.front().toStdString(), HasSubstr("Free some space on that disk"));
    EXPECT_EQ(entriesUnder(home), before);
}

INSTANTIATE_TEST_SUITE_P(Homes, TheProgramOnAFullDisk, ::testing::ValuesIn(homeCases), caseName);

} // namespace
} // namespace sorvan::test
