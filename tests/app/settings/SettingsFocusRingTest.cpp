// Settings worked from the keyboard: each control Tab reaches shows the ring every other
// window of Sorvan's shows, in either appearance.
#include "SettingsTestSupport.h"

#include "app/settings/SettingsScene.h"
#include "app/settings/SettingsView.h"
#include "views/theme/SorvanFocusRing.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>

namespace sorvan::test {
namespace {

class SettingsFocusRing : public SettingsFixture, public ::testing::WithParamInterface<views::Appearance> {};

TEST_P(SettingsFocusRing, EveryControlTabReachesShowsTheRing)
{
    // The presenter's place is left empty, since the window comes straight from the scene here and
    // not through an open request.
    SettingsScene scene(loop.executor(), [this] {
        return std::make_unique<SettingsView>(
            SettingsViewServices{defaults, languageController, accessibility, center, {}, QVariant(QStringLiteral("2.4"))});
    });
    scene.openSettings();
    loop.runUntilIdle();
    QWidget& window = *scene.window();
    show(window, GetParam());
    // QApplication::focusWidget() is null while no window of the program is active, so the
    // activation has to be handled before the first key is sent. The assertion below ends the test
    // at once on a platform that does not give the window focus.
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
    auto& view = *window.findChild<SettingsView*>();
    const QColor ring = SorvanFocusRing::colour(GetParam());

    // Accessibility starts untrusted in the fixture, so the grant button is there to be reached.
    // The second search goes on from the picker, where the first one ended. Each control gets at
    // most four presses, and none if it already has the focus.
    for (QWidget* control : std::initializer_list<QWidget*>{&view.languagePicker(), &view.grantButton()}) {
        for (int press = 0; press < 4 && window.focusWidget() != control; ++press) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // sendEvent returns only after the key has been handled, so the loop condition sees
            // the new focus. The window itself takes the key while no widget has the focus.
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &window, &tab);
        }
        ASSERT_EQ(window.focusWidget(), control) << "Tab did not reach " << control->metaObject()->className();
        QApplication::processEvents();
        EXPECT_GE(shareAround(window.grab().toImage(), *control, SorvanFocusRing::gap,
                              SorvanFocusRing::width + SorvanFocusRing::gap, ring),
                  0.6)
            << "no ring around " << control->metaObject()->className();
    }
    // The focus is still on the grant button, the last control of the loop, as the picture's name
    // says.
    screenshot(window, GetParam() == views::Appearance::dark ? QStringLiteral("grant-focused-dark")
                                                             : QStringLiteral("grant-focused-light"));
}

INSTANTIATE_TEST_SUITE_P(Appearances, SettingsFocusRing,
                         ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             return info.param == views::Appearance::dark ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace sorvan::test
