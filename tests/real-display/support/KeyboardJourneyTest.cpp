/*
 * Moves the keyboard focus one key press at a time and finds its ring by comparing the screen
 * before and after each press, and opens the drawer and waits until it rests.
 */
#include "KeyboardJourneyTest.h"

namespace sorvan::test {

::testing::AssertionResult ringTo(SorvanOnDisplay& screen, const char* key, const QRect& window, QPoint target,
                                  int presses, QRect* drawn, int leastSide)
{
    QRect ring;
    for (int press = 0; press < presses; ++press) {
        // Taken before the key goes out; otherwise the ring could be in both images and nothing
        // would count as new.
        const QImage before = screen.x().capture();
        screen.x().key(key);
        const bool moved = screen.waitForScreen([&](const QImage& after) {
            // What newly shows in the ring's blue: a blue icon that stays put is no ring.
            ring = boundsOfNew(before, after, window, focusRingBlue, 24);
            return ring.width() >= leastSide && ring.height() >= leastSide;
        });
        // Written ahead of the check below, so the caller gets the last bounds on failure too.
        if (drawn)
            *drawn = ring;
        if (!moved)
            return ::testing::AssertionFailure() << key << " #" << press + 1 << " showed no focus ring";
        // In a window 400 wide, a ring 199 wide passes and one 200 wide does not.
        if (ring.contains(target) && ring.width() < window.width() / 2)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << presses << " presses of " << key << " did not bring the ring to ("
                                         << target.x() << ", " << target.y() << "); it was last at (" << ring.x()
                                         << ", " << ring.y() << ") " << ring.width() << " x " << ring.height();
}

void KeyboardJourneyTest::openTheDrawerAtRest()
{
    const auto opened = openDrawer();
    ASSERT_TRUE(opened) << "the drawer did not open";
    const auto rested = waitForSettledWindow([&](const NativeWindow& window) { return window.id == opened->id; });
    ASSERT_TRUE(rested) << "the drawer did not come to rest";
    drawer = *rested;
}

} // namespace sorvan::test
