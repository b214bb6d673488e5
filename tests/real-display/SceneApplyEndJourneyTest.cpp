// The end of an apply started from the drawer, seen on the screen: its alert, and what the
// person is doing in the drawer when it ends.
#include "RealDisplayTest.h"
#include "SceneApplyOnDisplay.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <iostream>

namespace sorvan::test {
namespace {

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

class SceneApplyAlert : public OnDisplayTest<SceneApplyOnDisplay>, public ::testing::WithParamInterface<AlertKeyCase> {};

// Notes never answers: the apply gives up on it and says so in an alert, over the drawer the
// apply was started from (where it was, when it was put away). Its one button answers Return
// as the default and Escape.
TEST_P(SceneApplyAlert, SitsOverTheDrawerAndAnswersTheKey)
{
    const QTemporaryDir folder;
    const QString setup = setupWithSilentNotesInTheScene(folder);
    ASSERT_FALSE(setup.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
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

} // namespace
} // namespace sorvan::test
