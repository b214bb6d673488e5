#include "platform/sim/views/SimDesktopWindow.h"

#include "platform/sim/views/SimDesktopViewer.h"

#include <QEvent>
#include <QScreen>

namespace sorvan::sim {

SimDesktopWindow::SimDesktopWindow(SimDesktopViewer& viewer)
    : viewer_(&viewer)
{
    setFrameShape(QFrame::NoFrame);
    // The viewer fills the window, down to the natural size of a display shown alone.
    setWidgetResizable(true);
    setWidget(&viewer);
    // The keys pressed on the window are the desktop's.
    setFocusProxy(&viewer);
    setWindowTitle(viewer.windowTitle());
    viewer.installEventFilter(this);
    viewer.onShownDisplayChanged = [this] { followShownDisplay(); };
    followShownDisplay();
}

SimDesktopWindow::~SimDesktopWindow()
{
    if (!viewer_)
        return;
    viewer_->onShownDisplayChanged = nullptr;
    viewer_->removeEventFilter(this);
    // The viewer's owner deletes it, not the scroll area.
    takeWidget();
}

QSize SimDesktopWindow::firstSize(QSize natural, QSize available)
{
    if (available.isEmpty())
        return natural;
    return natural.boundedTo(available);
}

void SimDesktopWindow::showAtFirstSize()
{
    QSize natural = viewer_ ? viewer_->sizeHint() : QSize();
    if (QScreen* shownOn = screen())
        resize(firstSize(natural, shownOn->availableGeometry().size()));
    else
        resize(natural);
    show();
}

bool SimDesktopWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewer_ && event->type() == QEvent::WindowTitleChange)
        setWindowTitle(viewer_->windowTitle());
    return QScrollArea::eventFilter(watched, event);
}

void SimDesktopWindow::followShownDisplay()
{
    if (!viewer_)
        return;
    // All displays together have no natural size: they shrink to fit the window.
    const QSize natural = viewer_->naturalSize();
    viewer_->setMinimumSize(natural.isValid() ? natural : QSize(0, 0));
}

} // namespace sorvan::sim
