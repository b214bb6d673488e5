// The end of an apply started from the drawer, seen on the screen: its alert, and what the
// person is doing in the drawer when it ends.
#include "RealDisplayTest.h"
#include "WindowKind.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string_view>
#include <thread>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

struct AlertKeyCase {
    const char* name;
    const char* key;
    // The person puts the drawer away while the apply runs.
    bool drawerPutAway;
    // The person's language, and the height of the primary display (the drawer's follows):
    // the default setup's when empty or 0. German's alert is the widest and the tallest.
    const char* language = "";
    int displayHeight = 0;
};

// The alert's guard against an Escape meant for what just ended: Escape dismisses it only
// once it has been up this long.
constexpr std::chrono::milliseconds escapeGuard{600};

// Where the drawer's header and its tabs (Finder, App, Scenes) lie, from its top-left corner.
constexpr int drawerHeaderHeight = 65;
const QRect drawerTabs(0, 0, 76, 260);
// The chosen Scenes tab: its ground and the ink of its label.
const QRect scenesTab(12, 205, 50, 46);
const QColor chosenTabGround(0xcc, 0xd7, 0xd9);
const QColor chosenTabInk(0x19, 0x6d, 0x7c);

void PrintTo(const AlertKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

using SceneApplyEnd = RealDisplayTest;

class SceneApplyAlert : public RealDisplayTest,
                        public ::testing::WithParamInterface<AlertKeyCase> {};

// Notes never answers: the apply gives up on it and says so in an alert, over the drawer the
// apply was started from (where it was, when it was put away), clear of the drawer's header
// and tabs in every language. Its one button answers Return as the default at once, and
// Escape once the alert has been up for its guard: one pressed sooner is taken for one meant
// for the apply.
TEST_P(SceneApplyAlert, SitsOverTheDrawerAndAnswersTheKey)
{
    const QTemporaryDir folder;
    QJsonObject changed = silentNotesInTheScene();
    if (*GetParam().language)
        changed.insert(QStringLiteral("preferredLanguages"), QJsonArray{QString::fromLatin1(GetParam().language)});
    if (GetParam().displayHeight > 0)
        setPrimaryDisplayHeight(changed, GetParam().displayHeight);
    const QString setup = writeSetupFile(folder, QStringLiteral("setup.json"), changed);
    ASSERT_FALSE(setup.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
    const auto drawer = sorvanWindow(WindowKind::isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went";
    if (GetParam().drawerPutAway) {
        x().glideTo(statusItem());
        x().click();
        ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer)) << "the drawer stayed";
    }
    // The alert's guard starts as it is shown, a moment before its window is first seen here.
    ASSERT_TRUE(sorvan().waitUntil([&] { return sorvanWindow(WindowKind::isAlert).has_value(); }, 30s)) << "no alert";
    QElapsedTimer sinceShown;
    sinceShown.start();
    const bool escape = std::string_view(GetParam().key) == "Escape";
    const auto waitUntilShownFor = [&](std::chrono::milliseconds time) {
        std::this_thread::sleep_for(std::max(0ms, time - std::chrono::milliseconds(sinceShown.elapsed())));
    };
    // An Escape in the last part of the guard, as one meant for the apply that just ended: the
    // alert keeps its words.
    if (escape) {
        waitUntilShownFor(escapeGuard * 2 / 3);
        x().key("Escape");
    }
    const auto alert = waitForSettledWindow(WindowKind::isAlert);
    ASSERT_TRUE(alert) << (escape ? "the alert went at an Escape within its guard" : "the alert went");
    const QImage shown = screenshot(QStringLiteral("alert"));
    const QRect& over = drawer->geometry;
    const auto where = [&] {
        std::ostringstream text;
        text << "the alert at (" << alert->geometry.x() << ", " << alert->geometry.y() << ") "
             << alert->geometry.width() << " x " << alert->geometry.height() << ", the drawer at (" << over.x()
             << ", " << over.y() << ") " << over.width() << " x " << over.height();
        return text.str();
    };
    EXPECT_TRUE(over.contains(alert->geometry)) << where();
    // It reads as a window of its own, not as a part of the drawer: its edge stands out from
    // the drawer's ground just beside it.
    const QPoint edge(alert->geometry.left(), alert->geometry.center().y());
    const QColor rim = shown.pixelColor(edge);
    const QColor beside = shown.pixelColor(edge - QPoint(3, 0));
    EXPECT_GE(std::abs(rim.red() - beside.red()) + std::abs(rim.green() - beside.green())
                  + std::abs(rim.blue() - beside.blue()),
              90)
        << "the alert's edge " << rim.name().toStdString() << " beside the drawer's " << beside.name().toStdString()
        << ": " << where();
    EXPECT_GE(alert->geometry.top(), over.top() + drawerHeaderHeight) << "over the header: " << where();
    EXPECT_FALSE(alert->geometry.intersects(drawerTabs.translated(over.topLeft()))) << "over the tabs: " << where();
    if (!GetParam().drawerPutAway) {
        const QRect tab = scenesTab.translated(over.topLeft());
        EXPECT_GT(shareOf(shown, tab, chosenTabGround, 10), 0.4) << "the Scenes tab is covered";
        // The word "Scenes" is about 44 pixels wide.
        EXPECT_GE(boundsOf(shown, tab, chosenTabInk, 40).width(), 40) << "the Scenes tab's label is covered";
    }

    if (escape) {
        waitUntilShownFor(escapeGuard + 300ms);
        ASSERT_TRUE(sorvanWindow(WindowKind::isAlert)) << "an Escape within the alert's first " << escapeGuard.count()
                                           << " ms closed it";
    }
    // Past the guard, one press answers at once.
    x().key(GetParam().key);
    EXPECT_TRUE(sorvan().waitUntil([&] { return !sorvanWindow(WindowKind::isAlert); }, 2s))
        << GetParam().key << " did not close the alert";
}

INSTANTIATE_TEST_SUITE_P(Keys, SceneApplyAlert,
                         ::testing::Values(AlertKeyCase{"ReturnOverTheOpenDrawer", "Return", false},
                                           AlertKeyCase{"EscapeWhereTheDrawerWas", "Escape", true},
                                           AlertKeyCase{"ReturnOverTheOpenDrawerInGerman", "Return", false, "de-DE"},
                                           // A drawer 629 points high: the alert's room below
                                           // the tabs is short.
                                           AlertKeyCase{"InGermanOverAShortDrawer", "Return", false, "de-DE", 760}),
                         [](const auto& info) { return std::string(info.param.name); });

// The person opens the "···" menu while the apply runs, and it ends (Notes given up on, its
// panes gone) while the menu is open: the menu stays, its first item, Settings, takes the
// click aimed at it, and the apply's alert comes once the menu has closed.
TEST_F(SceneApplyEnd, KeepsTheMenuThePersonHasOpen)
{
    const QTemporaryDir folder;
    qsizetype mark = 0;
    ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder, &mark));
    const auto drawer = sorvanWindow(WindowKind::isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went";
    x().glideTo(drawer->geometry.topRight() + QPoint(-32, 31));
    x().click();
    const auto menu = waitForSettledWindow(WindowKind::isMenu);
    ASSERT_TRUE(menu) << "the menu did not open";
    const QPoint settingsItem = menu->geometry.topLeft() + QPoint(40, 11);
    x().glideTo(settingsItem);

    ASSERT_FALSE(
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark).isEmpty())
        << "the apply did not end";
    ASSERT_TRUE(sorvan().waitUntil([&] { return !sorvanWindow(titled(QStringLiteral("Notes"))); }))
        << "Notes' pane stayed";
    const qsizetype ended = sorvan().lineCount();
    screenshot(QStringLiteral("ended"));
    ASSERT_TRUE(sorvanWindow(WindowKind::isMenu)) << "the menu closed when the apply ended";

    x().click();
    EXPECT_TRUE(waitForSettledWindow(titled(QStringLiteral("Sorvan Settings")))) << "Settings did not open";
    EXPECT_TRUE(waitForSettledWindow(WindowKind::isAlert)) << "no alert after the menu closed";
    for (const QString& line : sorvan().lines().mid(ended))
        EXPECT_FALSE(line.contains(QStringLiteral("WorkspaceApply: prepare"))) << line.toStdString();
}

// The Scene lies on the other desktop of the drawer's display: applied from its card, it takes
// the person there, which puts the drawer away with its banner. The result comes where they
// look now: an alert that says where the Scene was applied, over the place the drawer was.
TEST_F(SceneApplyEnd, ASceneOnAnotherDesktopOfTheSameDisplaySaysWhereItWasApplied)
{
    const QTemporaryDir folder;
    QJsonObject changed = defaultSetupFile();
    bindSceneToTheSecondDesktop(changed);
    const QString setup = writeSetupFile(folder, QStringLiteral("second-desktop-setup.json"), changed);
    ASSERT_FALSE(setup.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
    const qsizetype mark = sorvan().lineCount();
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
    const auto drawer = sorvanWindow(WindowKind::isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went before the apply";
    const QString applied =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark);
    ASSERT_FALSE(applied.isEmpty()) << "the Scene was not applied";
    EXPECT_TRUE(applied.contains(QStringLiteral("failures=0"))) << applied.toStdString();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer)) << "the drawer stayed on the desktop change";

    const auto alert = waitForSettledWindow(WindowKind::isAlert);
    ASSERT_TRUE(alert) << "the result was shown nowhere";
    const QImage shown = screenshot(QStringLiteral("applied-on-the-second-desktop"));
    EXPECT_TRUE(drawer->geometry.contains(alert->geometry)) << "not where the drawer was";
    // Its words are drawn: dark ink on its light ground, across much of its width.
    const QRect words = alert->geometry.adjusted(16, 16, -16, -48);
    EXPECT_GE(inkBounds(shown, words, shown.pixelColor(alert->geometry.topLeft() + QPoint(6, 6))).width(),
              alert->geometry.width() / 3)
        << "the alert shows no words";

    const bool closed = sorvan().waitUntil([&] {
        if (!sorvanWindow(WindowKind::isAlert))
            return true;
        x().key("Return");
        return false;
    });
    EXPECT_TRUE(closed) << "Return did not close the alert";
}

// A click on the Scene's card while the "···" menu is open closes the menu and goes no
// further: it applies nothing.
TEST_F(SceneApplyEnd, AClickThatClosesTheMenuDoesNotReachTheCardBelow)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    // The Scenes tab, then the "···" menu over it.
    x().glideTo(drawer->geometry.topLeft() + QPoint(37, 40));
    x().glideTo(drawer->geometry.topLeft() + QPoint(37, 226));
    x().click();
    const QPoint card = drawer->geometry.topLeft() + QPoint(191, 139);
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        return shareOf(screen, QRect(card - QPoint(60, 30), QSize(120, 60)), QColor(0xba, 0xcb, 0xcf), 24) > 0.3;
    })) << "the Scene's card did not show";
    x().glideTo(drawer->geometry.topRight() + QPoint(-32, 31));
    x().click();
    ASSERT_TRUE(waitForSettledWindow(WindowKind::isMenu)) << "the menu did not open";
    const qsizetype mark = sorvan().lineCount();

    x().glideTo(card);
    x().click();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isMenu)) << "the click did not close the menu";
    // A click on the App tab, seen drawn: whatever the first click set off has run by then.
    const QImage before = x().capture();
    const QRect list(drawer->geometry.topLeft() + QPoint(80, 70), QSize(420, 160));
    x().glideTo(drawer->geometry.topLeft() + QPoint(37, 180));
    x().click();
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(before, screen, list) > 0.2; }))
        << "the App tab did not show";
    for (const QString& line : sorvan().lines().mid(mark))
        EXPECT_FALSE(line.contains(QStringLiteral("WorkspaceApply:"))) << line.toStdString();
}

} // namespace
} // namespace sorvan::test
