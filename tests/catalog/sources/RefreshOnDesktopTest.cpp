#include "SourceTestSupport.h"

#include "catalog/sources/ApplicationLiveWindowSource.h"
#include "catalog/sources/SystemRunningApplicationSnapshotProvider.h"
#include "catalog/sources/WindowCatalogRefreshCoordinator.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/finder/CoreGraphicsWindowInventoryProvider.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "system/windows/WorkspaceWindowAccessingAdapter.h"

#include <algorithm>

namespace sorvan::test {
namespace {

// The application source over the simulated desktop's window control, window list and
// running applications, refreshed into a catalog.
class RefreshOnDesktop : public sim::SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        sim().passBlockedTimeOn(loop.clock());
        // A search for windows on other Spaces spends virtual time, so it ends within its budget.
        sim().desktop().setRemoteElementCost(std::chrono::milliseconds(10));
        const sim::SimProcess sorvan =
            sim().desktop().launchProcess({0, QStringLiteral("com.sorvan.app"), QStringLiteral("Sorvan"), at(0),
                                           platform::ApplicationActivationPolicy::regular});
        const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
        const auto access = WorkspaceWindowAccess::create(
            loop.executor(),
            WorkspaceWindowAccessEnvironment{
                sim().system().accessibility, sim().system().workspace,
                WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system()), clock,
                MainExecutor(loop.executor())});
        const auto source = std::make_shared<ApplicationLiveWindowSource>(ApplicationLiveWindowSource::Environment{
            std::make_shared<WorkspaceWindowAccessingAdapter>(access),
            std::make_shared<SystemRunningApplicationSnapshotProvider>(sim().system().workspace,
                                                                       MainExecutor(loop.executor())),
            std::make_shared<CoreGraphicsWindowInventoryProvider>(loop.executor(), sim().system().windowList),
            sorvan.pid,
            {QStringLiteral("com.sorvan.app")},
            clock});
        finder->reads = {{{}, LiveWindowSourceResult::enumeration({})}};
        coordinator.emplace(catalog, finder, source);
    }

    // The catalogued window with that window-server number.
    LiveWindow windowNumbered(std::uint32_t number)
    {
        const std::vector<WindowCatalogDisplayEntry> entries = loop.runTask(catalog->displayEntries());
        const auto entry = std::find_if(entries.begin(), entries.end(), [number](const WindowCatalogDisplayEntry& e) {
            return e.window.windowServerIdentity && e.window.windowServerIdentity->cgWindowID == number;
        });
        if (entry == entries.end())
            throw std::runtime_error("no window numbered " + std::to_string(number));
        return entry->window;
    }

    VirtualLoop loop;
    std::shared_ptr<WindowCatalog> catalog = std::make_shared<WindowCatalog>(
        loop.executor(), std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &loop.clock()));
    std::shared_ptr<FakeFinderSource> finder = std::make_shared<FakeFinderSource>();
    std::optional<WindowCatalogRefreshCoordinator> coordinator;
    QStringList reports;
};

TEST_F(RefreshOnDesktop, KeepsMinimisedWindowsAndWindowsOnOtherDesktopsCurrentAndListed)
{
    const sim::SimProcess editor = sim().launchApp(QStringLiteral("com.example.editor"));
    const sim::SimWindow front = sim().openWindow(editor, {100, 120, 400, 300});
    const sim::SimWindow minimised = sim().openWindow(editor, {200, 220, 400, 300});
    sim().desktop().setWindowMinimized(minimised.number, true);
    const sim::SimWindow elsewhere = sim().openWindow(editor, {300, 320, 400, 300});
    sim().desktop().setWindowSpaces(elsewhere.number, {2});
    sim().desktop().setWindowOnScreen(elsewhere.number, false);
    sim().desktop().updateWindow(elsewhere.number, [](sim::SimWindow& w) { w.accessibilityElementID = 5; });
    const sim::SimProcess finderApp = sim().launchApp(QStringLiteral("com.apple.finder"));
    const sim::SimWindow finderWindow = sim().openWindow(finderApp, {500, 120, 400, 300});

    loop.runTask(coordinator->refresh(std::nullopt, recordInto(reports)));

    EXPECT_EQ(reports.count(QStringLiteral("application partial")), 1) << "only the editor is read";
    EXPECT_EQ(loop.runTask(catalog->displayEntries()).size(), 3u) << "the file manager's windows are not the editor's";
    const LiveWindow shown = windowNumbered(front.number);
    EXPECT_EQ(shown.readState, LiveWindowReadState::current());
    EXPECT_EQ(shown.desktopMembership, LiveWindowDesktopMembership::verifiedCurrent());
    EXPECT_EQ(shown.capabilities.rawValue(), 0x0F);
    const LiveWindow docked = windowNumbered(minimised.number);
    EXPECT_EQ(docked.readState, LiveWindowReadState::current());
    EXPECT_EQ(docked.minimizedState, WindowBooleanState::value(true));
    EXPECT_TRUE(docked.listingEligibility.isEligible());
    const LiveWindow away = windowNumbered(elsewhere.number);
    EXPECT_EQ(away.readState, LiveWindowReadState::current());
    EXPECT_EQ(away.onScreenState, WindowBooleanState::value(false));
    EXPECT_EQ(away.desktopMembership,
              LiveWindowDesktopMembership::unknown(
                  text("WindowServer 未报告窗口当前可见；可能是最小化、隐藏、Stage Manager 或其他桌面")));
    EXPECT_TRUE(away.listingEligibility.isEligible());
    EXPECT_THROW(windowNumbered(finderWindow.number), std::runtime_error);

    sim().desktop().terminateProcess(editor.pid);
    loop.runTask(coordinator->refresh(std::nullopt, recordInto(reports)));
    EXPECT_TRUE(loop.runTask(catalog->displayEntries()).empty()) << "the editor quit";
}

} // namespace
} // namespace sorvan::test
