/*
 * Refreshes a window catalog from a simulated desktop and checks the entries it then holds, first
 * with an editor and a file manager running and again after the editor has quit. The fixture
 * builds one source for the file manager and one for the applications, and joins them to the
 * catalog through the coordinator. Data goes from the simulated system through the sources into
 * the catalog, which the test reads back by window number. Everything shares one virtual loop and
 * its clock, so tasks go forward when the test runs them. Windows must be arranged before the
 * refresh that is meant to see them.
 */
#include "SourceTestSupport.h"

#include "catalog/sources/ApplicationLiveWindowSource.h"
#include "catalog/sources/FinderLiveWindowSource.h"
#include "catalog/sources/SystemRunningApplicationSnapshotProvider.h"
#include "catalog/sources/WindowCatalogRefreshCoordinator.h"
#include "foundation/VirtualLoop.h"
#include "platform/PreferredLanguages.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/finder/CoreGraphicsWindowInventoryProvider.h"
#include "system/finder/FinderScriptingBridgeEnumerator.h"
#include "system/finder/RunningFinderProcessResolver.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "system/windows/WorkspaceWindowAccessingAdapter.h"

#include <algorithm>

namespace sorvan::test {
namespace {

// Both sources over the simulated desktop, as the composition root makes them, refreshed into
// a catalog.
class RefreshOnDesktop : public sim::SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        // Blocked time in the simulation goes on the loop's clock, which the sources are given
        // too, so the cost set below counts against the time they measure.
        sim().passBlockedTimeOn(loop.clock());
        // A search for windows on other Spaces spends virtual time, so it ends within its budget.
        sim().desktop().setRemoteElementCost(std::chrono::milliseconds(10));
        // Launched as a process of its own so that the application source can be given a real pid,
        // along with the same bundle identifier, for the app itself.
        const sim::SimProcess sorvan =
            sim().desktop().launchProcess({0, QStringLiteral("com.sorvan.app"), QStringLiteral("Sorvan"), at(0),
                                           platform::ApplicationActivationPolicy::regular});
        // An aliasing pointer with an empty owner: it points at the loop's clock but does not keep
        // it alive or delete it. The loop must therefore outlive everything that holds this
        // pointer.
        const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
        const MainExecutor mainActor(loop.executor());
        const WorkspaceSpaceAccess spaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system());
        const auto access = WorkspaceWindowAccess::create(
            loop.executor(),
            WorkspaceWindowAccessEnvironment{sim().system().accessibility, sim().system().workspace, spaceAccess, clock,
                                             mainActor});
        // One provider serves both sources, so they ask the same simulated window list.
        const auto inventory =
            std::make_shared<CoreGraphicsWindowInventoryProvider>(loop.executor(), sim().system().windowList);
        const auto applicationSource =
            std::make_shared<ApplicationLiveWindowSource>(ApplicationLiveWindowSource::Environment{
                std::make_shared<WorkspaceWindowAccessingAdapter>(access),
                std::make_shared<SystemRunningApplicationSnapshotProvider>(sim().system().workspace, mainActor),
                inventory,
                sorvan.pid,
                {QStringLiteral("com.sorvan.app")},
                clock});
        // The preferred language is fixed to English, so the names do not depend on the machine
        // that runs the test.
        const auto names = std::make_shared<FinderVirtualLocationNames>(
            sim().system().bundles, sim().system().defaultsSuites,
            std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("en")}));
        // The factory call gives a callable, which is called at once; the source gets the
        // enumerator and not the factory.
        const auto finderSource = std::make_shared<FinderLiveWindowSource>(FinderLiveWindowSource::Environment{
            FinderScriptingBridgeEnumerator::factory(loop.executor(), sim().system(), mainActor, names)(), inventory,
            std::make_shared<RunningFinderProcessResolver>(RunningFinderProcessResolver::defaultFinderBundleIdentifier,
                                                           sim().system().workspace, mainActor),
            defaultFinderVisibilityReader(spaceAccess, sim().system().workspace, clock), FinderCGWindowMapper(),
            sim().system().workspace, clock});
        // The coordinator writes into the same catalog object that the test reads. It is made here
        // because its sources need the simulated system, which is used only after the base set-up.
        coordinator.emplace(loop.executor(), catalog, finderSource, applicationSource);
    }

    // The catalogued window with that window-server number.
    LiveWindow windowNumbered(std::uint32_t number)
    {
        const std::vector<WindowCatalogDisplayEntry> entries = loop.runTask(catalog->displayEntries());
        // The identity is tested before it is read, so entries without a window-server number are
        // passed over.
        const auto entry = std::find_if(entries.begin(), entries.end(), [number](const WindowCatalogDisplayEntry& e) {
            return e.window.windowServerIdentity && e.window.windowServerIdentity->cgWindowID == number;
        });
        // A fatal gtest assertion needs a function that returns void, so a missing window is
        // reported by throwing, which fails the test with the number in the message.
        if (entry == entries.end())
            throw std::runtime_error("no window numbered " + std::to_string(number));
        // Returned by value, since the entries it was found in end with this function.
        return entry->window;
    }

    // Declared first because the catalog's initialiser uses its executor and clock. Members are
    // destroyed in reverse order, so the loop also goes last, after the coordinator and the
    // catalog that point into it.
    VirtualLoop loop;
    std::shared_ptr<WindowCatalog> catalog = std::make_shared<WindowCatalog>(
        loop.executor(), std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &loop.clock()));
    std::optional<WindowCatalogRefreshCoordinator> coordinator;
    // Grows over successive refreshes, so a count of one holds only for checks made before the
    // next refresh.
    QStringList reports;
};

TEST_F(RefreshOnDesktop, ListsEveryWindowOfTheFileManagerAndTheApplications)
{
    const sim::SimProcess editor = sim().launchApp(QStringLiteral("com.example.editor"));
    const sim::SimWindow front = sim().openWindow(editor, {100, 120, 400, 300});
    const sim::SimWindow minimised = sim().openWindow(editor, {200, 220, 400, 300});
    sim().desktop().setWindowMinimized(minimised.number, true);
    const sim::SimWindow elsewhere = sim().openWindow(editor, {300, 320, 400, 300});
    // The window is put on Space 2 and taken off the screen, and it has an accessibility element
    // ID. The checks below expect it to be read through accessibility all the same.
    sim().desktop().setWindowSpaces(elsewhere.number, {2});
    sim().desktop().setWindowOnScreen(elsewhere.number, false);
    sim().desktop().updateWindow(elsewhere.number, [](sim::SimWindow& w) { w.accessibilityElementID = 5; });
    const sim::SimProcess finder = sim().fileManager().launch();
    const sim::SimWindow downloads =
        sim().openBrowserWindow(finder, QStringLiteral("Downloads"), {500, 120, 400, 300},
                                sim::SimFileManagerTarget::folder(QStringLiteral("file:///Users/a/Downloads/")));

    loop.runTask(coordinator->refresh(std::nullopt, recordInto(reports)));

    EXPECT_EQ(reports.count(QStringLiteral("application partial of ") + editor.bundleIdentifier), 1)
        << "only the editor is read";
    EXPECT_EQ(reports.count(QStringLiteral("finder complete")), 1);
    // Three editor windows and one file manager window: 3 + 1 = 4. The app's own process adds
    // none.
    EXPECT_EQ(loop.runTask(catalog->displayEntries()).size(), 4u);
    const LiveWindow shown = windowNumbered(front.number);
    EXPECT_EQ(shown.readState, LiveWindowReadState::current());
    EXPECT_EQ(shown.desktopMembership, LiveWindowDesktopMembership::verifiedCurrent());
    EXPECT_EQ(shown.capabilities.rawValue(), 0x0F);
    // A window the accessibility interface read stays current and listed wherever it is.
    const LiveWindow docked = windowNumbered(minimised.number);
    EXPECT_EQ(docked.readState, LiveWindowReadState::current());
    EXPECT_EQ(docked.minimizedState, WindowBooleanState::value(true));
    EXPECT_TRUE(docked.listingEligibility.isEligible());
    const LiveWindow away = windowNumbered(elsewhere.number);
    EXPECT_EQ(away.readState, LiveWindowReadState::current());
    EXPECT_EQ(away.onScreenState, WindowBooleanState::value(false));
    // Being off screen is a known fact, but it does not tell which desktop holds the window. The
    // reason names minimising, hiding and Stage Manager beside other desktops, so the membership
    // is unknown while the on-screen state is a plain false.
    EXPECT_EQ(away.desktopMembership,
              LiveWindowDesktopMembership::unknown(
                  text("WindowServer 未报告窗口当前可见；可能是最小化、隐藏、Stage Manager 或其他桌面")));
    EXPECT_TRUE(away.listingEligibility.isEligible());
    const LiveWindow browser = windowNumbered(downloads.number);
    EXPECT_EQ(browser.kind, LiveWindowKind::finder);
    EXPECT_EQ(browser.title, QStringLiteral("Downloads"));
    EXPECT_EQ(browser.process,
              (LiveProcessIdentity{QStringLiteral("com.apple.finder"), finder.pid, finder.launchDate}));
    // One bit more than the editor's front window has: 0x0F + 0x10 = 0x1F.
    EXPECT_EQ(browser.capabilities.rawValue(), 0x1F);
    EXPECT_EQ(loop.runTask(catalog->sourceStates()).size(), 2u);

    sim().desktop().terminateProcess(editor.pid);
    loop.runTask(coordinator->refresh(std::nullopt, recordInto(reports)));
    const std::vector<WindowCatalogDisplayEntry> left = loop.runTask(catalog->displayEntries());
    // Fatal, because front() on an empty vector is undefined. The second refresh must have removed
    // the editor's three windows, 4 - 3 = 1.
    ASSERT_EQ(left.size(), 1u) << "the editor quit";
    EXPECT_EQ(left.front().window.kind, LiveWindowKind::finder);
}

} // namespace
} // namespace sorvan::test
