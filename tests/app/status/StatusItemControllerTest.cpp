/*
 * Drives a StatusItemController against fakes and checks what it tells the overview and how it
 * moves the drawer. start() builds the controller and then places its menu-bar item on the first
 * screen; from there a test clicks the item, posts a notification, changes a default or calls the
 * handlers that were given to the content factory. Queued work runs on a VirtualLoop, so a test
 * usually runs the loop until idle before it reads a result. Start-up itself already adds calls to
 * the recording overview, so later checks compare with a saved count or with the whole recorded
 * list.
 */
#include "FakeStatusBar.h"

#include "app/drawer/DrawerSurfaceView.h"
#include "app/status/StatusItemController.h"
#include "app/status/StatusItemOverview.h"
#include "foundation/LogCapture.h"
#include "foundation/VirtualLoop.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"
#include "platform/ApplicationNotifications.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenMapping.h"
#include "platform/WorkspaceNotifications.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "views/testing/ViewTest.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace sorvan::test {
namespace {

// Registered during static initialisation, hence before the tests run. GoogleTest takes ownership
// of the environment, so nothing here deletes it.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

// The overview store as the status item sees it, recording every call.
class RecordingOverview final : public StatusItemOverview {
public:
    bool isAccessibilityAuthorized() const override { return authorized; }
    bool isWindowPreviewEnabled() const override { return previewEnabled; }
    void setWindowPreviewEnabled(bool enabled) override
    {
        previewEnabled = enabled;
        previewSettings.push_back(enabled);
    }
    void setDrawerDisplayID(std::optional<QString> displayID) override { displayIDs.push_back(displayID); }
    void readDesktopTopology() override { ++topologyReads; }
    void setDrawerPresentationActive(bool active) override { presentations.push_back(active); }
    void synchronizeWindowNotifications() override { ++synchronizations; }
    Task<void> refreshAfterChange() override
    {
        // The count rises when the coroutine body runs, and the body awaits nothing, so the task
        // has no further work after this.
        ++refreshes;
        co_return;
    }
    Task<void> handleWindowVisibilityChange() override
    {
        ++visibilityChanges;
        co_return;
    }
    Task<void> rebindScenesAfterDesktopChange() override
    {
        ++rebinds;
        co_return;
    }

    bool authorized = true;
    bool previewEnabled = true;
    std::vector<bool> previewSettings;
    // An entry of nullopt records that the drawer's display was cleared, which differs from an
    // empty list, where the setter was never called.
    std::vector<std::optional<QString>> displayIDs;
    int topologyReads = 0;
    std::vector<bool> presentations;
    int synchronizations = 0;
    int refreshes = 0;
    int visibilityChanges = 0;
    int rebinds = 0;
};

// The screens the item finds; the test removes one to disconnect its display.
class EditableScreens final : public platform::ScreenList {
public:
    std::vector<platform::Screen> screens() const override { return list; }
    bool screensHaveSeparateSpaces() const override { return true; }
    std::vector<platform::Screen> list;
};

class StatusItemTest : public views::ViewTest {
protected:
    StatusItemTest()
    {
        sim.passBlockedTimeOn(loop.clock());
        // This is the fixture's own copy, so a test can drop a display from it without changing
        // the simulated desktop.
        screens->list = sim.system().screens->screens();
    }

    ~StatusItemTest() override
    {
        // Resetting the controller here, not in member destruction, lets the loop run whatever its
        // end leaves queued while the overview, the centres and the loop itself are still alive.
        controller.reset();
        loop.runUntilIdle();
    }

    StatusItemServices services()
    {
        // The overview, bar, screens, centres and defaults are shared with the fixture, so a test
        // sees and changes the same objects the controller uses. The factories capture this, which
        // is why the controller must not outlive the fixture.
        return StatusItemServices{
            mainActor,
            overview,
            statusBar,
            screens,
            sim.system().displays,
            workspaceCenter,
            defaultCenter,
            defaults,
            DrawerPanelServices{.mainExecutor = loop.executor(),
                                .clock = loop.clock(),
                                .screenMapping = std::make_shared<platform::IdentityScreenMapping>(),
                                .globalMouseMonitor = nullptr,
                                .workspaceNotifications = nullptr,
                                .defaultNotifications = nullptr,
                                .userDefaults = nullptr,
                                .displaySettings = nullptr,
                                .systemHasGlass = false,
                                .compositing = nullptr,
                                .pointerLocation = [] { return WorkspacePoint{0, 0}; },
                                .stopOperation = nullptr},
            [this](HoveredWindowHandler hovered, AuthorizationHandler authorization) {
                // Kept so that a test can report a hovered window or a permission change itself,
                // in place of real drawer content. Both stay empty until the controller asks for
                // its content.
                this->hovered = std::move(hovered);
                this->authorization = std::move(authorization);
                return std::unique_ptr<QWidget>(std::make_unique<QLabel>(QStringLiteral("content")));
            },
            [this](std::int64_t sourceWindowID) {
                // Records which window a preview was requested for; the label returned is just a
                // placeholder widget.
                previewsMade.push_back(sourceWindowID);
                return std::unique_ptr<QWidget>(std::make_unique<QLabel>(QStringLiteral("preview")));
            },
            [] { return true; },
        };
    }

    void start()
    {
        controller = StatusItemController::create(services());
        loop.runUntilIdle();
        // The item is null when the bar gives no button. Otherwise it gets its place only now,
        // after creation, so the controller starts up with an item that has neither screen nor
        // frame.
        if (statusBar->item) {
            statusBar->item->itemScreen = screens->list.front();
            statusBar->item->itemFrame = WorkspaceRect{1402, 875, 30, 25};
        }
    }

    MenuBarDrawerPanelController& drawer() const { return controller->drawerPanelController(); }

    // Clicks the item and lets the drawer's motion finish.
    void click()
    {
        // Needs a start() that produced an item; with givesButton false the pointer is null and a
        // test must call the controller directly.
        statusBar->item->click();
        loop.runUntilIdle();
    }

    // Declared first because the executor and both centres are built from it. Members are
    // destroyed in reverse order, so the loop also outlasts them.
    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    sim::SimDesktopHarness sim{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    std::shared_ptr<RecordingOverview> overview = std::make_shared<RecordingOverview>();
    std::shared_ptr<FakeStatusBar> statusBar = std::make_shared<FakeStatusBar>();
    std::shared_ptr<EditableScreens> screens = std::make_shared<EditableScreens>();
    std::shared_ptr<platform::NotificationCenter> workspaceCenter =
        std::make_shared<platform::NotificationCenter>(loop.executor());
    std::shared_ptr<platform::NotificationCenter> defaultCenter =
        std::make_shared<platform::NotificationCenter>(loop.executor());
    // Built on defaultCenter, so that must be declared above it. A value set here reaches the
    // controller through the same centre that carries the screen notifications.
    std::shared_ptr<platform::UserDefaults> defaults = std::make_shared<platform::InMemoryUserDefaults>(defaultCenter);
    HoveredWindowHandler hovered;
    AuthorizationHandler authorization;
    std::vector<std::int64_t> previewsMade;
    std::shared_ptr<StatusItemController> controller;
};

TEST_F(StatusItemTest, StartsConfiguredSynchronisedAndRebinding)
{
    start();

    const platform::StatusItemImage expected{
        WorkspaceSize{18, 18},
        {platform::RoundedRectangle{WorkspaceRect{1, 1.5, 8, 4.5}, 1},
         platform::RoundedRectangle{WorkspaceRect{10, 1.5, 7, 4.5}, 1},
         platform::RoundedRectangle{WorkspaceRect{6.5, 7, 5, 9.5}, 1}},
        QStringLiteral("Sorvan")};
    EXPECT_EQ(statusBar->item->image, expected);
    EXPECT_EQ(statusBar->item->accessibilityLabel, QStringLiteral("Sorvan"));
    // Nothing is stored in the defaults yet, so the single value applied at start-up is the
    // fallback, true.
    EXPECT_EQ(overview->previewSettings, std::vector<bool>{true});
    EXPECT_EQ(overview->synchronizations, 1);
    EXPECT_EQ(overview->rebinds, 1) << "start-up rebinds Scenes whose desktop vanished";
    EXPECT_EQ(overview->refreshes, 0);
    EXPECT_TRUE(controller->drawerPanelController().surface().listHost);
}

TEST_F(StatusItemTest, MouseDownsToggleTheDrawerAtTheItemsScreen)
{
    start();

    click();
    EXPECT_TRUE(drawer().drawerShouldBeVisible());
    // An exact comparison works because click() ran the loop until idle, so the opening motion has
    // reached its end value.
    EXPECT_EQ(drawer().drawerProgress(), 1.0);
    EXPECT_EQ(controller->drawerDisplayID(), std::optional<std::uint32_t>(1));
    ASSERT_FALSE(overview->displayIDs.empty());
    EXPECT_TRUE(overview->displayIDs.back().has_value());
    EXPECT_GE(overview->topologyReads, 1);
    EXPECT_EQ(overview->presentations, std::vector<bool>{true});
    EXPECT_EQ(overview->refreshes, 1) << "showing the drawer refreshes the overview";
    // The drawer sits at the right edge of the primary screen's visible frame.
    const WorkspaceRect visible = screens->list.front().visibleFrame;
    ASSERT_TRUE(drawer().drawerFrame());
    // The drawer keeps a gap of 12 to the edge. For a visible frame that ends at x = 1000, the
    // right side of the drawer may lie between 987.5 and 988.5.
    EXPECT_NEAR(drawer().drawerFrame()->maxX(), visible.maxX() - 12, 0.5);

    click();
    EXPECT_FALSE(drawer().drawerShouldBeVisible());
    EXPECT_EQ(overview->presentations, (std::vector<bool>{true, false}));
    EXPECT_EQ(controller->drawerDisplayID(), std::nullopt);
    EXPECT_EQ(overview->displayIDs.back(), std::nullopt) << "hiding forgets the drawer's display";
}

TEST_F(StatusItemTest, AnItemWithoutButtonLogsAndNeverOpens)
{
    statusBar->givesButton = false;
    // Capturing must begin before start(), since the configuration failure is logged while the
    // controller is being created.
    LogCapture logs;
    start();
    // Asks the controller directly, because there is no item to click.
    controller->showDrawer();
    loop.runUntilIdle();

    EXPECT_FALSE(drawer().drawerShouldBeVisible());
    EXPECT_TRUE(logs.texts(lcStatusItem()).contains(QStringLiteral("Status item configuration failed: statusItem.button is nil")));
    EXPECT_TRUE(logs.texts(lcStatusItem()).contains(QStringLiteral("toggleDrawer aborted: statusItem.button is nil")));
}

TEST_F(StatusItemTest, AnItemOffScreenLeavesTheDrawerClosed)
{
    start();
    // Done after start(), which would otherwise put the item back on the first screen. The frame
    // stays set, so the missing screen alone stops the drawer.
    statusBar->item->itemScreen.reset();
    LogCapture logs;
    click();

    EXPECT_FALSE(drawer().drawerShouldBeVisible());
    EXPECT_TRUE(logs.texts(lcStatusItem()).contains(QStringLiteral("toggleDrawer aborted: statusItem.button.window.screen is nil")));
    // The toggle gives up before it reports a display, so not even a nullopt is recorded.
    EXPECT_TRUE(overview->displayIDs.empty());
}

TEST_F(StatusItemTest, HeightBoundFollowsTheAccessibilityPermission)
{
    overview->authorized = false;
    start();
    click();
    EXPECT_EQ(drawer().preferredHeight(), 460);
    // Saved as the laid-out height, which is compared separately from the preferred height: 460
    // without the permission, 720 with it.
    const double untrustedHeight = drawer().drawerFrame()->height();

    // Trust arrives while the drawer is open: the bound rises at once.
    authorization(true);
    EXPECT_EQ(drawer().preferredHeight(), 720);
    EXPECT_GT(drawer().drawerFrame()->height(), untrustedHeight);

    authorization(false);
    // Losing the permission lowers the bound again, and the loop is not run between the call and
    // the check, so the change has to be immediate.
    EXPECT_EQ(drawer().preferredHeight(), 460);
}

TEST_F(StatusItemTest, EveryDefaultsChangeReappliesThePreviewPreference)
{
    start();
    click();
    // Acts as the content would when the pointer rests on window 42; the controller then asks the
    // preview factory for that number.
    hovered(std::int64_t{42});
    loop.runUntilIdle();
    EXPECT_EQ(previewsMade, std::vector<std::int64_t>{42});
    EXPECT_TRUE(drawer().previewShouldBeVisible());

    // The change travels as a notification on defaultCenter, so it takes effect once the loop has
    // run.
    defaults->set(QStringLiteral("windowPreviewEnabled"), false);
    loop.runUntilIdle();
    EXPECT_EQ(overview->previewSettings, (std::vector<bool>{true, false}));
    EXPECT_FALSE(drawer().previewShouldBeVisible()) << "turning previews off hides the open preview";

    defaults->set(QStringLiteral("someOtherKey"), 3);
    loop.runUntilIdle();
    // The key has nothing to do with previews, yet the stored false is applied a second time: the
    // controller re-reads the preference on a defaults change without comparing it with the last
    // value.
    EXPECT_EQ(overview->previewSettings, (std::vector<bool>{true, false, false}));

    hovered(std::int64_t{42});
    loop.runUntilIdle();
    // The one entry is still the preview from the first hover; the second hover of the same window
    // added none.
    EXPECT_EQ(previewsMade.size(), 1U) << "no preview while previews are off";
}

TEST_F(StatusItemTest, NoWindowNumberHidesThePreview)
{
    start();
    click();
    hovered(std::int64_t{7});
    loop.runUntilIdle();
    // Asserted first, because the final check would also pass if the preview had never opened.
    ASSERT_TRUE(drawer().previewShouldBeVisible());
    hovered(std::nullopt);
    loop.runUntilIdle();
    EXPECT_FALSE(drawer().previewShouldBeVisible());
}

// One system event and what it does with the drawer hidden and shown.
struct EventCase {
    const char* name;
    // Chooses the centre to post on. Application and Space events use the workspace centre, screen
    // changes the default one.
    bool onWorkspaceCentre;
    QString notification;
    bool resynchronises;
    bool refreshesWhileShown;  // the visibility refresh of application and Space events
    bool rebinds;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure in place of the
// raw bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class StatusItemEvents : public StatusItemTest, public ::testing::WithParamInterface<EventCase> {
protected:
    void post()
    {
        const EventCase& c = GetParam();
        (c.onWorkspaceCentre ? workspaceCenter : defaultCenter)->post(c.notification);
        loop.runUntilIdle();
    }
};

TEST_P(StatusItemEvents, ResynchroniseAlwaysAndRefreshOnlyWhileShown)
{
    start();
    const EventCase& c = GetParam();
    // Start-up has already synchronised and rebound once, so the checks below work on differences
    // from here.
    const int synchronizations = overview->synchronizations;
    const int rebinds = overview->rebinds;

    post();
    EXPECT_EQ(overview->synchronizations - synchronizations, c.resynchronises ? 1 : 0);
    EXPECT_EQ(overview->visibilityChanges, 0) << "nothing refreshes while the drawer is hidden";
    EXPECT_EQ(overview->refreshes, 0);
    EXPECT_EQ(overview->rebinds - rebinds, c.rebinds ? 1 : 0);

    click();
    // Taken after the click because opening the drawer refreshes once by itself; only the refresh
    // caused by the second post should count.
    const int refreshes = overview->refreshes;
    post();
    // Still measured from the count before the first post, so the two posts add up to 2. The
    // drawer being open makes no difference to this number.
    EXPECT_EQ(overview->synchronizations - synchronizations, c.resynchronises ? 2 : 0);
    EXPECT_EQ(overview->visibilityChanges, c.refreshesWhileShown ? 1 : 0);
    // Application and Space events go through handleWindowVisibilityChange and leave this counter
    // alone. The screen change has refreshesWhileShown false, so it expects 0 visibility changes
    // and 1 plain refresh.
    EXPECT_EQ(overview->refreshes - refreshes, c.refreshesWhileShown ? 0 : 1) << "a screen change refreshes";
    EXPECT_EQ(overview->rebinds - rebinds, c.rebinds ? 2 : 0);
}

using WN = platform::WorkspaceNotifications;

// The flags follow the event name in the order resynchronises, refreshesWhileShown, rebinds.
// SpaceChange sets all three, while ScreenChange just rebinds. The names become part of the test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Notifications, StatusItemEvents,
    ::testing::Values(EventCase{"Launch", true, WN::didLaunchApplication, true, true, false},
                      EventCase{"Terminate", true, WN::didTerminateApplication, true, true, false},
                      EventCase{"Hide", true, WN::didHideApplication, true, true, false},
                      EventCase{"Unhide", true, WN::didUnhideApplication, true, true, false},
                      EventCase{"Activate", true, WN::didActivateApplication, true, true, false},
                      EventCase{"SpaceChange", true, WN::activeSpaceDidChange, true, true, true},
                      EventCase{"ScreenChange", false, platform::ApplicationNotifications::didChangeScreenParameters,
                                false, false, true}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(StatusItemTest, TheOpenDrawersDisplayVanishing)
{
    start();
    click();
    ASSERT_EQ(controller->drawerDisplayID(), std::optional<std::uint32_t>(1));
    // Opening the drawer may already have read the topology, so the later checks count from here.
    const int reads = overview->topologyReads;
    const int refreshes = overview->refreshes;

    // Another display goes: the drawer keeps its display.
    screens->list.pop_back();
    defaultCenter->post(platform::ApplicationNotifications::didChangeScreenParameters);
    loop.runUntilIdle();
    EXPECT_EQ(controller->drawerDisplayID(), std::optional<std::uint32_t>(1));
    // The list still holds the drawer's display at its front, so there is no reason for another
    // read.
    EXPECT_EQ(overview->topologyReads, reads);

    // Its own display goes: forgotten and the topology re-read, then the refresh.
    screens->list.clear();
    defaultCenter->post(platform::ApplicationNotifications::didChangeScreenParameters);
    loop.runUntilIdle();
    EXPECT_EQ(controller->drawerDisplayID(), std::nullopt);
    EXPECT_EQ(overview->displayIDs.back(), std::nullopt);
    EXPECT_EQ(overview->topologyReads, reads + 1);
    // Each of the two screen notifications refreshes once while the drawer is shown, the first one
    // included although the drawer kept its display: 1 + 1 = 2.
    EXPECT_EQ(overview->refreshes, refreshes + 2);
}

TEST_F(StatusItemTest, NothingActsAfterTheControllerIsGone)
{
    start();
    click();
    const int synchronizations = overview->synchronizations;
    // Holds the item past the controller's end, so the click below exercises whatever action is
    // left on it.
    const std::shared_ptr<FakeStatusItem> item = statusBar->item;
    controller.reset();
    loop.runUntilIdle();

    workspaceCenter->post(WN::didLaunchApplication);
    defaults->set(QStringLiteral("windowPreviewEnabled"), false);
    // The fixture still owns copies of both handlers. They must tolerate being called once the
    // controller that made them is gone.
    hovered(std::int64_t{1});
    authorization(false);
    item->click();
    loop.runUntilIdle();
    EXPECT_EQ(overview->synchronizations, synchronizations);
    // Only the start-up value is there, so the false stored after the reset was never applied.
    EXPECT_EQ(overview->previewSettings, std::vector<bool>{true});
}

} // namespace
} // namespace sorvan::test
