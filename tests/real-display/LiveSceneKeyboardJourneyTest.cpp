// The live Scene's panel used with the keyboard, the focus ring its guide, seen on the screen.
#include "KeyboardJourneyTest.h"
#include "LiveSceneTest.h"

#include <QRegularExpression>

#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// "Add App", at the right of the header (see LiveSceneOnDisplay::openPicker).
QPoint addAppOn(const LiveSceneOnDisplay& screen, const QRectF& panel)
{
    return screen.onPanel(panel, {panel.width() - 93, 22});
}

class LiveSceneKeyboardJourney : public LiveSceneTest {
protected:
    // The screen once two looks at it in a row show the panel alike.
    bool waitForStillPanel(const QRect& window)
    {
        QImage last;
        return waitForScreen([&](const QImage& screen) {
            const bool settled = !last.isNull() && differingShare(last, screen, window) == 0;
            last = screen;
            return settled;
        });
    }
};

// How the panel came to have the keys before Tab.
struct KeysCase {
    const char* name;
    bool clickFirst;  // a click on the panel's header, clear of its buttons
};

void PrintTo(const KeysCase& c, std::ostream* out)
{
    *out << c.name;
}

class LiveSceneKeys : public LiveSceneKeyboardJourney, public ::testing::WithParamInterface<KeysCase> {};

// The panel has the keys as it opens, and after a click on its header: Tab brings the ring to "Add App", and
// Return on it opens the picker.
TEST_P(LiveSceneKeys, TabBringsTheRingToAddAppAndReturnOpensThePicker)
{
    const auto panel = startLiveScene();
    ASSERT_TRUE(panel);
    if (GetParam().clickFirst) {
        x().glideTo(onPanel(*panel, {200, 20}));
        x().click();
    }
    const QRect window = display().toScreen(*panel);
    // The click's or the start's effects drawn (the panel and its windows brought forward), so
    // that the ring is all that the first Tab changes.
    ASSERT_TRUE(waitForStillPanel(window));
    QRect ring;
    // From the start the first Tabs ring the title bar's small buttons.
    constexpr int titleButtonRing = 14;
    ASSERT_TRUE(ringTo(*this, "Tab", window, addAppOn(*this, *panel), 6, &ring, titleButtonRing));
    screenshot(QStringLiteral("ring-on-add-app"));
    EXPECT_LT(ring.height(), 60) << "the ring spans more than the button";

    x().key("Return");
    EXPECT_TRUE(waitForSettledWindow(titled(QStringLiteral("Add Application Window"))))
        << "Return on \"Add App\" did not open the picker";
}

INSTANTIATE_TEST_SUITE_P(Starts, LiveSceneKeys,
                         ::testing::Values(KeysCase{"AtTheStart", false}, KeysCase{"AfterAClickOnItsHeader", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window added with the keys alone: once it is in its pane the ring is back on "Add App",
// which opened the picker, not on a control Qt handed the keys to while it could not act.
TEST_F(LiveSceneKeyboardJourney, TheRingGoesBackToAddAppOnceThePickerAddedAWindow)
{
    const auto panel = startLiveScene();
    ASSERT_TRUE(panel);
    x().glideTo(onPanel(*panel, {200, 20}));
    x().click();
    const QRect window = display().toScreen(*panel);
    ASSERT_TRUE(waitForStillPanel(window));
    ASSERT_TRUE(ringTo(*this, "Tab", window, addAppOn(*this, *panel), 6));
    const qsizetype opened = sorvan().lineCount();
    x().key("Return");
    ASSERT_TRUE(waitForSettledWindow(titled(QStringLiteral("Add Application Window")))) << "the picker did not open";
    ASSERT_TRUE(sorvan().waitUntil([&] {
        return sorvan().lines().mid(opened).filter(QStringLiteral("picker selected mode=windows")).size() > 0;
    })) << "the picker chose no window";
    const qsizetype mark = sorvan().lineCount();
    // "Add Selected Window", the picker's default button.
    x().key("Return");
    const QString presented =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("presented frame=.*panes=.+")), mark);
    ASSERT_FALSE(presented.isEmpty()) << "no window was added";
    const auto grown = presentedPanel(presented);
    ASSERT_TRUE(grown);
    const QRect after = display().toScreen(*grown);
    const QPoint addApp = addAppOn(*this, *grown);
    // The header, where "Add App" and "···" stand.
    const QRect header(after.left(), after.top(), after.width(), 48);
    QRect ring;
    const bool back = waitForScreen([&](const QImage& screen) {
        ring = boundsOf(screen, header, focusRingBlue, 24);
        return ring.contains(addApp) && ring.width() < 200;
    });
    screenshot(QStringLiteral("after-the-add"));
    EXPECT_TRUE(back) << "the ring is at (" << ring.x() << ", " << ring.y() << ") " << ring.width() << " x "
                      << ring.height() << ", not around \"Add App\" at (" << addApp.x() << ", " << addApp.y() << ")";
}

} // namespace
} // namespace sorvan::test
