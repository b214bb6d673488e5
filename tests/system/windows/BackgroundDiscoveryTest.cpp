#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "platform/PrivateWindowServerFunctions.h"
#include "platform/sim/SimAccessibilityElement.h"

#include <functional>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
using Progress = WorkspaceWindowAccess::RemoteSearchProgress;
namespace AXErrorCode = platform::AXErrorCode;

// One application with a window on the current Space (known to the caller, remote element 1)
// and two on Space 2 that its window list leaves out, at remote elements 5 and 9: the
// identifiers in between name nothing.
struct DiscoveryScene {
    sim::SimProcess app;
    sim::SimWindow visible;
    sim::SimWindow first;
    sim::SimWindow second;
};

struct DiscoveryCase {
    const char* name;
    // Changes the scene and the actor before the call.
    std::function<void(sim::SimDesktopHarness&, DiscoveryScene&)> arrange;
    // The search entry before the call, its last attempt given as seconds before the call.
    std::optional<Progress> before;
    // How many cancellation checks pass before the task reads as cancelled.
    std::optional<int> cancelAfterChecks;
    std::vector<const char*> found;  // "first", "second", by the order found
    // The entry after the call (lastAttempt: seconds before the call); none: no entry.
    std::optional<Progress> after;
    QString lastLog;  // with {pid}, {first} and {second} for the numbers of the scene
};

void PrintTo(const DiscoveryCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<void(sim::SimDesktopHarness&, DiscoveryScene&)> costPerProbe(std::chrono::nanoseconds cost)
{
    return [cost](sim::SimDesktopHarness& sim, DiscoveryScene&) { sim.desktop().setRemoteElementCost(cost); };
}

class DiscoveryFixture : public WindowAccessTest {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        scene.app = sim().launchApp(QStringLiteral("com.example.notes"));
        scene.visible = sim().openWindow(scene.app, {100, 120, 400, 300});
        scene.first = openElsewhere(5);
        scene.second = openElsewhere(9);
        processKey = WorkspaceWindowID{applicationOf(scene.app), scene.app.pid, 0, scene.app.launchDate};
    }

    sim::SimWindow openElsewhere(std::uint64_t elementID)
    {
        sim::SimWindow window = sim().openWindow(scene.app, {200, 220, 400, 300});
        sim().desktop().setWindowSpaces(window.number, {2});
        sim().desktop().updateWindow(window.number, [&](sim::SimWindow& w) { w.accessibilityElementID = elementID; });
        return window;
    }

    std::uint32_t numberOf(const platform::AccessibilityElement& element)
    {
        std::uint32_t number = 0;
        EXPECT_EQ(dynamic_cast<const sim::SimAccessibilityElement&>(*element).windowNumber(number), AXErrorCode::success);
        return number;
    }

    // The windows of the scene not on the current Space: what discovery looks for.
    std::vector<platform::AccessibilityElement> knownElements()
    {
        std::vector<platform::AccessibilityElement> known;
        for (const sim::SimWindow& window : {scene.visible, scene.first, scene.second}) {
            // A window closed meanwhile is no longer there to be known.
            const auto open = sim().desktop().window(window.number);
            if (open && open->spaces.count(1) != 0) {
                known.push_back(sim().windowElement(window));
            }
        }
        return known;
    }

    DiscoveryScene scene;
    WorkspaceWindowID processKey;
};

class BackgroundDiscovery : public DiscoveryFixture, public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(BackgroundDiscovery, FindsWindowsOnOtherSpacesThroughRemoteElements)
{
    const DiscoveryCase& c = GetParam();
    if (c.arrange) {
        c.arrange(sim(), scene);
    }
    const double start = loop.clock().uptime();
    if (c.before) {
        on([&](WorkspaceWindowAccess& a) {
            a.setRemoteSearch(processKey, Progress{c.before->next, start - c.before->lastAttempt});
            return 0;
        });
    }
    WorkspaceWindowAccess::CancellationProbe cancelled;
    if (c.cancelAfterChecks) {
        cancelled = [checks = 0, limit = *c.cancelAfterChecks]() mutable { return ++checks > limit; };
    }
    // What the window list shows: the windows on the current Space.
    const std::vector<platform::AccessibilityElement> known = knownElements();
    LogCapture log;

    const auto found = on([&](WorkspaceWindowAccess& a) { return a.discoverBackgroundWindows(processKey, known, cancelled); });

    std::vector<std::uint32_t> expected;
    for (const char* which : c.found) {
        expected.push_back(QByteArray(which) == "first" ? scene.first.number : scene.second.number);
    }
    std::vector<std::uint32_t> numbers;
    for (const auto& element : found) {
        numbers.push_back(numberOf(element));
    }
    EXPECT_EQ(numbers, expected);
    std::optional<Progress> after = on([&](WorkspaceWindowAccess& a) { return a.remoteSearch(processKey); });
    if (after) {
        after->lastAttempt = start - after->lastAttempt;
    }
    EXPECT_EQ(after, c.after);
    const QStringList lines = log.texts(lcWorkspaceControl());
    const QString expectedLog = QString(c.lastLog)
                                    .replace(QStringLiteral("{pid}"), QString::number(scene.app.pid))
                                    .replace(QStringLiteral("{first}"), QString::number(scene.first.number))
                                    .replace(QStringLiteral("{second}"), QString::number(scene.second.number));
    EXPECT_EQ(lines.isEmpty() ? QString() : lines.last(), expectedLog);
}


INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundDiscovery,
    ::testing::Values(
        DiscoveryCase{"AllMatched", nullptr, std::nullopt, std::nullopt, {"first", "second"}, Progress{10, 0},
                      QStringLiteral("background discovery pid={pid} found=2 remaining=[] next=10 rawAXErrors=[-25202: 7]")},
        DiscoveryCase{"NoCandidateWhenEveryWindowIsOnTheCurrentSpace",
                      [](sim::SimDesktopHarness& sim, DiscoveryScene& s) {
                          sim.desktop().setWindowSpaces(s.first.number, {1});
                          sim.desktop().setWindowSpaces(s.second.number, {1});
                      },
                      Progress{4, 1.0}, std::nullopt, {}, std::nullopt, QString()},
        DiscoveryCase{"NoCandidateOffLayerZeroOrWithoutSpace",
                      [](sim::SimDesktopHarness& sim, DiscoveryScene& s) {
                          sim.desktop().updateWindow(s.first.number, [](sim::SimWindow& w) { w.layer = 3; });
                          sim.desktop().setWindowSpaces(s.second.number, {});
                      },
                      Progress{4, 5.0}, std::nullopt, {}, std::nullopt, QString()},
        DiscoveryCase{"ThrottledWithinTwoSeconds", nullptr, Progress{4, 1.5}, std::nullopt, {}, Progress{4, 1.5},
                      QString()},
        DiscoveryCase{"ResumesAtTheSavedIdentifierAfterTwoSeconds", costPerProbe(60ms), Progress{6, 2.0}, std::nullopt,
                      {"second"}, Progress{11, 0},
                      QStringLiteral("background discovery pid={pid} found=1 remaining=[{first}] next=11 "
                                     "rawAXErrors=[-25202: 4]")},
        DiscoveryCase{"BudgetUsedUp", costPerProbe(60ms), std::nullopt, std::nullopt, {}, Progress{5, 0},
                      QStringLiteral("background discovery pid={pid} found=0 remaining=[{first}, {second}] next=5 rawAXErrors=[-25202: 4]")},
        // The simulated probes cost their default time: a window that can never be found (its
        // application dropped its element) ends the search at the budget, under virtual time too.
        DiscoveryCase{"AWithdrawnWindowEndsTheSearchAtTheBudget",
                      [](sim::SimDesktopHarness& sim, DiscoveryScene& s) {
                          sim.desktop().withdrawWindowElement(s.first.number);
                      },
                      std::nullopt, std::nullopt, {"second"}, Progress{2500, 0},
                      QStringLiteral("background discovery pid={pid} found=1 remaining=[{first}] next=2500 "
                                     "rawAXErrors=[-25202: 2498]")},
        DiscoveryCase{"Cancelled", nullptr, std::nullopt, 3, {}, Progress{3, 0},
                      QStringLiteral("background discovery pid={pid} found=0 remaining=[{first}, {second}] next=3 rawAXErrors=[-25202: 2]")},
        DiscoveryCase{"TwoElementsForOneNumber",
                      [](sim::SimDesktopHarness& sim, DiscoveryScene& s) {
                          sim.desktop().answerGetWindow(s.second.number, {AXErrorCode::success, s.first.number});
                          sim.desktop().setRemoteElementCost(10ms);
                      },
                      std::nullopt, std::nullopt, {"first"}, Progress{25, 0},
                      QStringLiteral("background discovery pid={pid} found=1 remaining=[{second}] next=25 rawAXErrors=[-25202: 22]")},
        DiscoveryCase{"RoleReadFailuresAreTallied",
                      [](sim::SimDesktopHarness& sim, DiscoveryScene& s) {
                          sim::SimElementScript busy;
                          busy.readErrors[platform::AXAttribute::role] = AXErrorCode::cannotComplete;
                          sim.desktop().scriptWindowElement(s.first.number, busy);
                          sim::SimElementScript silent;
                          silent.readAnswers[platform::AXAttribute::role] = std::nullopt;
                          sim.desktop().scriptWindowElement(s.second.number, silent);
                          sim.desktop().setRemoteElementCost(20ms);
                      },
                      std::nullopt, std::nullopt, {}, Progress{13, 0},
                      QStringLiteral("background discovery pid={pid} found=0 remaining=[{first}, {second}] next=13 "
                                     "rawAXErrors=[-25204: 1, -25202: 10, 0: 1]")},
        DiscoveryCase{"NoWindowList",
                      [](sim::SimDesktopHarness& sim, DiscoveryScene&) {
                          sim.desktop().answerWindowList(sim::SimRawAnswer::null());
                      },
                      Progress{4, 5.0}, std::nullopt, {}, Progress{4, 5.0},
                      QStringLiteral("background discovery pid={pid} CGWindowListCopyWindowInfo returned nil")}),
    CaseName());

// A window found once is found again at its element, without a search: the search goes on
// past the elements it found, and would never meet them again.
struct AgainCase {
    const char* name;
    std::chrono::milliseconds later;  // after the first call, which found both windows
    // Changes the scene between the calls.
    std::function<void(sim::SimDesktopHarness&, DiscoveryScene&)> between;
    std::vector<const char*> found;  // by the order found
    int remoteElementsMade;          // by the second call
};

void PrintTo(const AgainCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackgroundDiscoveryAgain : public DiscoveryFixture, public ::testing::WithParamInterface<AgainCase> {};

TEST_P(BackgroundDiscoveryAgain, FindsAWindowFoundBeforeWithoutSearching)
{
    const AgainCase& c = GetParam();
    const auto discover = [&] {
        const std::vector<platform::AccessibilityElement> known = knownElements();
        const auto found = on([&](WorkspaceWindowAccess& a) { return a.discoverBackgroundWindows(processKey, known); });
        std::vector<std::uint32_t> numbers;
        for (const auto& element : found) {
            numbers.push_back(numberOf(element));
        }
        return numbers;
    };
    ASSERT_EQ(discover(), (std::vector<std::uint32_t>{scene.first.number, scene.second.number}));
    loop.runFor(c.later);
    if (c.between) {
        c.between(sim(), scene);
    }
    const int made = sim().desktop().callCount(platform::PrivateWindowServerFunctions::createWithRemoteTokenName);

    std::vector<std::uint32_t> expected;
    for (const char* which : c.found) {
        expected.push_back(QByteArray(which) == "first" ? scene.first.number : scene.second.number);
    }
    EXPECT_EQ(discover(), expected);
    EXPECT_EQ(sim().desktop().callCount(platform::PrivateWindowServerFunctions::createWithRemoteTokenName) - made,
              c.remoteElementsMade);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundDiscoveryAgain,
    ::testing::Values(
        AgainCase{"AfterTheSearchesPause", 2500ms, nullptr, {"first", "second"}, 2},
        AgainCase{"WithinTheSearchesPause", 500ms, nullptr, {"first", "second"}, 2},
        // Back on the current Space, the window list has it; only the other one is asked for.
        AgainCase{"OneBackOnTheCurrentSpace", 2500ms,
                  [](sim::SimDesktopHarness& sim, DiscoveryScene& s) {
                      sim.desktop().setWindowSpaces(s.first.number, {1});
                  },
                  {"second"}, 1},
        // Its element no longer stands for it: forgotten, and searched for from where the last
        // search stopped, which is past it.
        AgainCase{"ItsElementWithdrawn", 2500ms,
                  [](sim::SimDesktopHarness& sim, DiscoveryScene& s) {
                      sim.desktop().withdrawWindowElement(s.first.number);
                      sim.desktop().setRemoteElementCost(60ms);
                  },
                  {"second"}, 7}),
    CaseName());

// The elements of windows found once are remembered only while the window server lists the
// windows: a closed window, or one of a process gone, is forgotten, so that they do not pile up.
struct ForgetCase {
    const char* name;
    std::function<void(sim::SimDesktopHarness&, DiscoveryScene&)> between;
    std::size_t remembered;  // after the second call
};

void PrintTo(const ForgetCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackgroundDiscoveryForgets : public DiscoveryFixture, public ::testing::WithParamInterface<ForgetCase> {};

TEST_P(BackgroundDiscoveryForgets, TheElementsOfWindowsNoLongerListed)
{
    const auto discover = [&] {
        const std::vector<platform::AccessibilityElement> known = knownElements();
        return on([&](WorkspaceWindowAccess& a) { return a.discoverBackgroundWindows(processKey, known).size(); });
    };
    const auto remembered = [&] { return on([](WorkspaceWindowAccess& a) { return a.rememberedRemoteElements(); }); };
    ASSERT_EQ(discover(), 2u);
    ASSERT_EQ(remembered(), 2u);
    GetParam().between(sim(), scene);
    loop.runFor(2500ms);

    discover();
    EXPECT_EQ(remembered(), GetParam().remembered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundDiscoveryForgets,
    ::testing::Values(
        ForgetCase{"OneClosed", [](sim::SimDesktopHarness& sim, DiscoveryScene& s) { sim.desktop().closeWindow(s.first.number); },
                   1},
        ForgetCase{"BothClosed",
                   [](sim::SimDesktopHarness& sim, DiscoveryScene& s) {
                       sim.desktop().closeWindow(s.first.number);
                       sim.desktop().closeWindow(s.second.number);
                   },
                   0},
        ForgetCase{"TheProcessGone",
                   [](sim::SimDesktopHarness& sim, DiscoveryScene& s) { sim.desktop().terminateProcess(s.app.pid); }, 0},
        // Still listed, on the current Space now: kept, for when it goes back to another Space.
        ForgetCase{"OneBackOnTheCurrentSpace",
                   [](sim::SimDesktopHarness& sim, DiscoveryScene& s) { sim.desktop().setWindowSpaces(s.first.number, {1}); },
                   2}),
    CaseName());

class BackgroundDiscoveryWithoutRemoteElements : public WindowAccessTest {};

TEST_F(BackgroundDiscoveryWithoutRemoteElements, LogsTheLoadErrorAndLeavesTheSearchAlone)
{
    sim().loader().removeSymbol(platform::PrivateWindowServerFunctions::createWithRemoteTokenName,
                                QStringLiteral("symbol not found"));
    WorkspaceWindowAccessEnvironment environment = access->environment();
    environment.spaceAccess = WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system());
    access = WorkspaceWindowAccess::create(loop.executor(), environment);
    const auto loadError =
        environment.spaceAccess.native->errors.at(platform::PrivateWindowServerFunctions::createWithRemoteTokenName);

    const sim::SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const sim::SimWindow away = sim().openWindow(app, {200, 220, 400, 300});
    sim().desktop().setWindowSpaces(away.number, {2});
    const WorkspaceWindowID processKey{applicationOf(app), app.pid, 0, app.launchDate};
    const Progress saved{4, 900.0};
    on([&](WorkspaceWindowAccess& a) {
        a.setRemoteSearch(processKey, saved);
        return 0;
    });
    LogCapture log;

    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) { return a.discoverBackgroundWindows(processKey, {}); }).empty());
    EXPECT_EQ(log.texts(lcWorkspaceControl()),
              QStringList{QStringLiteral("background discovery pid=%1 %2").arg(app.pid).arg(loadError)});
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.remoteSearch(processKey); }), saved);
}

} // namespace
} // namespace sorvan::test
