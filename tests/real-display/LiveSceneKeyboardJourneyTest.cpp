// The live Scene's panel used with the keyboard, the focus ring its guide, seen on the screen.
#include "KeyboardJourneyTest.h"
#include "LiveSceneTest.h"

namespace sorvan::test {
namespace {

class LiveSceneKeyboardJourney : public LiveSceneTest {};

// A click on the panel's header, clear of its buttons, gives the panel the keys; Tab then
// brings the ring to "Add App", and Return on it opens the picker.
TEST_F(LiveSceneKeyboardJourney, TabBringsTheRingToAddAppAndReturnOpensThePicker)
{
    const auto panel = startLiveScene();
    ASSERT_TRUE(panel);
    x().glideTo(onPanel(*panel, {200, 20}));
    x().click();
    const QRect window = display().toScreen(*panel);
    // The click's effects drawn (the panel and its windows brought forward): two looks alike in
    // a row, so that the ring is all that the first Tab changes.
    QImage last;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        const bool settled = !last.isNull() && differingShare(last, screen, window) == 0;
        last = screen;
        return settled;
    }));
    // "Add App", at the right of the header (see LiveSceneOnDisplay::openPicker).
    const QPoint addApp = onPanel(*panel, {panel->width() - 93, 22});
    QRect ring;
    ASSERT_TRUE(ringTo(*this, "Tab", window, addApp, 6, &ring));
    screenshot(QStringLiteral("ring-on-add-app"));
    EXPECT_LT(ring.height(), 60) << "the ring spans more than the button";

    x().key("Return");
    EXPECT_TRUE(waitForSettledWindow(titled(QStringLiteral("Add Application Window"))))
        << "Return on \"Add App\" did not open the picker";
}

} // namespace
} // namespace sorvan::test
