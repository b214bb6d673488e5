// The built program ended by a signal, as a terminal's Ctrl-C, a closed terminal or the
// system's shutdown end it: it ends as its Quit does, within the quit's bound, says why in its
// log, and leaves nothing that keeps the next start from its home; a console nobody reads
// holds none of it up.
#include "SorvanProcess.h"

#include "foundation/QuitBounds.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The quit's bounds, and a moment for the process's own end.
constexpr std::chrono::milliseconds quitBound = quitBounds::total + 3s;

const std::vector<std::string> offscreen{"QT_QPA_PLATFORM=offscreen"};

const QRegularExpression launched(QStringLiteral("Status item configured"));

struct SignalCase {
    const char* name;
    int signal;
    const char* signalName;
    // Sent at the program's first log line, while it starts, rather than once it has started.
    bool whileStarting;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

class ASignal : public ::testing::TestWithParam<SignalCase> {
protected:
    // The folder the simulated home goes into, shared by both starts.
    QTemporaryDir dataHome;
};

TEST_P(ASignal, EndsTheProgramAsQuitDoesAndTheNextStartWorks)
{
    {
        SorvanProcess first(offscreen, {}, {}, dataHome.path());
        // The program's own first line (a timestamp first): its handlers are in place by then.
        const QRegularExpression moment =
            GetParam().whileStarting ? QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT")) : launched;
        ASSERT_FALSE(first.waitForLine(moment).isEmpty()) << first.tail().toStdString();
        const std::optional<int> status = first.endWith(GetParam().signal, quitBound);
        ASSERT_TRUE(status) << "still running past the quit's bound:\n" << first.tail().toStdString();
        EXPECT_EQ(*status, 0) << "ended by the signal itself, not by the quit:\n" << first.tail().toStdString();
        EXPECT_FALSE(first.waitForLine(QRegularExpression(QStringLiteral("event=quit reason=signal signal=")
                                                          + QLatin1String(GetParam().signalName) + u'$'))
                         .isEmpty())
            << first.tail().toStdString();
    }
    SorvanProcess next(offscreen, {}, {}, dataHome.path());
    EXPECT_FALSE(next.waitForLine(launched).isEmpty()) << "the next start on the same home:\n"
                                                       << next.tail().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ASignal,
    ::testing::Values(SignalCase{"TermWhileIdle", SIGTERM, "SIGTERM", false},
                      SignalCase{"TermWhileStarting", SIGTERM, "SIGTERM", true},
                      SignalCase{"InterruptWhileIdle", SIGINT, "SIGINT", false},
                      SignalCase{"HangUpWhileIdle", SIGHUP, "SIGHUP", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartSignalCase {
    const char* name;
    int signal;
    const char* signalName;
};

void PrintTo(const StartSignalCase& c, std::ostream* out)
{
    *out << c.name;
}

class ASignalAtTheStart : public ::testing::TestWithParam<StartSignalCase> {};

// Sent the moment the program can hear it, long before its event loop runs: it waits for the
// loop, and the program ends as its Quit does, saying why.
TEST_P(ASignalAtTheStart, EndsTheProgramInOrderSayingWhy)
{
    SorvanProcess program(offscreen);
    ASSERT_TRUE(program.waitUntil([&] { return program.catchesQuitSignals(); }))
        << "never caught the signals:\n" << program.tail().toStdString();
    const std::optional<int> status = program.endWith(GetParam().signal, quitBound);
    ASSERT_TRUE(status) << "still running past the quit's bound:\n" << program.tail().toStdString();
    EXPECT_EQ(*status, 0) << "ended by the signal itself, not by the quit:\n" << program.tail().toStdString();
    EXPECT_FALSE(program.waitForLine(QRegularExpression(QStringLiteral("event=quit reason=signal signal=")
                                                        + QLatin1String(GetParam().signalName) + u'$'),
                                     0, 0ms)
                     .isEmpty())
        << program.tail().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, ASignalAtTheStart,
                         ::testing::Values(StartSignalCase{"Term", SIGTERM, "SIGTERM"},
                                           StartSignalCase{"Interrupt", SIGINT, "SIGINT"},
                                           StartSignalCase{"HangUp", SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An X server that takes connections and never answers them: a program that connects to it
// waits in its application object's start, its Qt thread reading nothing.
class SilentXServer {
public:
    SilentXServer()
    {
        // The abstract socket the X library tries first for ":N", in no folder of the machine.
        for (int display = 4000 + static_cast<int>(::getpid() % 1000); display < 6000; display += 7) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (socket < 0)
                return;
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
            std::copy(name.begin(), name.end(), address.sun_path + 1);
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(socket, 4) == 0) {
                socket_ = socket;
                display_ = display;
                return;
            }
            ::close(socket);
        }
    }
    ~SilentXServer()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    SilentXServer(const SilentXServer&) = delete;
    SilentXServer& operator=(const SilentXServer&) = delete;

    bool listening() const { return socket_ >= 0; }
    std::string display() const { return ":" + std::to_string(display_); }

private:
    int socket_ = -1;
    int display_ = 0;
};

// The first signal waits in the pipe for an event loop that is not running yet (the Qt thread
// is held up in its start): a second one still ends the program at once, saying so.
TEST(ASecondSignal, EndsTheProgramAtOnceWhileTheFirstIsUnread)
{
    const SilentXServer server;
    ASSERT_TRUE(server.listening());
    SorvanProcess program({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server.display()});
    ASSERT_TRUE(program.waitUntil([&] { return program.catchesQuitSignals(); }))
        << "never caught the signals while it started:\n" << program.tail().toStdString();
    program.send(SIGTERM);
    const std::optional<int> status = program.endWith(SIGINT, 5s);
    ASSERT_TRUE(status) << "still running after the second signal:\n" << program.tail().toStdString();
    // Two signals pending at once may be handled in either order: the one handled second ends
    // the program, and says so.
    ASSERT_TRUE(*status == 128 + SIGINT || *status == 128 + SIGTERM) << *status << "\n" << program.tail().toStdString();
    const QString second = *status == 128 + SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
    EXPECT_FALSE(program.waitForLine(QRegularExpression(second + QStringLiteral(" while quitting: ending at once")), 0, 0ms)
                     .isEmpty())
        << program.tail().toStdString();
}

struct UnreadConsoleCase {
    const char* name;
    // Its reader went once the program has started, rather than being full all along.
    bool readerGone;
    std::vector<int> signals;
    // The exit statuses the case may end with: the quit's, or a signal's own.
    std::vector<int> statuses;
};

void PrintTo(const UnreadConsoleCase& c, std::ostream* out)
{
    *out << c.name;
}

// Its standard error a pipe nobody reads (a console piped to a program that stopped reading,
// a terminal paused), full before the program starts, every log line bound for it
// (--verbose): the start, the quit and a second signal's words wait on it no more than on a
// console that reads. Nor does a console whose reader went (piped to a program that ended, as
// `| head -c 3000`) end anything. Only the log's file says how far the program got.
class AConsoleNobodyReads : public ::testing::TestWithParam<UnreadConsoleCase> {};

TEST_P(AConsoleNobodyReads, HoldsUpNeitherTheStartNorTheQuit)
{
    SorvanProcess program(offscreen, {}, {}, {}, {}, !GetParam().readerGone);
    ASSERT_TRUE(program.waitForLineInTheLogFile(launched)) << "the start waited on the console";
    if (GetParam().readerGone)
        program.closeTheConsole();
    for (const int signal : GetParam().signals)
        program.send(signal);
    const std::optional<int> status = program.waitForEndUnread(quitBound);
    ASSERT_TRUE(status) << "still running past the quit's bound";
    EXPECT_NE(std::find(GetParam().statuses.begin(), GetParam().statuses.end(), *status), GetParam().statuses.end())
        << "ended with " << *status;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, AConsoleNobodyReads,
    ::testing::Values(UnreadConsoleCase{"OneSignalQuits", false, {SIGTERM}, {0}},
                      // Two pending at once may be handled in either order: the second ends it.
                      UnreadConsoleCase{"ASecondSignalEndsItAtOnce", false, {SIGTERM, SIGINT}, {128 + SIGINT, 128 + SIGTERM}},
                      UnreadConsoleCase{"OneSignalQuitsItsReaderGone", true, {SIGTERM}, {0}},
                      UnreadConsoleCase{"ASecondSignalEndsItAtOnceItsReaderGone", true, {SIGTERM, SIGINT},
                                        {128 + SIGINT, 128 + SIGTERM}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
