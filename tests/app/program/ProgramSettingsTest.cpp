#include "ProgramEndToEnd.h"

#include "app/settings/SettingsView.h"
#include "app/settings/SettingsWindowPresenter.h"
#include "overview/views/ToolbarButton.h"
#include "localisation/L10n.h"
#include "platform/ScreenList.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <ostream>

namespace sorvan::test {
namespace {

// Settings opened as a person opens it: the status item, the drawer's "···" menu, Settings.
class ProgramSettings : public ProgramEndToEnd {
protected:
    QWidget* openSettingsFromTheDrawer()
    {
        startShowing(defaultSetup());
        clickStatusItem();
        return chooseSettingsInTheDrawersMenu();
    }
};

// Over the drawn desktop, in the middle of the main display's visible frame as high, and
// beside the drawer it was opened from, which stays open: all of it in view.
TEST_F(ProgramSettings, OpensBesideTheOpenDrawerOnTheMainDisplayAsDrawn)
{
    QWidget* settings = openSettingsFromTheDrawer();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isVisible());
    ASSERT_TRUE(drawer().isVisible()) << "the drawer stays open";
    const sim::SimDesktopViewer& viewer = *program->viewer();
    const WorkspaceRect visible = program->delegate()->environment().system.screens->screens().front().visibleFrame;
    const QPointF middle = viewer.toQt({visible.midX(), visible.midY()});
    const QRect geometry = settings->geometry();
    EXPECT_LE(std::abs(geometry.center().y() - middle.y()), 1) << geometry.center().y();
    EXPECT_FALSE(geometry.intersects(drawer().geometry()))
        << "Settings spans x " << geometry.left() << " to " << geometry.right() << ", the drawer from "
        << drawer().geometry().left();
    const QRectF drawnDisplay = viewer.picture().displays.front().frame.translated(viewer.mapToGlobal(QPoint()));
    EXPECT_TRUE(drawnDisplay.contains(QRectF(geometry))) << "over the drawn display";
    screenshotOfTheScreen(QStringLiteral("settings-open"));
}

struct CloseKeys {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const CloseKeys& keys, std::ostream* os)
{
    *os << keys.name;
}

class ProgramSettingsKeys : public ProgramSettings, public ::testing::WithParamInterface<CloseKeys> {};

// With no window manager a window has no close control: its keys close it, the focus deep
// inside it, and it opens again after.
TEST_P(ProgramSettingsKeys, CloseTheWindowWhereverTheFocusIs)
{
    QWidget* settings = openSettingsFromTheDrawer();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isVisible());
    auto* view = settings->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    QComboBox& picker = view->languagePicker();
    picker.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(picker.hasFocus());

    QTest::keyClick(settings->windowHandle(), GetParam().key, GetParam().modifiers);
    loop.runUntilIdle();
    EXPECT_FALSE(settings->isVisible());

    program->delegate()->openSettings();
    loop.runUntilIdle();
    EXPECT_TRUE(settings->isVisible()) << "Settings opens again";
}

INSTANTIATE_TEST_SUITE_P(Keys, ProgramSettingsKeys,
                         ::testing::Values(CloseKeys{"Escape", Qt::Key_Escape, Qt::NoModifier},
                                           CloseKeys{"ControlW", Qt::Key_W, Qt::ControlModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
