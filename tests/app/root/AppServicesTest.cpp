/*
 * Launches the delegate over a simulated desktop and checks what its services hold: where the
 * catalog lives, what is left when it cannot be loaded, how coordinator changes reach the
 * overview, which windows get catalogued, and what outlives the store. Apart from the path checks,
 * each test prepares the desktop or the disk first and then calls launch(). Work queued on the
 * virtual loop runs only when the test drives it, so a check made before runUntilIdle() sees the
 * state before that work.
 */
#include "RootTestSupport.h"

#include "app/root/AppServices.h"
#include "app/root/OverviewStoreBridge.h"
#include "app/status/StatusItemController.h"
#include "catalog/WindowCatalog.h"
#include "catalog/sources/OverviewCatalogRefreshing.h"
#include "foundation/SorvanIdentity.h"
#include "overview/OverviewStore.h"
#include "overview/monitor/WindowNotificationEvent.h"
#include "overview/monitor/WindowNotificationMonitor.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimUserDirectories.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>

namespace sorvan::test {
namespace {

using AppServicesTest = RootFixture;

TEST(WorkspaceDirectory, IsSorvanInTheFirstApplicationSupportFolderOrUnderTheHomeFolder)
{
    // The trailing slash is part of the expectation: QUrl compares paths as written, so the same
    // folder without it would be unequal.
    EXPECT_EQ(AppServices::makeWorkspaceDirectoryURL(sim::SimUserDirectories(QStringLiteral("/sim/home"))),
              QUrl::fromLocalFile(QStringLiteral("/sim/home/Library/Application Support/Sorvan/")));
    EXPECT_EQ(AppServices::makeWorkspaceDirectoryURL(sim::SimUserDirectories(QStringLiteral("/sim/home"), false)),
              QUrl::fromLocalFile(QStringLiteral("/sim/home/Library/Application Support/Sorvan/")))
        << "no Application Support folder named: the home folder's";
    // The log path is a plain string under Library/Logs, outside the workspace directory checked
    // above.
    EXPECT_EQ(AppServices::notificationLogPath(sim::SimUserDirectories(QStringLiteral("/sim/home"))),
              QStringLiteral("/sim/home/Library/Logs/Sorvan/window-notifications.jsonl"));
}

TEST_F(AppServicesTest, AnUnloadableCatalogLeavesAWorkingDrawerWithoutScenes)
{
    // Has to precede launch(), which is when the catalog is read and the failure recorded.
    writeUnloadableCatalog();
    launch();
    const AppServices& services = *delegate->services();

    // Asserted rather than expected because the failure is dereferenced further down.
    ASSERT_TRUE(services.repositoryInitializationFailure());
    EXPECT_EQ(services.workspaceRepository(), nullptr);
    EXPECT_EQ(services.workspaceCoordinator(), nullptr) << "so no coordinator change callback exists";
    const auto* unavailable =
        std::get_if<OverviewWorkspaceDocumentSource::Unavailable>(&services.overviewStore()->workspaceSource().cases());
    ASSERT_NE(unavailable, nullptr) << "the drawer reports Scene data as unavailable";
    EXPECT_EQ(unavailable->error, *services.repositoryInitializationFailure());
    EXPECT_EQ(services.overviewStore()->workspaceCoordinator(), nullptr);

    // Only possible after launch(): the helper asserts that the status bar already has its item.
    placeStatusItemOnPrimaryScreen();
    statusBar->item->click();
    loop.runUntilIdle();
    EXPECT_TRUE(delegate->statusItemController()->drawerPanelController().drawerShouldBeVisible());
}

TEST_F(AppServicesTest, ALoadableCatalogGivesTheCoordinatorOverTheRepository)
{
    launch();
    const AppServices& services = *delegate->services();

    EXPECT_FALSE(services.repositoryInitializationFailure());
    ASSERT_NE(services.workspaceRepository(), nullptr);
    ASSERT_NE(services.workspaceCoordinator(), nullptr);
    // Both accessors must lead to one repository; a second one over the same file would keep its
    // own state.
    EXPECT_EQ(services.workspaceCoordinator()->repository(), services.workspaceRepository());
    EXPECT_NE(services.overviewStore()->workspaceCoordinator(), nullptr);
    EXPECT_EQ(services.workspaceRepository()->fileURL(),
              QUrl::fromLocalFile(home.path() + QStringLiteral("/Library/Application Support/Sorvan/workspaces-v2.json")));
    EXPECT_EQ(services.workspaceSessionControllers(), sessions);

    // Each change of the coordinator's refreshes the overview on the main actor.
    const std::uint64_t generation = services.overviewStore()->refreshGeneration();
    // The ids are random, so they name no existing status, yet each call counts as a change. Two
    // calls leave the generation as it was until the loop runs, then raise it by exactly 2, so the
    // refreshes are not merged into one.
    services.workspaceCoordinator()->finishTransientStatus(QUuid::createUuid());
    services.workspaceCoordinator()->finishTransientStatus(QUuid::createUuid());
    EXPECT_EQ(services.overviewStore()->refreshGeneration(), generation) << "not before the main actor runs it";
    loop.runUntilIdle();
    EXPECT_EQ(services.overviewStore()->refreshGeneration(), generation + 2);
}

// Which of Sorvan's own processes has a window when the catalog refreshes.
struct OwnWindowCase {
    const char* name;
    bool ownProcess;  // false: another process under Sorvan's bundle identifier
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const OwnWindowCase& c, std::ostream* os) { *os << c.name; }

class OwnWindows : public RootFixture, public ::testing::WithParamInterface<OwnWindowCase> {};

TEST_P(OwnWindows, AreNeverCatalogued)
{
    std::int32_t sorvanPID = ownPID;
    if (GetParam().ownProcess) {
        // A regular application, so that only its identity keeps it out.
        sim.desktop().updateProcess(ownPID, [](sim::SimProcess& p) {
            p.activationPolicy = platform::ApplicationActivationPolicy::regular;
        });
    } else {
        // This process has a pid other than ownPID, so only the bundle identifier can mark it as
        // Sorvan's.
        sorvanPID = sim.launchApp(sorvanBundleIdentifier).pid;
    }
    sim.openWindow(*sim.desktop().process(sorvanPID), {100, 100, 400, 300});
    const sim::SimProcess notes = sim.launchApp(QStringLiteral("com.example.notes"));
    sim.openWindow(notes, {200, 200, 400, 300});
    // Both windows are open before the launch, so the refresh below finds them already on the
    // desktop.
    launch();
    const AppServices& services = *delegate->services();

    const auto ignore = [](WindowCatalogRefreshProgress) -> Task<void> { co_return; };
    // Run to completion before the entries are read, with progress reports discarded.
    loop.runTask(services.overviewStore()->catalogRefresher()->refresh(std::nullopt, ignore));
    const std::vector<WindowCatalogDisplayEntry> entries = loop.runTask(services.windowCatalog()->displayEntries());

    QStringList owners;
    for (const WindowCatalogDisplayEntry& entry : entries)
        owners << entry.window.process.applicationBundleIdentifier;
    // Comparing the whole list also proves that the refresh worked: an empty catalog would fail,
    // as would a second entry for Notes.
    EXPECT_EQ(owners, QStringList{QStringLiteral("com.example.notes")});
}

INSTANTIATE_TEST_SUITE_P(Processes, OwnWindows,
                         ::testing::Values(OwnWindowCase{"OwnProcess", true},
                                           OwnWindowCase{"OwnBundleInAnotherProcess", false}),
                         [](const ::testing::TestParamInfo<OwnWindowCase>& info) {
                             // Becomes part of the test's name, where GoogleTest allows no spaces
                             // or punctuation, so case names must stay plain words.
                             return std::string(info.param.name);
                         });

TEST_F(AppServicesTest, CallbacksDoNothingOnceTheStoreIsGone)
{
    launch();
    // The monitor and the bridge are held strongly so that they survive the delegate, while the
    // store is held weakly so that this test does not keep it alive.
    const std::shared_ptr<WindowNotificationMonitor> monitor = delegate->services()->notificationMonitor();
    const std::shared_ptr<OverviewStoreBridge> bridge = delegate->services()->overviewBridge();
    const std::weak_ptr<OverviewStore> store = delegate->services()->overviewStore();
    ASSERT_TRUE(monitor->onEvent());

    delegate.reset();
    loop.runUntilIdle();
    // The calls below mean something only if the store is really gone; the loop ran first so that
    // queued work could let go of it.
    ASSERT_TRUE(store.expired());

    monitor->onEvent()(WindowNotificationEvent{});
    AppServices::scheduleOverviewRefresh(bridge);
    bridge->setDrawerPresentationActive(true);
    bridge->readDesktopTopology();
    loop.runUntilIdle();
    // Without a store to ask, the bridge answers false.
    EXPECT_FALSE(bridge->isAccessibilityAuthorized());
    EXPECT_TRUE(store.expired());
}

} // namespace
} // namespace sorvan::test
