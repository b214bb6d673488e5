#pragma once

class QWindow;

namespace sorvan::views {

// Lets the pointer pass through the window to the windows below it, or takes it again, while
// the window keeps taking key events. On X, Qt makes a window transparent for input by no
// longer asking for its key events either, so a window with the keyboard focus would drop
// every key (Escape among them) for as long as the pointer passes through it; the keys are
// asked for again at once, and while the window has the focus the keyboard is held for it
// during the change, so that a key pressed in between is not lost either. Elsewhere, only
// the window's flag.
void letPointerThrough(QWindow& window, bool through);

} // namespace sorvan::views
