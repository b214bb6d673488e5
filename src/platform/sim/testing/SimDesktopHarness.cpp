#include "platform/sim/testing/SimDesktopHarness.h"

#include "platform/sim/testing/SimDesktopBuilder.h"

#include <stdexcept>

namespace sorvan::sim {

namespace {

double overlap(const WorkspaceRect& a, const WorkspaceRect& b)
{
    const std::optional<WorkspaceRect> common = a.intersection(b);
    return common ? common->width() * common->height() : 0;
}

} // namespace

SimDesktopHarness::SimDesktopHarness(SimDesktopSetup setup)
    : sim_(SimWindowSystem::over(SimDesktop::create(std::move(setup))))
{
}

SimDesktopSetup SimDesktopHarness::twoDisplaysWithMenuBar()
{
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
    return desktop().launchProcess(SimProcess{0, bundleIdentifier, bundleIdentifier.section(QLatin1Char('.'), -1),
                                              QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC)});
}

SimWindow SimDesktopHarness::openWindow(const SimProcess& app, const WorkspaceRect& frame)
{
    const SimDesktopSetup desktopNow = desktop().snapshot();
    const SimDisplay* best = nullptr;
    double bestArea = 0;
    for (const SimDisplay& display : desktopNow.displays) {
        const double area = overlap(display.frame, frame);
        if (area > bestArea) {
            best = &display;
            bestArea = area;
        }
    }
    if (!best || best->currentSpace == 0) {
        throw std::invalid_argument("openWindow: the frame lies on no display with a current Space");
    }
    SimWindow window;
    window.ownerPID = app.pid;
    window.bounds = frame;
    window.spaces = {best->currentSpace};
    window.title = app.name;
    return desktop().openWindow(window);
}

SimWindow SimDesktopHarness::openBrowserWindow(const SimProcess& fileManager, const QString& name,
                                               const WorkspaceRect& frame, SimFileManagerTarget target)
{
    SimProcess named = fileManager;
    named.name = name;
    const SimWindow window = openWindow(named, frame);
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
    desktop().setBlocking([&clock](std::chrono::nanoseconds duration) { clock.advanceTo(clock.elapsed() + duration); });
}

void SimDesktopTest::SetUp()
{
    harness_.emplace(SimDesktopHarness::twoDisplaysWithMenuBar());
    const SimDesktopSetup desktop = harness_->desktop().snapshot();
    ASSERT_EQ(desktop.displays.size(), 2u) << "fixture: two displays";
    ASSERT_EQ(desktop.displays[0].frame, (WorkspaceRect{{0, 0}, {1440, 900}})) << "fixture: primary display";
    ASSERT_EQ(desktop.displays[0].visibleFrame, (WorkspaceRect{{0, 25}, {1440, 875}})) << "fixture: menu bar";
    ASSERT_EQ(desktop.displays[1].frame.origin.x, 1440) << "fixture: second display to the right";
    ASSERT_EQ(desktop.displays[0].currentSpace, 1u);
    ASSERT_EQ(desktop.displays[1].currentSpace, 3u);
    ASSERT_TRUE(desktop.windows.empty());
}

} // namespace sorvan::sim
