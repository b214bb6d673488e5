#include "GatedLogSink.h"

#include "app/program/LogWriter.h"
#include "app/program/ProgramLog.h"
#include "foundation/Log.h"
#include "foundation/testing/TestDeadline.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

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

// A console nobody reads: a pipe whose reader stopped, as a console piped to a program that
// stopped reading, or a terminal paused. No thread that logs waits on it, whether its line is
// for the console or for the file alone, nor does the end of the start, nor the close; once it
// is read again, it gets what it was given, in order: the start's words ahead of the lines held
// for them, or after the lines already given.
struct UnreadConsoleCase {
    const char* name;
    ProgramLog::ConsoleAtStart consoleAtStart;
    bool wordsFirst;
};

void PrintTo(const UnreadConsoleCase& c, std::ostream* os)
{
    *os << c.name;
}

class ALogsConsoleNobodyReads : public ::testing::TestWithParam<UnreadConsoleCase> {};

TEST_P(ALogsConsoleNobodyReads, HoldsUpNoOne)
{
    using namespace std::chrono_literals;
    QTemporaryDir home;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ASSERT_GT(::fcntl(ends[0], F_SETPIPE_SZ, 4096), 0);
    std::FILE* console = ::fdopen(ends[1], "w");
    ASSERT_TRUE(console);
    const QString path = ProgramLog::pathIn(home.path());
    auto log = std::make_unique<ProgramLog>(path, false, console, LogSinkWrapper{}, GetParam().consoleAtStart);
    // Qt's warnings reach the console; Sorvan's notices the file alone. Far more than the pipe
    // holds.
    const QMessageLogContext shown(nullptr, 0, nullptr, "qt.qpa.fonts");
    const QMessageLogContext fileOnly(nullptr, 0, nullptr, "DrawerPanel");
    constexpr int lines = 100;
    const QString filler(200, u'x');
    std::future<void> consoleLines = std::async(std::launch::async, [&] {
        for (int index = 0; index < lines; ++index)
            log->write(QtWarningMsg, shown, QStringLiteral("line %1 %2").arg(index).arg(filler));
    });
    const auto returned = [](std::future<void>& work) {
        return work.wait_for(sorvan::testing::scaledDeadline(10s)) == std::future_status::ready;
    };
    EXPECT_TRUE(returned(consoleLines)) << "a thread waited on the console";
    std::future<void> startEnded =
        std::async(std::launch::async, [&] { log->endStart("sorvan: the start's words\n"); });
    EXPECT_TRUE(returned(startEnded)) << "the end of the start waited on the console";
    std::future<void> fileLine = std::async(std::launch::async, [&] {
        log->write(QtWarningMsg, fileOnly, QStringLiteral("Drawer opened"));
    });
    EXPECT_TRUE(returned(fileLine)) << "a line for the file waited on the console";
    std::future<void> closing = std::async(std::launch::async, [&] { log->close(100ms); });
    EXPECT_TRUE(returned(closing)) << "the close waited on the console";

    // The console read again, to its end: whatever waited on it goes on.
    std::future<QByteArray> reading = std::async(std::launch::async, [reader = ends[0]] {
        QByteArray text;
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(reader, buffer, sizeof buffer);
            if (count > 0)
                text.append(buffer, count);
            else if (count == 0 || errno != EINTR)
                return text;
        }
    });
    consoleLines.wait();
    startEnded.wait();
    fileLine.wait();
    closing.wait();
    log.reset();
    std::fclose(console);
    ASSERT_EQ(reading.wait_for(sorvan::testing::scaledDeadline(10s)), std::future_status::ready)
        << "the console's writing never ended";
    const QByteArray text = reading.get();
    ::close(ends[0]);
    EXPECT_LT(text.indexOf("line 0 "), text.indexOf(QByteArray("line ") + QByteArray::number(lines - 1) + ' '));
    EXPECT_NE(text.indexOf("line 0 "), -1) << text.left(400).toStdString();
    EXPECT_FALSE(text.contains("Drawer opened"));
    const qsizetype words = text.indexOf("sorvan: the start's words\n");
    ASSERT_NE(words, -1) << text.right(400).toStdString();
    if (GetParam().wordsFirst)
        EXPECT_EQ(words, 0) << text.left(400).toStdString();
    else
        EXPECT_GT(words, text.indexOf(QByteArray("line ") + QByteArray::number(lines - 1) + ' '));
    const QByteArray file = contents(path);
    EXPECT_TRUE(file.contains("notice DrawerPanel: Drawer opened\n")) << file.right(400).toStdString();
    EXPECT_TRUE(file.contains("line 99 ")) << file.right(400).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ALogsConsoleNobodyReads,
    ::testing::Values(UnreadConsoleCase{"AtOnce", ProgramLog::ConsoleAtStart::atOnce, false},
                      UnreadConsoleCase{"HeldUntilTheStartEnds", ProgramLog::ConsoleAtStart::held, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A console whose reader went (standard error piped to a program that ended, as `| head -c
// 3000`): the process that logs to it goes on, and its file keeps every line.
TEST(ALogsConsoleWhoseReaderWent, EndsNothingAndTheFileKeepsItsLines)
{
    QTemporaryDir home;
    const QString path = ProgramLog::pathIn(home.path());
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    std::FILE* console = ::fdopen(ends[1], "w");
    ASSERT_TRUE(console);
    constexpr int lines = 20;
    // The process is a copy of this one, at this very point: it writes where this one reads.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ProgramLog log(path, true, console);
            const QMessageLogContext shown(nullptr, 0, nullptr, "qt.qpa.fonts");
            for (int index = 0; index < lines; ++index)
                log.write(QtWarningMsg, shown, QStringLiteral("line %1").arg(index));
            std::_Exit(log.close(LogWriter::closeBound) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    std::fclose(console);
    const QByteArray file = contents(path);
    for (int index = 0; index < lines; ++index)
        EXPECT_TRUE(file.contains(" warning qt.qpa.fonts: line " + QByteArray::number(index) + '\n'))
            << index << "\n" << file.toStdString();
}

// The process ends once a fault is said: its line, last in the file, and the lines before it
// still on their way, are in the file by then, and on a console that held them while the
// program started. A warning or an error the environment makes fatal is one too, and says so.
struct FaultCase {
    const char* name;
    // Set before the log is made: "NAME=value", or none.
    const char* environment;
    void (*fault)();
    const char* line;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class AFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AFault, ReachesTheFileLastWithTheLinesBeforeIt)
{
    QTemporaryDir home;
    const QString path = ProgramLog::pathIn(home.path());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> console{std::tmpfile(), &std::fclose};
    ASSERT_TRUE(console);
    // The fault's process is a copy of this one, at this very point: it writes where this one
    // reads (a process started anew would make a home of its own).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (GetParam().environment) {
                const QByteArray setting(GetParam().environment);
                const qsizetype equals = setting.indexOf('=');
                qputenv(setting.left(equals).constData(), setting.mid(equals + 1));
            }
            ProgramLog log(path, false, console.get(), {}, ProgramLog::ConsoleAtStart::held);
            log.install();
            qWarning("the line before the fault");
            GetParam().fault();
            // Qt ends the process on a warning made fatal; one whose Qt read the environment
            // before the test set it (an earlier test of this process) ends here the same way.
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    GTEST_FLAG_SET(death_test_style, style);
    const QByteArray file = contents(path);
    EXPECT_TRUE(file.contains(" warning default: the line before the fault\n")) << file.toStdString();
    EXPECT_TRUE(file.endsWith(GetParam().line)) << file.toStdString();
    const QByteArray shown = consoleText(console.get());
    EXPECT_LT(shown.indexOf(" warning default: the line before the fault\n"), shown.indexOf(GetParam().line));
    EXPECT_NE(shown.indexOf(" warning default: the line before the fault\n"), -1) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AFault,
    ::testing::Values(
        FaultCase{"QtFatal", nullptr, [] { qFatal("the fault's own line"); }, " fault default: the fault's own line\n"},
        FaultCase{"AnExceptionNoOneCaught", nullptr,
                  [] {
                      try {
                          throw std::runtime_error("the fault's own line");
                      } catch (...) {
                          std::terminate();
                      }
                  },
                  " fault StatusItem: the program ended on a fault it did not handle: the fault's own line\n"},
        // The second warning: the line before the fault was the first.
        FaultCase{"AWarningMadeFatal", "QT_FATAL_WARNINGS=2", [] { qWarning("the fault's own line"); },
                  " fault default: the fault's own line (ends the program: a warning made fatal by "
                  "QT_FATAL_WARNINGS)\n"},
        FaultCase{"ANoticeMadeFatal", "QT_FATAL_WARNINGS=2",
                  [] { logNotice(lcWorkspaceControl(), "the fault's own line"); },
                  " fault WorkspaceControl: the fault's own line (ends the program: a notice made fatal by "
                  "QT_FATAL_WARNINGS)\n"},
        // Errors count apart from warnings.
        FaultCase{"AnErrorMadeFatal", "QT_FATAL_CRITICALS=1", [] { qCritical("the fault's own line"); },
                  " fault default: the fault's own line (ends the program: an error made fatal by "
                  "QT_FATAL_CRITICALS)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
