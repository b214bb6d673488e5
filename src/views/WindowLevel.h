#pragma once

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace sorvan::views {

// Window levels, as the system orders windows: a window of a higher level stays above the
// windows of lower levels, of two windows of one level the one shown later stays above, and
// the windows it holds (its alerts, its questions) stay above it. Without a window manager
// that keeps levels (a bare X server), the windows with a level are put back in that order
// each time one of them shows. Windows without a level are left where the window system puts
// them. The apply's panes are progress the person looks through: every window that takes
// keys stands above them.
enum class WindowLevel { progress = -1, normal = 0, popUpMenu = 101 };

// What one of Sorvan's own top-level windows is among the others.
struct WindowRole {
    WindowLevel level = WindowLevel::normal;
    // Whether it takes the keyboard (the apply's panes do not).
    bool takesKeys = true;
    // Whether Escape closes it: Escape pressed in it is its own, not the program's (an
    // apply in progress goes on).
    bool escapeClosesIt = false;
};

// Makes `window` one of Sorvan's windows. From then on, each time it shows, the windows
// with a level are put back in order; when it hides, closes or is destroyed while it has the
// keyboard, the keyboard is handed on (see presentWindow): a desktop without a window manager
// gives it to nobody.
void setWindowRole(QWidget& window, WindowRole role);
void setWindowLevel(QWidget& window, WindowLevel level);
// The level set on a window; none when it has none.
std::optional<WindowLevel> windowLevel(const QWidget& window);
// Its role; none for a window that is not one of Sorvan's.
std::optional<WindowRole> windowRole(const QWidget& window);

// The one way Sorvan's windows come forward: shows `window` (when hidden), puts it above the
// windows of its level (a held window above the window that holds it) and, when it takes keys,
// gives it the keyboard, or to the topmost window it holds that takes keys (an alert still up
// answers Return when its window comes back). A window of the normal level that comes over
// another's open question (also when it showed by itself just before) goes beside it where what
// the viewer shows of the screen has room clear of the windows above its level. Windows without
// a role (a question, an alert, a chooser held by another window) are Sorvan's from then on too.
//
// A window with a level given the keyboard, by the model or by the window system, stands in
// front of every other of Sorvan's windows (lifted to the highest level shown, until it hides),
// its questions above it: what has the keys is never under another of Sorvan's windows. A press
// on any part of one of Sorvan's windows brings it so to the front with the keys (nobody else
// raises on a click without a window manager), and a window that takes the keyboard while it
// holds a question comes forward with the question, which takes the keyboard when it blocks the
// window.
//
// The model knows which window has the keyboard from the window system's activations, not from
// "none is active". When that window hides, closes or is destroyed, and no other window took
// the keyboard since, it goes, once the closing is done (to the window itself when it shows again
// within that pass, in sight): from a held window back to the window
// that holds it, from a window with a level back to the window that had it when presentWindow
// showed that one (Settings, for the page its button opened); else to the topmost of Sorvan's windows in sight (shown, and on a screen: not
// one the viewer scrolled off) that takes keys; else to the desktop window, as a real system
// gives it back to the frontmost application. A window that never had it gives nothing away.
void presentWindow(QWidget& window);
// Gives the keyboard to the window of `widget` as presentWindow does, without raising it; none
// while that window is hidden.
void giveKeys(QWidget& widget);
// The simulated desktop's viewer: where the keyboard goes when none of Sorvan's windows is left.
void setDesktopWindow(QWidget& window);
// What brings a window the model gives the keyboard into the person's sight (the viewer's
// scroll, on a screen smaller than the desktop); none leaves windows where they are.
void setSightKeeper(std::function<void(QWidget&)> bringIntoSight);
// After a window of Sorvan's was put away by a click on the desktop (the drawer, by the status
// item or a click beside it), which gave the desktop window the keyboard: the keyboard goes back
// to the topmost of Sorvan's windows in sight, as when a window that had it goes.
void handKeysBackFromDesktop();
// The window that has the keyboard, as the window system said or the model last asked; none
// when no window of the program has it.
QWidget* keyWindow();

// Filters the key events of each of Sorvan's windows that takes keys, at its window (before
// the control that has the focus), now and as each shows, until `watcher` is gone or stops.
// Only those windows' events reach it: no other event of the process is read.
void watchKeys(QObject& watcher);
void stopWatchingKeys(QObject& watcher);

} // namespace sorvan::views
