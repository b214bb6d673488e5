// The end of an apply started from the drawer, seen on the screen: its alert, and what the
// person is doing in the drawer when it ends.
#include "RealDisplayTest.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <ostream>

namespace sorvan::test {
namespace {

// The drawer's menus are short windows named after the program.
bool isMenu(const NativeWindow& window)
{
    return window.title == QStringLiteral("Sorvan") && window.geometry.height() < 120;
}

bool isDrawer(const NativeWindow& window)
{
    return window.title == QStringLiteral("Sorvan") && window.geometry.height() > 300;
}

// The apply's alert, named after the program as the drawer and its menus are: taller than a
// menu, far shorter than the drawer.
bool isAlert(const NativeWindow& window)
{
    return window.title == QStringLiteral("Sorvan") && window.geometry.height() >= 120
           && window.geometry.height() <= 300;
}

struct AlertKeyCase {
    const char* name;
    const char* key;
    // The person puts the drawer away while the apply runs.
    bool drawerPutAway;
};

void PrintTo(const AlertKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

using SceneApplyEnd = RealDisplayTest;

class SceneApplyAlert : public RealDisplayTest,
                        public ::testing::WithParamInterface<AlertKeyCase> {};

// Notes never answers: the apply gives up on it and says so in an alert, over the drawer the
// apply was started from (where it was, when it was put away). Its one button answers Return
// as the default and Escape.
TEST_P(SceneApplyAlert, SitsOverTheDrawerAndAnswersTheKey)
{
    const QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder));
    const auto drawer = sorvanWindow(isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went";
    if (GetParam().drawerPutAway) {
        x().glideTo(statusItem());
        x().click();
        ASSERT_TRUE(waitForWindowGone(isDrawer)) << "the drawer stayed";
    }
    const auto alert = waitForSettledWindow(isAlert);
    ASSERT_TRUE(alert) << "no alert";
    screenshot(QStringLiteral("alert"));
    EXPECT_TRUE(drawer->geometry.contains(alert->geometry))
        << "the alert at (" << alert->geometry.x() << ", " << alert->geometry.y() << ") " << alert->geometry.width()
        << " x " << alert->geometry.height() << ", the drawer at (" << drawer->geometry.x() << ", "
        << drawer->geometry.y() << ") " << drawer->geometry.width() << " x " << drawer->geometry.height();

    x().key(GetParam().key);
    EXPECT_TRUE(waitForWindowGone(isAlert)) << GetParam().key << " did not close the alert";
}

INSTANTIATE_TEST_SUITE_P(Keys, SceneApplyAlert,
                         ::testing::Values(AlertKeyCase{"ReturnOverTheOpenDrawer", "Return", false},
                                           AlertKeyCase{"EscapeWhereTheDrawerWas", "Escape", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The person opens the "···" menu while the apply runs, and it ends (Notes given up on, its
// panes gone) while the menu is open: the menu stays, its first item, Settings, takes the
// click aimed at it, and the apply's alert comes once the menu has closed.
TEST_F(SceneApplyEnd, KeepsTheMenuThePersonHasOpen)
{
    const QTemporaryDir folder;
    qsizetype mark = 0;
    ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder, &mark));
    const auto drawer = sorvanWindow(isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went";
    x().glideTo(drawer->geometry.topRight() + QPoint(-32, 31));
    x().click();
    const auto menu = waitForSettledWindow(isMenu);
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
    ASSERT_TRUE(sorvanWindow(isMenu)) << "the menu closed when the apply ended";

    x().click();
    EXPECT_TRUE(waitForSettledWindow(titled(QStringLiteral("Sorvan Settings")))) << "Settings did not open";
    EXPECT_TRUE(waitForSettledWindow(isAlert)) << "no alert after the menu closed";
    for (const QString& line : sorvan().lines().mid(ended))
        EXPECT_FALSE(line.contains(QStringLiteral("WorkspaceApply: prepare"))) << line.toStdString();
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
    ASSERT_TRUE(waitForSettledWindow(isMenu)) << "the menu did not open";
    const qsizetype mark = sorvan().lineCount();

    x().glideTo(card);
    x().click();
    ASSERT_TRUE(waitForWindowGone(isMenu)) << "the click did not close the menu";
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
