// The built program ended by a signal, as a terminal's Ctrl-C, a closed terminal or the
// system's shutdown end it: it ends as its Quit does, within the quit's bound, says why in its
// log, and leaves nothing that keeps the next start from its home.
#include "SorvanProcess.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// A quit waits up to 20 s for a live Scene to close; then the program still has to end.
constexpr std::chrono::milliseconds quitBound = 30s;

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

} // namespace
} // namespace sorvan::test
