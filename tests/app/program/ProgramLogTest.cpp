#include "GatedLogSink.h"

#include "app/program/ProgramLog.h"
#include "foundation/testing/TestDeadline.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <ostream>

namespace sorvan::test {
namespace {

// What the console shows of each level: the file holds every line. Sorvan's notices travel
// as Qt warnings; only a warning of another category (Qt's own) is one.
struct ConsoleCase {
    const char* name;
    QtMsgType type;
    const char* category;
    bool verbose;
    bool shown;
    const char* level;
};

void PrintTo(const ConsoleCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray consoleText(std::FILE* console)
{
    std::fflush(console);
    std::rewind(console);
    QByteArray text;
    char buffer[512];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, console))
        text.append(buffer, static_cast<qsizetype>(read));
    return text;
}

class ProgramLogConsole : public ::testing::TestWithParam<ConsoleCase> {
protected:
    QTemporaryDir home;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> console{std::tmpfile(), &std::fclose};
};

TEST_P(ProgramLogConsole, ShowsWarningsAndErrorsUnlessVerbose)
{
    const ConsoleCase& c = GetParam();
    ASSERT_TRUE(console);
    const QString path = ProgramLog::pathIn(home.path());
    {
        ProgramLog log(path, c.verbose, console.get());
        ASSERT_TRUE(log.writesFile());
        const QMessageLogContext context(nullptr, 0, nullptr, c.category);
        log.write(c.type, context, QStringLiteral("Drawer shown windows=3"));
    }
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Library/Logs/Sorvan/sorvan.log")));
    const QByteArray expected = QByteArray(" ") + c.level + " " + c.category + ": Drawer shown windows=3\n";
    EXPECT_TRUE(contents(path).contains(expected)) << contents(path).toStdString();
    EXPECT_EQ(consoleText(console.get()).contains("Drawer shown windows=3"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramLogConsole,
                         ::testing::Values(
                             ConsoleCase{"Debug", QtDebugMsg, "DrawerPanel", false, false, "debug"},
                             ConsoleCase{"Info", QtInfoMsg, "DrawerPanel", false, false, "info"},
                             ConsoleCase{"Notice", QtWarningMsg, "WorkspaceControl", false, false, "notice"},
                             ConsoleCase{"QtWarning", QtWarningMsg, "qt.qpa.fonts", false, true, "warning"},
                             ConsoleCase{"DefaultCategoryWarning", QtWarningMsg, "default", false, true, "warning"},
                             ConsoleCase{"Error", QtCriticalMsg, "LocationIcon", false, true, "error"},
                             ConsoleCase{"DebugWhenVerbose", QtDebugMsg, "DrawerPanel", true, true, "debug"},
                             ConsoleCase{"NoticeWhenVerbose", QtWarningMsg, "WorkspaceControl", true, true, "notice"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramLog, AppendsToTheFileOfEarlierRuns)
{
    QTemporaryDir home;
    const QString path = ProgramLog::pathIn(home.path());
    const QMessageLogContext context(nullptr, 0, nullptr, "Settings");
    ProgramLog(path, false, nullptr).write(QtInfoMsg, context, QStringLiteral("first"));
    ProgramLog(path, false, nullptr).write(QtInfoMsg, context, QStringLiteral("second"));
    const QByteArray text = contents(path);
    EXPECT_LT(text.indexOf("first"), text.indexOf("second"));
    EXPECT_NE(text.indexOf("first"), -1);
}

// A log that cannot be written is no reason to lose the lines: the console shows them all.
TEST(ProgramLog, WithoutItsFileTheConsoleShowsEveryLine)
{
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("Library")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
    blocker.close();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> console{std::tmpfile(), &std::fclose};
    ASSERT_TRUE(console);
    {
        ProgramLog log(ProgramLog::pathIn(home.path()), false, console.get());
        EXPECT_FALSE(log.writesFile());
        log.write(QtDebugMsg, QMessageLogContext(nullptr, 0, nullptr, "Settings"), QStringLiteral("kept"));
    }
    const QByteArray text = consoleText(console.get());
    EXPECT_TRUE(text.contains("cannot write the log")) << text.toStdString();
    EXPECT_TRUE(text.contains("Settings: kept")) << text.toStdString();
}

// The file's disk stops answering: a line logged meanwhile returns at once and reaches the
// console, and the close gives up within its bound, saying so there.
TEST(ProgramLog, AFileWhoseDiskHoldsHoldsUpNoOneAndTheCloseSaysSo)
{
    using namespace std::chrono_literals;
    QTemporaryDir home;
    const auto gate = std::make_shared<LogGate>(true);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> console{std::tmpfile(), &std::fclose};
    ASSERT_TRUE(console);
    ProgramLog log(ProgramLog::pathIn(home.path()), true, console.get(),
                   [&gate](std::unique_ptr<LogSink>) -> std::unique_ptr<LogSink> {
                       return std::make_unique<GatedLogSink>(gate);
                   });
    const QMessageLogContext context(nullptr, 0, nullptr, "DrawerPanel");
    std::future<void> logging = std::async(std::launch::async, [&] {
        for (int index = 0; index < 3; ++index)
            log.write(QtDebugMsg, context, QStringLiteral("Drawer opened %1").arg(index));
    });
    const bool returned = logging.wait_for(sorvan::testing::scaledDeadline(10s)) == std::future_status::ready;
    if (!returned)
        gate->release();
    ASSERT_TRUE(returned) << "logging waited on the file's disk";
    EXPECT_FALSE(log.close(100ms));
    gate->release();
    const QByteArray text = consoleText(console.get());
    EXPECT_TRUE(text.contains("DrawerPanel: Drawer opened 2\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(" error StatusItem: the log's last lines did not reach its file within 100 ms"))
        << text.toStdString();
}

} // namespace
} // namespace sorvan::test
