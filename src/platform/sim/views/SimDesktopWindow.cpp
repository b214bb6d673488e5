#include "platform/sim/views/SimDesktopWindow.h"

#include "platform/sim/views/SimDesktopViewer.h"
#include "platform/sim/views/SimHostedWindows.h"
#include "platform/sim/views/SimScreenReach.h"

#include <QEvent>
#include <QPalette>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>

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
    // The desktop is the system's, which marks no control of its own with the program's ring.
    setProperty("drawsOwnFocusRing", true);
    setWindowTitle(viewer.windowTitle());
    viewer.installEventFilter(this);
    viewer.onShownDisplayChanged = [this] { followShownDisplay(); };
    followShownDisplay();
    viewer.onRevealRequested = [this](const QRect& inViewer) { reveal(inViewer); };
    hosted_ = std::make_unique<SimHostedWindows>(*this, viewer, [this](const QRect& inViewer) { reveal(inViewer); });
    markScrollBarThumbs();
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // The person's own scrolling (the bars, the wheel, the keys) ends the reveal.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { revealed_.reset(); });
        // Once the layout the new range comes from is done: a scroll bar that appears narrows
        // the view after the range is set.
        connect(bar, &QAbstractSlider::rangeChanged, this, [this] {
            if (revealed_)
                reveal(*revealed_);
        }, Qt::QueuedConnection);
    }
}

SimDesktopWindow::~SimDesktopWindow()
{
    hosted_.reset();
    if (!viewer_)
        return;
    viewer_->onShownDisplayChanged = nullptr;
    viewer_->onRevealRequested = nullptr;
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

void SimDesktopWindow::bringIntoSight(QWidget& window)
{
    if (hosted_)
        hosted_->bringIntoSight(window);
}

void SimDesktopWindow::reveal(const QRect& inViewer)
{
    if (!viewer_)
        return;
    revealed_ = inViewer;
    QRect visible(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    if (const QScreen* shownOn = screen())
        visible = visible.intersected(shownOn->availableGeometry());
    const QPoint to = SimScreenReach::scrollToShow(
        QRect(viewer_->mapToGlobal(inViewer.topLeft()), inViewer.size()), visible,
        QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
        QPoint(horizontalScrollBar()->maximum(), verticalScrollBar()->maximum()));
    // One pass of the program's windows for both bars: each pass looks at every top-level
    // widget, and a window moved after the first bar only would stand for a moment where it
    // never belongs.
    {
        const QScopedValueRollback holding(followHeld_, true);
        horizontalScrollBar()->setValue(to.x());
        verticalScrollBar()->setValue(to.y());
    }
    if (followPending_) {
        followPending_ = false;
        if (hosted_)
            hosted_->follow();
    }
}

void SimDesktopWindow::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    if (followHeld_)
        followPending_ = true;
    else if (hosted_)
        hosted_->follow();
}

void SimDesktopWindow::moveEvent(QMoveEvent* event)
{
    QScrollArea::moveEvent(event);
    if (hosted_)
        hosted_->follow();
}

void SimDesktopWindow::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        markScrollBarThumbs();
}

void SimDesktopWindow::markScrollBarThumbs()
{
    // The style draws a thumb a shade lighter than its groove, between two darker stretches of
    // groove: over the desktop a person took the stretch at the left for the thumb while the
    // view was at its right end. The thumb is drawn a third of the way to the text colour over
    // a groove of the window's colour, darker on light and lighter on dark.
    const QColor window = palette().color(QPalette::Window);
    const QColor text = palette().color(QPalette::WindowText);
    const auto towards = [](int from, int to) { return from + (to - from) / 3; };
    const QColor thumb(towards(window.red(), text.red()), towards(window.green(), text.green()),
                       towards(window.blue(), text.blue()));
    const QString sheet = QStringLiteral("QScrollBar { background: %1; border: none; }"
                                         "QScrollBar:horizontal { height: 12px; }"
                                         "QScrollBar:vertical { width: 12px; }"
                                         "QScrollBar::handle { background: %2; border-radius: 3px; margin: 3px; }"
                                         "QScrollBar::handle:horizontal { min-width: 24px; }"
                                         "QScrollBar::handle:vertical { min-height: 24px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }"
                                         "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                              .arg(window.name(), thumb.name());
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        if (bar->styleSheet() != sheet)
            bar->setStyleSheet(sheet);
    }
}

bool SimDesktopWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewer_ && event->type() == QEvent::WindowTitleChange)
        setWindowTitle(viewer_->windowTitle());
    // How far the viewer scrolls changed with its size: a window kept within that reach is
    // kept within the new one (a window the program moved while the viewer was larger).
    if (watched == viewer_ && event->type() == QEvent::Resize && hosted_)
        hosted_->follow();
    return QScrollArea::eventFilter(watched, event);
}

void SimDesktopWindow::followShownDisplay()
{
    if (!viewer_)
        return;
    // What was shown lay on the display shown before.
    revealed_.reset();
    // The program's windows stay where the person sees them: the points of the viewer they
    // lay over show another display now.
    if (hosted_)
        hosted_->holdPlacesUntilSettled();
    // All displays together have no natural size: they shrink to fit the window.
    const QSize natural = viewer_->naturalSize();
    viewer_->setMinimumSize(natural.isValid() ? natural : QSize(0, 0));
}

} // namespace sorvan::sim
