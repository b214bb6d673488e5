#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace sorvan::sim {

// The program's own top-level windows over the simulated desktop's window, kept as a window
// system keeps windows over the desktop it shows: each stays over the point of the viewer it
// was placed over (by the program, through the viewer's screen mapping) when the viewer scrolls
// or its window moves, off the screen as the viewer takes it there, and one that opens, or that
// the program moves where none of it shows, asks for the viewer to scroll to it. Only what no
// scroll brings wholly onto the screen is kept (see SimScreenReach): one larger than the
// screen's available area spans it, so that scrolling reaches each of its edges, and one past
// the viewer's end comes as far as the screen's edge once scrolled there; one the program moves
// beside the display shown, off the viewer, is out of every scroll's reach and left there. A
// pane that clicks pass through stays over its point whatever its size, and the viewer never
// scrolls to it: it shows something over the desktop and has nothing to reach. Menus, tooltips and the panels the viewer draws itself are not
// hosted: Qt keeps the first two on the screen by itself.
// Main thread only.
class SimHostedWindows final : public QObject {
public:
    // `reveal` scrolls the viewer to show a rectangle of it, as much as fits, its top left
    // first. The desktop window outlives the object; once the viewer has gone, nothing moves.
    SimHostedWindows(QWidget& desktopWindow, QWidget& viewer, std::function<void(const QRect&)> reveal);
    ~SimHostedWindows() override;

    // Moves each hosted window back over its point of the viewer, kept where no scroll reaches
    // it, after the viewer moved on the screen.
    void follow();
    // Keeps each shown window a person reaches where it stands on the screen (brought wholly
    // onto it where it fits) until the person next presses a key or a button, whatever the
    // viewer does under it meanwhile: for a change of what the viewer shows (another display),
    // after which the point of the viewer a window lay over shows something else, and
    // following it would take the window off the screen. The program's own move of a window
    // ends its hold.
    void holdPlacesUntilSettled();
    // Asks the viewer to scroll to a hosted window on show that is not wholly on the screen
    // (one given the keyboard); nothing for any other. The control that takes the keyboard in
    // such a window (a Tab) is brought onto the screen too.
    void bringIntoSight(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Hosted {
        QPoint anchor;  // the window's top-left corner in the viewer's coordinates
        QPoint placed;  // where this object last put it on the screen
        bool shown = false;
        // Where it stands while places are held.
        std::optional<QPoint> held;
    };

    bool hosts(const QWidget& window) const;
    // Whether the window is one a person reaches (not a pane that clicks pass through).
    static bool isControl(const QWidget& window);
    // Scrolls the viewer to `part` (global) of a hosted window on show, when it is not wholly
    // on the screen.
    void bringIntoSight(QWidget& window, const QRect& part);
    void shown(QWidget& window);
    void moved(QWidget& window);
    // Puts the window over its anchor, kept where no scroll reaches it.
    void place(QWidget& window, Hosted& hosted);
    QRect available() const;
    // How much further the viewer can scroll the desktop each way (see SimScreenReach).
    QMargins scrollRoom() const;

    QWidget& desktopWindow_;
    QPointer<QWidget> viewer_;
    std::function<void(const QRect&)> reveal_;
    std::map<QWidget*, Hosted> windows_;
    // Where the viewer's corner lay on the screen when last followed.
    QPoint viewerOrigin_;
    // While this object moves a window: that window's moves are its own.
    QWidget* placing_ = nullptr;
    // While places are held, until the person's next press.
    bool holding_ = false;
};

} // namespace sorvan::sim
