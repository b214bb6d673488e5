#include "WindowAccessTestSupport.h"

#include "localisation/testing/SimplifiedChineseEnvironment.h"

namespace sorvan::test {

const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

void WindowAccessTest::SetUp()
{
    SimDesktopTest::SetUp();
    sim().passBlockedTimeOn(loop.clock());
    clock = std::make_shared<RecordingClock>(loop.clock());
    access = WorkspaceWindowAccess::create(
        loop.executor(),
        WorkspaceWindowAccessEnvironment{sim().system().accessibility, sim().system().workspace,
                                         WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()),
                                                              sim().system()),
                                         clock, MainExecutor(loop.executor())});
}

void WindowAccessTest::TearDown()
{
    sim().desktop().setBlocking(nullptr);
}

WorkspaceApplication WindowAccessTest::applicationOf(const sim::SimProcess& process)
{
    return WorkspaceApplication{process.bundleIdentifier, process.name};
}

WorkspaceWindowID WindowAccessTest::issue(const sim::SimProcess& process, const sim::SimWindow& window)
{
    const platform::AccessibilityElement element = sim().windowElement(window);
    return on([&](WorkspaceWindowAccess& a) { return a.windowID(element, applicationOf(process), process.pid); });
}

void OneWindowTest::SetUp()
{
    WindowAccessTest::SetUp();
    app = sim().launchApp(QStringLiteral("com.example.notes"));
    window = sim().openWindow(app, {100, 120, 400, 300});
    id = issue(app, window);
    sim().desktop().resetCallCounts();
}

} // namespace sorvan::test
