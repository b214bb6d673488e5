#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QSize>

namespace sorvan::sim {

class SimDesktopViewer;

// The simulated desktop's window on the real screen, holding its viewer. A display shown
// alone is drawn at one pixel a point, so that Sorvan's panels in it measure what they
// measure on a real display, and scrolls where the window is smaller than it; all displays at
// once are scaled to fit the window. The window opens at the viewer's natural size within the
// screen's available area: Qt would cap a size nobody set at two thirds of the screen.
// Titled as the viewer is. It never owns the viewer: its destruction gives the viewer back.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followShownDisplay();

    QPointer<SimDesktopViewer> viewer_;
};

} // namespace sorvan::sim
