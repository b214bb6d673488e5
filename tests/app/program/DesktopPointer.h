#pragma once

#include <QImage>
#include <QList>
#include <QPoint>

class QWidget;
class QWindow;

namespace sorvan::sim {
class SimDesktopViewer;
}

namespace sorvan::test {

// Whether the window stands above the ordinary ones: kept on top by the window system, or by
// the window model (a level above the normal one).
bool keptOnTop(const QWidget& window);

// The pointer of a window system over the program's windows. Each event goes, as Qt's test
// input, to the window that takes the mouse at its global position: an open popup takes
// them all; otherwise the topmost window of the program there that takes the mouse (not one
// transparent for input), else the desktop viewer, which hands it on to what it draws there.
// The pointer moves to a place before it presses there, as a hand's would.
class DesktopPointer {
public:
    explicit DesktopPointer(sim::SimDesktopViewer& viewer) : viewer_(viewer) {}

    QWindow* windowAt(QPoint global) const;
    void moveTo(QPoint global);
    // Press and release of the left button.
    void click(QPoint global);
    // The left button down where the pointer is, and up again; a drag moves between them.
    void press(QPoint global);
    void release(QPoint global);
    // Turns an ordinary (vertical) wheel where the pointer is by `steps` notches; positive
    // turns it away from the user, which scrolls up.
    void wheel(QPoint global, int steps);

    // The centre of a widget as drawn, in global coordinates.
    static QPoint centreOf(const QWidget& widget);

    // The viewer with every other visible window of the program drawn over it where it
    // stands, in their stacking, as a person sees the screen.
    QImage screen() const;

    // The program's windows on the screen over the viewer, bottom to top: ordinary ones, then
    // those kept on top, then modal dialogs, then popups, and the active window in front of
    // them all.
    QList<QWidget*> stacked() const;

private:
    sim::SimDesktopViewer& viewer_;
};

} // namespace sorvan::test
