#pragma once

#include "RealDisplayTest.h"

#include <QColor>
#include <QPoint>
#include <QRect>

namespace sorvan::test {

// The focus ring: the system's blue in the light appearance.
inline const QColor focusRingBlue{0x00, 0x7a, 0xff};

// Presses `key` until the focus ring shows around `target` (a point of the screen) within
// `window`, at most `presses` times; each press must move the ring, which spans one control
// (at least `leastSide` pixels each way, under half the window's width). False, with the
// reason, when it does not. `ring`: where the ring was last drawn.
::testing::AssertionResult ringTo(SorvanOnDisplay& screen, const char* key, const QRect& window, QPoint target,
                                  int presses, QRect* ring = nullptr, int leastSide = 20);

// A journey with the keyboard alone, the focus ring its only guide.
class KeyboardJourneyTest : public RealDisplayTest {
protected:
    static inline const QColor ringBlue = focusRingBlue;

    // Presses `key` until the focus ring shows around `target` (a point of the screen) within
    // `window`, at most `presses` times; each press must move the ring, which spans one
    // control (at least 20 pixels each way, under half the window's width). False, with the
    // reason, when it does not. `ring`: where the ring was last drawn.
    ::testing::AssertionResult ringTo(const char* key, const QRect& window, QPoint target, int presses,
                                      QRect* ring = nullptr)
    {
        return test::ringTo(*this, key, window, target, presses, ring);
    }

    // Opens the drawer from the status item, the one click of the journey, and waits until it
    // rests, in `drawer`; a fatal failure when it does not. The pointer stays on the status
    // item, clear of every card.
    void openTheDrawerAtRest();

    NativeWindow drawer;
};

} // namespace sorvan::test
