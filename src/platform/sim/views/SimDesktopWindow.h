#pragma once

#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QSize>

#include <memory>
#include <optional>

namespace sorvan::sim {

class SimDesktopViewer;
class SimHostedWindows;

// The simulated desktop's window on the real screen, holding its viewer. A display shown
// alone is drawn at one pixel a point, so that Sorvan's panels in it measure what they
// measure on a real display, and scrolls where the window is smaller than it; all displays at
// once are scaled to fit the window. The window opens at the viewer's natural size within the
// screen's available area: Qt would cap a size nobody set at two thirds of the screen.
// Titled as the viewer is. It never owns the viewer: its destruction gives the viewer back.
// On a screen smaller than the display, the program's own windows stay within reach: they
// follow the viewer as it scrolls (see SimHostedWindows), and the viewer scrolls to a window
// that opens, to the status item when it appears, and to a window going to the Dock and back.
// Main thread only.
class SimDesktopWindow final : public QScrollArea {
public:
    explicit SimDesktopWindow(SimDesktopViewer& viewer);
    ~SimDesktopWindow() override;

    // The first size for a viewer of `natural` size on a screen whose available area is
    // `available`.
    static QSize firstSize(QSize natural, QSize available);
    // Sizes the window by firstSize() on its screen and shows it.
    void showAtFirstSize();
    // Scrolls the viewer to show the rectangle (in the viewer's coordinates) within the part
    // of the window on the screen, as little as it can, as much of it as fits, its top left
    // first; and again while the window settles (its scroll bars come, it is resized) until
    // the person scrolls.
    void reveal(const QRect& inViewer);
    // Scrolls the viewer to one of the program's windows on show that is not wholly on the
    // screen, as to one that opens.
    void bringIntoSight(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followShownDisplay();
    // Gives the scroll bars' thumbs a colour apart from their grooves, in either appearance.
    void markScrollBarThumbs();

    QPointer<SimDesktopViewer> viewer_;
    std::unique_ptr<SimHostedWindows> hosted_;
    // What was last revealed, in the viewer's coordinates, until the person scrolls.
    std::optional<QRect> revealed_;
    // While a reveal sets both scroll bars, the program's windows follow once, after both.
    bool followHeld_ = false;
    bool followPending_ = false;
};

} // namespace sorvan::sim
