#pragma once

class QWindow;

namespace sorvan::views {

// Keeps the window taking key events while it lets the mouse through. On X, Qt makes a
// window transparent for input by no longer asking for its key events either, so a window
// with the keyboard focus would drop every key (Escape among them) for as long as the
// pointer passes through it. Elsewhere, nothing to do.
void keepKeyInput(QWindow& window);

} // namespace sorvan::views
