/*
 * Tests the application delegate from launch to quit: the diagnostic session its arguments open,
 * how quit requests are answered, and the drawer that the status item and a reopen show. The tests
 * set up the fixture's fakes, call launch(), act, and then run the fixture's loop, where pending
 * work goes on. In the quit tests the session's close hangs until `closing` is opened, so a test
 * can look at the time between request and answer. `terminations` counts how often the application
 * was really ended, apart from the replies given to callbacks.
 */
#include "RootTestSupport.h"

#include "app/drawer/DrawerSurfaceView.h"
#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/root/AppServices.h"
#include "app/status/StatusItemController.h"
#include "overview/OverviewPreviewScheduler.h"
#include "overview/OverviewStore.h"
#include "overview/views/CardGrid.h"
#include "overview/views/CategoryContent.h"
#include "overview/views/FinderDetachedPreviewView.h"
#include "overview/views/FinderPreviewContent.h"
#include "overview/views/SourceIssueBanner.h"
#include "overview/views/WindowConsoleView.h"
#include "views/SymbolLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

using AppDelegateTest = RootFixture;

// One launch argument list and whether it opens the diagnostic session.
struct ArgumentCase {
    // Becomes part of the test's name, where GoogleTest takes letters, digits and underscores, and
    // no name twice.
    const char* name;
    // The whole list as main would get it, the program's name first.
    QStringList arguments;
    bool opensSession;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, in place
// of the struct's raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class LaunchArguments : public RootFixture, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(LaunchArguments, OnlyTheExactArgumentOpensTheDiagnosticSession)
{
    launch(GetParam().arguments);

    // A session must be missing in all three places: none asked for, no controller kept, nothing
    // shown.
    if (!GetParam().opensSession) {
        EXPECT_TRUE(sessions->requests.empty());
        EXPECT_EQ(delegate->diagnosticWorkspaceController(), nullptr);
        EXPECT_EQ(sessions->session->shows, 0);
        return;
    }
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(sessions->requests.size(), 1U);
    const FakeSessions::Request& request = sessions->requests.front();
    // The identity, name and frame are fixed values, so a change to the demo workspace in the
    // program has to be made here too.
    EXPECT_EQ(request.workspaceID, QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001")));
    EXPECT_EQ(request.name, QStringLiteral("自定义桌面"));
    EXPECT_EQ(request.frame, (WorkspaceRect{100, 100, 1080, 700}));
    EXPECT_FALSE(request.hasRoot);
    EXPECT_EQ(sessions->session->shows, 1);
}

// The last three are near misses: a value after the argument, other capitals, no dashes. They
// would pass as matches if the comparison took prefixes, ignored case or looked for a part of the
// text.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchArguments,
    ::testing::Values(
        ArgumentCase{"None", {QStringLiteral("sorvan")}, false},
        ArgumentCase{"Exact", {QStringLiteral("sorvan"), QStringLiteral("--workspace-demo")}, true},
        ArgumentCase{"AnyPosition",
                     {QStringLiteral("sorvan"), QStringLiteral("--workspace-demo"), QStringLiteral("-v")}, true},
        ArgumentCase{"LongerArgument", {QStringLiteral("sorvan"), QStringLiteral("--workspace-demo=1")}, false},
        ArgumentCase{"OtherCase", {QStringLiteral("sorvan"), QStringLiteral("--Workspace-Demo")}, false},
        ArgumentCase{"NoDashes", {QStringLiteral("sorvan"), QStringLiteral("workspace-demo")}, false}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// How a quit request meets the live session, and what answers it.
struct QuitCase {
    const char* name;
    bool demo;              // started with "--workspace-demo"
    bool attached;          // the session holds a window
    bool releases;          // the session's close releases every window
    // For terminateLater the real answer comes through the callback, once the close has finished.
    TerminateReply reply;   // the answer at once
    // With terminateLater this is also the value the callback must get.
    bool terminates;        // the application ends in the end
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class Quit : public RootFixture, public ::testing::WithParamInterface<QuitCase> {};

// Asks twice: first through applicationShouldTerminate with a callback, as a system would, then
// through the delegate's own terminate(). The first way gives an answer and ends nothing itself,
// which is why the count at the end is 1 and not 2.
TEST_P(Quit, ProceedsAtOnceOrAfterTheSessionAnswers)
{
    sessions->session->attached = GetParam().attached;
    sessions->session->releases = GetParam().releases;
    QStringList arguments{QStringLiteral("sorvan")};
    if (GetParam().demo)
        arguments << QStringLiteral("--workspace-demo");
    launch(arguments);

    // Keeps every call, so that a second answer to the same request would show as well as a wrong
    // one.
    std::vector<bool> replies;
    const TerminateReply reply = delegate->applicationShouldTerminate([&](bool quit) { replies.push_back(quit); });
    EXPECT_EQ(reply, GetParam().reply);
    // A while, not until idle: idle, the loop would jump to the quit's bound.
    loop.runFor(1s);
    EXPECT_TRUE(replies.empty()) << "the close has not finished";

    // Lets the hanging close finish; from here on the loop can run until idle without reaching the
    // bound.
    sessions->session->closing.open();
    loop.runUntilIdle();
    if (GetParam().reply == TerminateReply::terminateLater) {
        EXPECT_EQ(replies, std::vector<bool>{GetParam().terminates});
        EXPECT_EQ(sessions->session->closes, 1);
    } else {
        // An answer given at once must not come a second time through the callback, and the
        // session is not asked to close.
        EXPECT_TRUE(replies.empty());
        EXPECT_EQ(sessions->session->closes, 0);
    }

    // The application's own request goes the same way.
    sessions->session->attached = GetParam().attached;
    sessions->session->closing.open();
    delegate->terminate();
    loop.runUntilIdle();
    EXPECT_EQ(terminations, GetParam().terminates ? 1 : 0);
}

// In the first row the fake holds a window, but without the demo argument no session is opened, so
// the quit goes ahead at once. In the last row the close finishes with a window still held, and
// that turns the quit down.
INSTANTIATE_TEST_SUITE_P(
    Requests, Quit,
    ::testing::Values(QuitCase{"WithoutSession", false, true, true, TerminateReply::terminateNow, true},
                      QuitCase{"SessionWithoutWindows", true, false, true, TerminateReply::terminateNow, true},
                      QuitCase{"SessionReleasesItsWindows", true, true, true, TerminateReply::terminateLater, true},
                      QuitCase{"SessionKeepsAWindow", true, true, false, TerminateReply::terminateLater, false}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// Three requests meet one hanging close: two with callbacks and one from terminate(). They must
// share that close and its answer.
TEST_F(AppDelegateTest, AQuitDuringAPendingQuitWaitsForItsAnswerInsteadOfClosingTheSessionAgain)
{
    sessions->session->attached = true;
    launch({QStringLiteral("sorvan"), QStringLiteral("--workspace-demo")});

    std::vector<bool> first;
    std::vector<bool> second;
    ASSERT_EQ(delegate->applicationShouldTerminate([&](bool quit) { first.push_back(quit); }),
              TerminateReply::terminateLater);
    // Time passes between the requests so that the close is under way, not merely queued, when the
    // next one comes.
    loop.runFor(1s);
    EXPECT_EQ(delegate->applicationShouldTerminate([&](bool quit) { second.push_back(quit); }),
              TerminateReply::terminateLater);
    delegate->terminate();  // the drawer's "退出" while the first one waits
    loop.runFor(1s);
    EXPECT_EQ(sessions->session->closes, 1) << "one close of the session";
    EXPECT_TRUE(delegate->isTerminationPending());

    // One opening answers all the waiting requests.
    sessions->session->closing.open();
    loop.runUntilIdle();
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{true});
    // From the terminate() call; the other two requests got their answers through callbacks.
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(sessions->session->closes, 1);
    EXPECT_FALSE(delegate->isTerminationPending());
}

// `closing` is never opened here, so nothing but the bound can end the quit. The checks at 19 and
// 21 seconds after the request put it between the two.
TEST_F(AppDelegateTest, AQuitWhoseCloseNeverEndsEndsTheProgramAfterItsBound)
{
    sessions->session->attached = true;
    // Empty means the close was never cancelled. An empty optional does not equal 0, so the check
    // at the end fails in that case too.
    std::optional<int> terminationsWhenCancelled;
    // Notes the count at the moment of the cancel: 0 shows that the close was cancelled before the
    // program ended, 1 would mean the order was turned round.
    sessions->session->onCancelled = [this, &terminationsWhenCancelled] { terminationsWhenCancelled = terminations; };
    launch({QStringLiteral("sorvan"), QStringLiteral("--workspace-demo")});

    delegate->terminate();
    loop.runFor(19s);
    EXPECT_EQ(terminations, 0) << "the close is given its time";
    loop.runFor(2s);
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(delegate->isTerminationPending());
    EXPECT_EQ(terminationsWhenCancelled, 0) << "the cancelled close had its turn to log what it left undone";
}

// A close that leaves a window held answers false. The delegate must then forget the pending quit:
// if it did not, the second request would join the old one, and the session would see one close in
// place of two.
TEST_F(AppDelegateTest, ACancelledQuitLeavesTheNextRequestFreeToCloseAgain)
{
    sessions->session->attached = true;
    sessions->session->releases = false;
    launch({QStringLiteral("sorvan"), QStringLiteral("--workspace-demo")});
    // Opened before the first request, so neither close hangs and running until idle brings its
    // answer.
    sessions->session->closing.open();

    std::vector<bool> replies;
    delegate->applicationShouldTerminate([&](bool quit) { replies.push_back(quit); });
    loop.runUntilIdle();
    delegate->applicationShouldTerminate([&](bool quit) { replies.push_back(quit); });
    loop.runUntilIdle();

    EXPECT_EQ(replies, (std::vector<bool>{false, false}));
    EXPECT_EQ(sessions->session->closes, 2);
    EXPECT_EQ(terminations, 0);
}

// The second reopen comes while the drawer is already up. It must leave it there, where a click
// that toggles would hide it.
TEST_F(AppDelegateTest, ReopenShowsTheDrawerEvenWhenItIsShownAlready)
{
    launch();
    placeStatusItemOnPrimaryScreen();
    MenuBarDrawerPanelController& drawer = delegate->statusItemController()->drawerPanelController();

    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    loop.runUntilIdle();
    EXPECT_TRUE(drawer.drawerShouldBeVisible());
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(true));
    loop.runUntilIdle();
    EXPECT_TRUE(drawer.drawerShouldBeVisible());
}

// Goes the way a person does, by a click on the fake status item, and not through the drawer's
// controller.
TEST_F(AppDelegateTest, TheStatusItemOpensTheDrawerWithTheOverview)
{
    launch();
    placeStatusItemOnPrimaryScreen();
    statusBar->item->click();
    loop.runUntilIdle();

    MenuBarDrawerPanelController& drawer = delegate->statusItemController()->drawerPanelController();
    ASSERT_TRUE(drawer.drawerShouldBeVisible());
    // Running until idle lets the opening finish, so the progress is compared with exactly 1.
    EXPECT_EQ(drawer.drawerProgress(), 1.0);
    EXPECT_TRUE(drawer.surface().listHost);
    EXPECT_FALSE(screenshot(drawer.panel(), QStringLiteral("open-drawer")).isNull());
}

// Whether window previews are on, and so whether hovering a file-manager card shows one.
struct HoverCase {
    // Names the test, under the same GoogleTest rules as the names above.
    const char* name;
    bool previewsEnabled;
};

void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }

class FinderCardHover : public RootFixture, public ::testing::WithParamInterface<HoverCase> {
protected:
    // The open drawer's console on the file-manager tab, listing window 7.
    QWidget& finderCard()
    {
        // The window is put into the store by hand, as no file manager runs here. Its number 7
        // comes back in the card's key "finder:7" and in the test's preview identity finder(7);
        // the three must change together.
        const std::shared_ptr<OverviewStore>& store = delegate->services()->overviewStore();
        store->windowScope.set(OverviewWindowScope::all);
        store->allFinderWindows.set({FinderWindowSnapshot{
            .sourceWindowID = 7,
            .name = FinderMetadataState<QString>::available(QStringLiteral("下载")),
            .location = FinderMetadataState<FinderWindowLocation>::available(
                {QUrl::fromLocalFile(home.path()).toString(), QStringLiteral("a")}),
            .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
            .cgWindowMapping = FinderCGWindowMappingState::NotEvaluated{},
            .virtualLocation = std::nullopt,
            .minimized = std::nullopt,
            .maximized = std::nullopt,
            .resizable = std::nullopt,
        }});
        auto* console = drawer().panel().findChild<WindowConsoleView*>();
        // EXPECT and not ASSERT: ASSERT returns without a value, which a function that returns a
        // reference cannot do.
        EXPECT_NE(console, nullptr);
        console->chooseCategory(OverviewCategory::finder);
        QWidget* card = console->content()->grid(OverviewCategory::finder)->card(QStringLiteral("finder:7"));
        EXPECT_NE(card, nullptr);
        return *card;
    }

    MenuBarDrawerPanelController& drawer() { return delegate->statusItemController()->drawerPanelController(); }

    // Sends the event straight to the card, with no real pointer to move. sendEvent delivers
    // before it returns, so the event can live on the stack and the caller can check the result at
    // once.
    static void cross(QWidget& card, QEvent::Type type)
    {
        if (type == QEvent::Enter) {
            // The positions are those in the card, in its window and on the screen; the last is
            // worked out from the card's place.
            QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(card.mapToGlobal(QPoint(5, 5))));
            QApplication::sendEvent(&card, &event);
        } else {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(&card, &event);
        }
    }
};

TEST_P(FinderCardHover, HoveringAFinderCardShowsItsWindowsPreviewAndLeavingHidesIt)
{
    // Set before launch, so that the program starts with the setting already in place.
    defaults->set(QStringLiteral("windowPreviewEnabled"), GetParam().previewsEnabled);
    launch();
    placeStatusItemOnPrimaryScreen();
    statusBar->item->click();
    loop.runUntilIdle();
    ASSERT_EQ(drawer().drawerProgress(), 1.0);
    QWidget& card = finderCard();
    // Gives window 7 a known preview state before the hover, so the caption to expect does not
    // depend on a real capture.
    delegate->services()->previewScheduler()->states.modify([](OverviewPreviewStates& states) {
        states.insert_or_assign(OverviewPreviewCardID::finder(7), OverviewWindowPreviewState::Loading{});
    });

    cross(card, QEvent::Enter);

    // With previews off, entering the card must neither ask for the preview nor build its view.
    if (!GetParam().previewsEnabled) {
        EXPECT_FALSE(drawer().previewShouldBeVisible());
        EXPECT_FALSE(drawer().surface().previewHost);
        return;
    }
    ASSERT_TRUE(drawer().previewShouldBeVisible());
    ASSERT_TRUE(drawer().surface().previewHost);
    // Gives null when the host is another kind of view, and the next line then stops the test.
    auto* preview = qobject_cast<FinderDetachedPreviewView*>(drawer().surface().previewHost.data());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->showsWindow());
    EXPECT_EQ(preview->content()->caption()->text(), QStringLiteral("正在生成预览"));
    // The preview follows the scheduler while it shows.
    delegate->services()->previewScheduler()->states.modify([](OverviewPreviewStates& states) {
        states.insert_or_assign(OverviewPreviewCardID::finder(7), OverviewWindowPreviewState::Idle{});
    });
    // The loop has not run since the change: the caption must follow the state within the modify
    // call itself.
    EXPECT_EQ(preview->content()->caption()->text(), QStringLiteral("等待预览"));

    cross(card, QEvent::Leave);
    // Checks the wish to show the preview, which must go as soon as the pointer leaves; whether
    // its view is gone by then is left open.
    EXPECT_FALSE(drawer().previewShouldBeVisible());
}

INSTANTIATE_TEST_SUITE_P(Previews, FinderCardHover,
                         ::testing::Values(HoverCase{"enabled", true}, HoverCase{"disabled", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file manager is not running here, so the drawer opens on an issue banner. Its title row
// must be laid out with the title, not with the icon alone, on the drawer's first showing.
TEST_F(AppDelegateTest, TheDrawersIssueBannerShowsItsWholeTitle)
{
    launch();
    placeStatusItemOnPrimaryScreen();
    statusBar->item->click();
    loop.runUntilIdle();

    MenuBarDrawerPanelController& drawer = delegate->statusItemController()->drawerPanelController();
    ASSERT_TRUE(drawer.drawerShouldBeVisible());
    auto* console = drawer.panel().findChild<WindowConsoleView*>();
    ASSERT_NE(console, nullptr);
    const SourceIssueBanner& banner = *console->content()->issueBanner();
    // Asks whether the banner would show when the panel does, so the result does not hang on the
    // panel's own visibility.
    ASSERT_TRUE(banner.isVisibleTo(&drawer.panel()));
    const views::SymbolLabel& title = *banner.titleLabel();
    EXPECT_EQ(title.text(), QStringLiteral("Finder 窗口信息待核对"));
    // sizeHint() is the width the whole title needs; a label laid out narrower than that would cut
    // it. The text check alone would not notice, as text() gives the full title at any width.
    EXPECT_GE(title.width(), title.sizeHint().width()) << "the title is cut to " << title.width() << " points";
}

} // namespace
} // namespace sorvan::test
