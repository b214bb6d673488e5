// Sorvan on a screen smaller than the simulated display, as a person with a 1280 x 800 screen
// meets it, or a 2560 x 1600 one with Qt drawing at twice the scale: the viewer shows part of
// the display and scrolls, and every control of Sorvan's that the journey needs is on the
// screen, drawn, before it is clicked.
#include "RealDisplayTest.h"
#include "WindowKind.h"

#include <QFile>
#include <QRegularExpression>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sorvan::test {
namespace {

const QString editorTitle = QStringLiteral("Scene · Layout");

// From the drawer's top left: the Scenes tab in its sidebar, the Scene's card and its edit
// button; from its bottom left, "New Scene" at the foot of the Scenes tab.
const QPoint scenesTab(37, 226);
const QPoint firstCard(191, 139);
const QPoint editButton(230, 240);
const QPoint newSceneButton(69, -29);
// From the editor's bottom right: its footer's Close, Save and "Save and Apply".
const QPoint closeButton(-284, -32);
const QPoint saveButton(-190, -32);
const QPoint saveAndApplyButton(-78, -32);
// Prominent buttons' teal, as "Save and Apply" is drawn while it can be clicked.
const QColor accentTeal(0x08, 0x63, 0x73);

struct ScreenCase {
    const char* name;
    QSize pixels;
    int scale;  // pixels a point
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

class SmallScreen : public SorvanOnDisplay {
public:
    SmallScreen()
        : SorvanOnDisplay(::testing::WithParamInterface<ScreenCase>::GetParam().pixels,
                          ::testing::WithParamInterface<ScreenCase>::GetParam().scale)
    {
    }
};

class SmallScreenJourney : public OnDisplayTest<SmallScreen>, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // A point given in points from a window's corner, in the screen's pixels.
    static QPoint scaled(QPoint points) { return points * GetParam().scale; }
    static QSize screenSize() { return GetParam().pixels; }

    // The drawer open at rest on its Scenes tab, reached as a person reaches it.
    void openScenes()
    {
        ASSERT_NO_FATAL_FAILURE(startSorvan());
        screenshot(QStringLiteral("started"));
        ASSERT_TRUE(onScreen(statusItem())) << "the status item is off the screen, at (" << statusItem().x() << ", "
                                            << statusItem().y() << ")";
        const auto opened = openDrawer();
        ASSERT_TRUE(opened) << "the status item opened no drawer";
        const auto rested = waitForSettledWindow([&](const NativeWindow& window) { return window.id == opened->id; });
        ASSERT_TRUE(rested) << "the drawer did not come to rest";
        drawer = *rested;
        EXPECT_TRUE(onScreen(drawer.geometry)) << describe("the drawer", drawer.geometry);
        ASSERT_TRUE(clickWhereShown(drawer.geometry.topLeft() + scaled(scenesTab), "the Scenes tab"));
        ASSERT_TRUE(sorvan().waitUntil([&] { return showsTheCard(x().capture()); })) << "the Scene's card did not show";
    }

    static bool onScreen(QPoint point) { return QRect(QPoint(0, 0), screenSize()).contains(point); }
    static bool onScreen(const QRect& area) { return QRect(QPoint(0, 0), screenSize()).contains(area); }
    static std::string describe(const char* what, const QRect& area)
    {
        return std::string(what) + " spans (" + std::to_string(area.left()) + ", " + std::to_string(area.top())
               + ") to (" + std::to_string(area.right()) + ", " + std::to_string(area.bottom()) + ") on a "
               + std::to_string(screenSize().width()) + " x " + std::to_string(screenSize().height()) + " screen";
    }

    bool showsTheCard(const QImage& screen) const
    {
        const QPoint card = drawer.geometry.topLeft() + scaled(firstCard);
        return shareOf(screen, QRect(card - scaled(QPoint(60, 30)), QSize(120, 60) * GetParam().scale),
                       QColor(0xba, 0xcb, 0xcf), 24)
               > 0.3;
    }

    // Whether the screen shows a control at `point`, or comes to: a mark (text or outline, far
    // from the control's ground) within a few pixels of the point, on the screen.
    bool drawnAt(QPoint point)
    {
        if (!onScreen(point))
            return false;
        const QRect around(point - scaled(QPoint(24, 8)), QSize(48, 16) * GetParam().scale);
        return waitForScreen([&](const QImage& screen) {
            return inkHeight(screen, around, screen.pixelColor(around.topLeft())) > 2 * GetParam().scale;
        });
    }

    // Clicks the control at `point` once the screen shows it there: a mark (text or outline,
    // far from the control's ground) within a few pixels of the point, on the screen.
    ::testing::AssertionResult clickWhereShown(QPoint point, const char* control)
    {
        if (!onScreen(point))
            return ::testing::AssertionFailure() << control << " lies off the screen, at (" << point.x() << ", "
                                                 << point.y() << ")";
        if (!drawnAt(point)) {
            keepScreenshot(x(), QStringLiteral("not-drawn"));
            return ::testing::AssertionFailure() << control << " is not drawn at (" << point.x() << ", " << point.y()
                                                 << ")";
        }
        x().glideTo(point);
        x().click();
        return ::testing::AssertionSuccess();
    }

    // Whether `window` is the topmost of Sorvan's windows at `point`, by the server's stacking
    // order: what is drawn there is its own, not the ink of a window over it.
    ::testing::AssertionResult uncoveredAt(const NativeWindow& window, QPoint point) const
    {
        const std::vector<NativeWindow> windows = sorvanWindows();  // bottom to top
        for (auto above = windows.rbegin(); above != windows.rend(); ++above) {
            if (!above->geometry.contains(point))
                continue;
            if (above->id == window.id)
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "under the window \"" << above->title.toStdString() << "\" "
                                                 << describe("", above->geometry);
        }
        return ::testing::AssertionFailure() << "the window is not there";
    }

    std::optional<NativeWindow> waitForEditor() { return waitForSettledWindow(titled(editorTitle)); }
    // A window's bottom left corner, just below its last row.
    static QPoint foot(const NativeWindow& window) { return window.geometry.bottomLeft() + QPoint(0, 1); }

    NativeWindow drawer;
};

// "New Scene", at the foot of the drawer, is on the screen and opens the editor, whose
// footer is on the screen too: its Close closes it.
TEST_P(SmallScreenJourney, NewSceneOpensAnEditorWhoseFooterIsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    screenshot(QStringLiteral("drawer"));
    ASSERT_TRUE(clickWhereShown(foot(drawer) + scaled(newSceneButton), "\"New Scene\""));
    const auto editor = waitForEditor();
    ASSERT_TRUE(editor) << "\"New Scene\" opened no editor";
    screenshot(QStringLiteral("new-scene-editor"));
    EXPECT_TRUE(onScreen(editor->geometry)) << describe("the editor", editor->geometry);
    ASSERT_TRUE(clickWhereShown(editor->geometry.bottomRight() + scaled(closeButton), "the editor's Close"));
    EXPECT_TRUE(waitForWindowGone(titled(editorTitle))) << "Close did not close the editor";
}

// The Scene's editor, opened from its card, lies on the screen with its name field at the
// top and Save at the foot; Save writes the Scene.
TEST_P(SmallScreenJourney, TheEditorFromACardIsOnTheScreenAndSaves)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_TRUE(clickWhereShown(drawer.geometry.topLeft() + scaled(editButton), "the card's edit button"));
    const auto editor = waitForEditor();
    ASSERT_TRUE(editor) << "the card's edit button opened no editor";
    screenshot(QStringLiteral("card-editor"));
    EXPECT_TRUE(onScreen(editor->geometry)) << describe("the editor", editor->geometry);

    const QString catalog =
        sorvan().dataHome() + QStringLiteral("/sorvan-sim/Library/Application Support/Sorvan/workspaces-v2.json");
    const auto written = [&catalog] {
        QFile file(catalog);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = written();
    ASSERT_FALSE(before.isEmpty()) << catalog.toStdString();
    ASSERT_TRUE(clickWhereShown(editor->geometry.bottomRight() + scaled(saveButton), "the editor's Save"));
    EXPECT_TRUE(sorvan().waitUntil([&] { return written() != before; })) << "Save wrote nothing";
}

// The editor from a card opens within what the screen shows, in front of the drawer where both
// do not fit side by side: the drawer never covers the editor's footer; "Save and Apply" shows
// and applies the Scene.
TEST_P(SmallScreenJourney, TheEditorBesideTheDrawerKeepsItsFooterUncoveredAndApplies)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_TRUE(clickWhereShown(drawer.geometry.topLeft() + scaled(editButton), "the card's edit button"));
    const auto editor = waitForEditor();
    ASSERT_TRUE(editor) << "the card's edit button opened no editor";
    const auto beside = waitForSettledWindow([&](const NativeWindow& window) { return window.id == drawer.id; });
    ASSERT_TRUE(beside) << "the drawer went";
    screenshot(QStringLiteral("editor-beside-drawer"));
    const QPoint footer = editor->geometry.bottomRight();
    for (const auto& [offset, control] : {std::pair{closeButton, "Close"}, std::pair{saveButton, "Save"},
                                          std::pair{saveAndApplyButton, "\"Save and Apply\""}}) {
        EXPECT_TRUE(onScreen(footer + scaled(offset))) << "the editor's " << control << " is off the screen";
        EXPECT_TRUE(uncoveredAt(*editor, footer + scaled(offset))) << "the editor's " << control;
        EXPECT_TRUE(drawnAt(footer + scaled(offset))) << "the editor's " << control << " is not drawn";
    }
    const QPoint saveAndApply = footer + scaled(saveAndApplyButton);
    const QRect label(saveAndApply - scaled(QPoint(30, 6)), QSize(60, 12) * GetParam().scale);
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return shareOf(screen, label, accentTeal, 24) > 0.3; }))
        << "\"Save and Apply\" is not drawn where it lies";

    const qsizetype mark = sorvan().lineCount();
    x().glideTo(saveAndApply);
    x().click();
    const QString applied =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark);
    EXPECT_FALSE(applied.isEmpty()) << "\"Save and Apply\" applied nothing";
}

// The viewer scrolled with the wheel over the desktop: the drawer goes with the desktop it
// lies over, and takes clicks where it is drawn now.
TEST_P(SmallScreenJourney, TheDrawerFollowsTheDesktopAsTheViewerScrolls)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    // TextEdit's window, left of the drawer: its top edge marks how far the desktop moved.
    const QColor textEdit = colourOf(QStringLiteral("com.apple.TextEdit"));
    const QRect besideTheDrawer(80, 0, drawer.geometry.left() - 120, screenSize().height());
    const auto textEditTop = [&](const QImage& screen) { return boundsOf(screen, besideTheDrawer, textEdit).top(); };
    const QImage before = x().capture();
    const int topBefore = textEditTop(before);
    ASSERT_GT(topBefore, 100) << "fixture: TextEdit's window shows beside the drawer";

    x().glideTo(QPoint(besideTheDrawer.center().x(), screenSize().height() / 2));
    x().wheel(1);
    int moved = 0;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        moved = topBefore - textEditTop(screen);
        return moved > 0;
    })) << "the wheel did not scroll the viewer";
    ASSERT_LT(moved, drawer.geometry.top()) << "fixture: the drawer stays on the screen";
    const auto followed = waitForSettledWindow([&](const NativeWindow& window) { return window.id == drawer.id; });
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->geometry, drawer.geometry.translated(0, -moved))
        << "the desktop went up " << moved << " pixels; " << describe("the drawer", followed->geometry)
        << ", and before it " << describe("", drawer.geometry);
    screenshot(QStringLiteral("scrolled"));

    // Its App tab, where the drawer is now: the Scene's card goes.
    drawer = *followed;
    ASSERT_TRUE(clickWhereShown(drawer.geometry.topLeft() + scaled(QPoint(37, 164)), "the App tab"));
    EXPECT_TRUE(sorvan().waitUntil([&] { return !showsTheCard(x().capture()); })) << "the App tab did not show";
}

// Settings, from the drawer's "···" menu, opens on the screen in full; Escape closes it.
TEST_P(SmallScreenJourney, SettingsFromTheMoreMenuOpensOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_TRUE(clickWhereShown(drawer.geometry.topRight() + scaled(QPoint(-32, 31)), "the \"···\" button"));
    const auto menu = waitForSettledWindow(WindowKind::isMenu);
    ASSERT_TRUE(menu) << "the menu did not open";
    EXPECT_TRUE(onScreen(menu->geometry)) << describe("the menu", menu->geometry);
    // Settings is the menu's first item.
    ASSERT_TRUE(clickWhereShown(menu->geometry.topLeft() + scaled(QPoint(40, 11)), "the menu's Settings"));
    const auto settings = waitForSettledWindow(titled(QStringLiteral("Sorvan Settings")));
    ASSERT_TRUE(settings) << "Settings did not open";
    screenshot(QStringLiteral("settings"));
    EXPECT_TRUE(onScreen(settings->geometry)) << describe("Settings", settings->geometry);
    x().key("Escape");
    EXPECT_TRUE(waitForWindowGone(titled(QStringLiteral("Sorvan Settings")))) << "Escape did not close Settings";
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreenJourney,
                         ::testing::Values(ScreenCase{"Laptop", {1280, 800}, 1},
                                           ScreenCase{"LaptopAtTwiceTheScale", {2560, 1600}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });


// Smaller screens, where the drawer, an editor beside it and the viewer's display switcher do
// not all fit: what a person needs next stays on the screen.
class SmallerScreenJourney : public SmallScreenJourney {};

// The apply's panes, taller than the screen, leave the view where it was: the drawer, which
// fits the screen's height with the status item, keeps its footer in sight.
TEST_P(SmallerScreenJourney, AnApplyLeavesTheDrawersFooterInSight)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    screenshot(QStringLiteral("drawer"));
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(drawer.geometry.topLeft() + scaled(firstCard));
    x().click();
    ASSERT_FALSE(
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark).isEmpty())
        << "the card applied nothing";
    const auto after = waitForSettledWindow([&](const NativeWindow& window) { return window.id == drawer.id; });
    ASSERT_TRUE(after) << "the drawer went with the apply";
    screenshot(QStringLiteral("applied"));
    EXPECT_TRUE(onScreen(after->geometry)) << describe("the drawer", after->geometry);
    EXPECT_TRUE(uncoveredAt(*after, foot(*after) + scaled(newSceneButton))) << "\"New Scene\"";
    EXPECT_TRUE(drawnAt(foot(*after) + scaled(newSceneButton)))
        << "\"New Scene\" is not in sight; " << describe("the drawer", after->geometry);
}

// The editor opens within what the screen shows, in front of the drawer where both do not fit
// side by side: the drawer's corner with "···" stays in sight.
TEST_P(SmallerScreenJourney, AnEditorLeavesTheDrawersMoreButtonInSight)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_TRUE(clickWhereShown(drawer.geometry.topLeft() + scaled(editButton), "the card's edit button"));
    const auto editor = waitForEditor();
    ASSERT_TRUE(editor) << "the card's edit button opened no editor";
    const auto beside = waitForSettledWindow([&](const NativeWindow& window) { return window.id == drawer.id; });
    ASSERT_TRUE(beside) << "the drawer went";
    screenshot(QStringLiteral("editor"));
    const QPoint more = beside->geometry.topRight() + scaled(QPoint(-32, 31));
    EXPECT_TRUE(uncoveredAt(*beside, more)) << "\"···\"";
    EXPECT_TRUE(drawnAt(more)) << "\"···\" is not in sight; " << describe("the drawer", beside->geometry) << "; "
                               << describe("the editor", editor->geometry);
}

// The viewer's display switcher, over its top left corner: the tab of the display shown is
// drawn nearly white; "DELL U2723QE", the second display's, is the second tab.
const QRect firstDisplayTab(12, 4, 190, 22);
const QRect secondDisplayTab(206, 4, 190, 22);
const QRect allDisplaysTab(400, 4, 190, 22);
const QColor chosenTab(237, 237, 237);

// A click on the switcher puts the drawer away, and the drawer slides off beside the display
// chosen: the view stays, with the switcher, where the person clicked.
TEST_P(SmallerScreenJourney, TheDisplaySwitcherStaysInSightAfterAChoice)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    const auto viewer = sorvanWindow(isViewer);
    ASSERT_TRUE(viewer) << "the viewer is not on the screen";
    const QPoint corner = viewer->geometry.topLeft();
    // The wheel over the desktop, beside the drawer, up to the switcher where the view went
    // down to the drawer.
    const auto switcherShown = [&](const QImage& screen) {
        return shareOf(screen, firstDisplayTab.translated(corner), chosenTab, 6) > 0.5;
    };
    x().glideTo(QPoint(drawer.geometry.left() / 2, screenSize().height() / 2));
    for (int turn = 0; turn < 12 && !switcherShown(x().capture()); ++turn)
        x().wheel(-1);
    ASSERT_TRUE(waitForScreen(switcherShown)) << "fixture: the switcher shows the first display chosen";
    screenshot(QStringLiteral("switcher"));
    x().glideTo(secondDisplayTab.translated(corner).center());
    x().click();
    const bool inSight = waitForScreen([&](const QImage& screen) {
        return shareOf(screen, secondDisplayTab.translated(corner), chosenTab, 6) > 0.5;
    });
    screenshot(QStringLiteral("chosen"));
    EXPECT_TRUE(inSight) << "the switcher, with the display chosen, is not where it was clicked";
}

// Settings, from the drawer's "···" menu, opens within what the screen shows: the view stays, with
// "···" and the status item in sight.
TEST_P(SmallerScreenJourney, SettingsLeavesTheDrawersMoreButtonAndTheStatusItemInSight)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    const QPoint more = drawer.geometry.topRight() + scaled(QPoint(-32, 31));
    const QRect aroundTheStatusItem(statusItem() - QPoint(16, 8), QSize(32, 16));
    const QImage before = x().capture();
    ASSERT_TRUE(clickWhereShown(more, "the \"···\" button"));
    const auto menu = waitForSettledWindow(WindowKind::isMenu);
    ASSERT_TRUE(menu) << "the menu did not open";
    ASSERT_TRUE(clickWhereShown(menu->geometry.topLeft() + QPoint(40, 11), "the menu's Settings"));
    const auto settings = waitForSettledWindow(titled(QStringLiteral("Sorvan Settings")));
    ASSERT_TRUE(settings) << "Settings did not open";
    screenshot(QStringLiteral("settings"));
    EXPECT_TRUE(onScreen(settings->geometry)) << describe("Settings", settings->geometry);
    const auto after = sorvanWindow([&](const NativeWindow& window) { return window.id == drawer.id; });
    ASSERT_TRUE(after) << "the drawer went";
    EXPECT_EQ(after->geometry, drawer.geometry) << "the view moved the drawer";
    EXPECT_TRUE(drawnAt(more)) << "\"···\" is not in sight; " << describe("the drawer", after->geometry);
    EXPECT_LT(differingShare(before, x().capture(), aroundTheStatusItem), 0.2) << "the status item left its place";
}

// The primary display chosen again in the switcher, after the second display and all displays
// were looked over, shows its menu bar's end with the status item, where the view started.
TEST_P(SmallerScreenJourney, ThePrimaryDisplayChosenAgainShowsTheStatusItem)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto viewer = sorvanWindow(isViewer);
    ASSERT_TRUE(viewer) << "the viewer is not on the screen";
    const QPoint corner = viewer->geometry.topLeft();
    const QRect aroundTheStatusItem(statusItem() - QPoint(16, 8), QSize(32, 16));
    const QImage start = x().capture();
    const auto chosen = [&](const QRect& tab) {
        return waitForScreen([&](const QImage& screen) { return shareOf(screen, tab.translated(corner), chosenTab, 6) > 0.5; });
    };
    ASSERT_TRUE(chosen(firstDisplayTab)) << "fixture: the switcher shows the first display chosen";

    x().glideTo(secondDisplayTab.translated(corner).center());
    x().click();
    ASSERT_TRUE(chosen(secondDisplayTab)) << "the second display's tab is not where it was clicked";
    // Down over the desktop and back up to the switcher.
    x().glideTo(QPoint(screenSize().width() / 2, screenSize().height() / 2));
    x().wheel(3);
    x().wheel(-6);
    ASSERT_TRUE(chosen(secondDisplayTab)) << "the wheel did not bring the switcher back";
    screenshot(QStringLiteral("second-display"));
    x().glideTo(allDisplaysTab.translated(corner).center());
    x().click();
    ASSERT_TRUE(chosen(allDisplaysTab)) << "the tab of all displays is not where it was clicked";

    x().glideTo(firstDisplayTab.translated(corner).center());
    x().click();
    ASSERT_TRUE(chosen(firstDisplayTab)) << "the first display's tab is not where it was clicked";
    QImage seen;
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(start, screen, aroundTheStatusItem) < 0.2; },
                              &seen))
        << "the status item is not where the view started";
    screenshot(QStringLiteral("first-display-again"));
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallerScreenJourney,
                         ::testing::Values(ScreenCase{"Laptop1366", {1366, 768}, 1},
                                           ScreenCase{"Netbook1024", {1024, 700}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
