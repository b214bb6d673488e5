/*
 * Gives tests a running simulated desktop with short helpers for applications, windows, Spaces and
 * time. The constructor checks the setup, creates the desktop and builds the facilities over it;
 * the helpers then act on that desktop, and a window is opened for a process launched earlier. The
 * test fixture creates a harness with two displays and confirms the layout before a test relies on
 * it.
 */
#include "platform/sim/testing/SimDesktopHarness.h"

#include "platform/sim/SimDesktopAllocation.h"
#include "platform/sim/SimSetupProblem.h"
#include "platform/sim/testing/SimDesktopBuilder.h"

#include <QStringList>

#include <stdexcept>

namespace sorvan::sim {

namespace {

// A desktop built in code is held to what a fixture file must satisfy.
SimDesktopSetup consistent(SimDesktopSetup setup)
{
    const std::vector<SimSetupProblem> problems = setupProblems(setup);
    if (!problems.empty()) {
        QStringList texts;
        for (const SimSetupProblem& problem : problems) {
            // The field and description are filled in by one call, so a percent marker inside the
            // field text is not taken for a placeholder.
            texts << QStringLiteral("windows[%1].%2: %3").arg(problem.window).arg(problem.field, problem.description);
        }
        // Thrown while the constructor's argument is being made, so no desktop is created from a
        // bad setup, and the message lists every problem at once.
        throw std::invalid_argument("inconsistent desktop: " + texts.join(QStringLiteral("; ")).toStdString());
    }
    return setup;
}

} // namespace

SimDesktopHarness::SimDesktopHarness(SimDesktopSetup setup)
    : sim_(SimWindowSystem::over(SimDesktop::create(consistent(std::move(setup)))))
{
}

SimDesktopSetup SimDesktopHarness::twoDisplaysWithMenuBar()
{
    // The first Space of each display is its current one, so Spaces 1 and 3 are on show. SetUp()
    // checks these values, so a change here needs one there.
    return SimDesktopBuilder()
        .display(1, {{0, 0}, {1440, 900}}, 25)
        .space(1)
        .space(2)
        .display(2, {{1440, 0}, {1920, 1080}})
        .space(3)
        .build();
}

SimProcess SimDesktopHarness::launchApp(const QString& bundleIdentifier)
{
    // The process goes in with pid 0; callers should carry on with the returned one, whose pid
    // openWindow() uses as the owner.
    return desktop().launchProcess(SimProcess{0, bundleIdentifier, bundleIdentifier.section(QLatin1Char('.'), -1),
                                              QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC)});
}

SimWindow SimDesktopHarness::openWindow(const SimProcess& app, const WorkspaceRect& frame)
{
    const std::optional<std::uint64_t> space =
        desktop().look([&](const SimDesktopState& state) { return currentSpaceUnder(state.desktop, frame); });
    if (!space) {
        throw std::invalid_argument("openWindow: the frame lies on no display with a current Space");
    }
    // The number is not set here; openBrowserWindow() takes it from the window the desktop
    // returns.
    SimWindow window;
    window.ownerPID = app.pid;
    window.bounds = frame;
    window.spaces = {*space};
    window.title = app.name;
    return desktop().openWindow(window);
}

SimWindow SimDesktopHarness::openBrowserWindow(const SimProcess& fileManager, const QString& name,
                                               const WorkspaceRect& frame, SimFileManagerTarget target)
{
    // openWindow() titles a window after the process name, so a renamed copy sets the title while
    // the running process keeps its own name.
    SimProcess named = fileManager;
    named.name = name;
    const SimWindow window = openWindow(named, frame);
    // The parameter hides the method of the same name, hence the explicit this.
    this->fileManager().addBrowserWindow(window.number, std::move(target));
    return window;
}

SimSpace SimDesktopHarness::addSpace(std::uint32_t display)
{
    return desktop().addSpace(display);
}

platform::AccessibilityElement SimDesktopHarness::windowElement(const SimWindow& window)
{
    platform::AccessibilityElement element = desktop().windowElement(window.number);
    if (!element) {
        throw std::invalid_argument("windowElement: the window is not open");
    }
    return element;
}

void SimDesktopHarness::passBlockedTimeOn(VirtualClock& clock)
{
    // Blocking moves the clock instead of waiting: at 2 s elapsed, a block of 500 ms advances it
    // to 2.5 s. The clock is captured by reference and must outlive its use by the desktop.
    desktop().setBlocking([&clock](std::chrono::nanoseconds duration) { clock.advanceTo(clock.elapsed() + duration); });
}

void SimDesktopHarness::useClock(VirtualClock& clock)
{
    // Sets only where the desktop reads time; passBlockedTimeOn() is what makes blocking advance
    // the clock. The same lifetime rule applies.
    desktop().setClock([&clock] { return clock.elapsed(); }, [&clock] { return clock.now(); });
}

void SimDesktopTest::SetUp()
{
    harness_.emplace(SimDesktopHarness::twoDisplaysWithMenuBar());
    const SimDesktopSetup desktop = harness_->desktop().snapshot();
    // A failed ASSERT returns from SetUp(), so this count has to be checked before the displays
    // are indexed.
    ASSERT_EQ(desktop.displays.size(), 2u) << "fixture: two displays";
    ASSERT_EQ(desktop.displays[0].frame, (WorkspaceRect{{0, 0}, {1440, 900}})) << "fixture: primary display";
    ASSERT_EQ(desktop.displays[0].visibleFrame, (WorkspaceRect{{0, 25}, {1440, 875}})) << "fixture: menu bar";
    ASSERT_EQ(desktop.displays[1].frame.origin.x, 1440) << "fixture: second display to the right";
    ASSERT_EQ(desktop.displays[0].currentSpace, 1u);
    ASSERT_EQ(desktop.displays[1].currentSpace, 3u);
    ASSERT_TRUE(desktop.windows.empty());
}

} // namespace sorvan::sim
