#include "platform/sim/views/SimDesktopViewer.h"

#include "platform/sim/views/SimDesktopDrawing.h"
#include "platform/sim/views/SimStatusItem.h"

#include <asio/post.hpp>

#include <QMouseEvent>
#include <QPainter>

#include <atomic>
#include <stdexcept>

namespace sorvan::sim {

namespace {

platform::MouseEventType mouseDownType(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return platform::MouseEventType::leftMouseDown;
    case Qt::RightButton: return platform::MouseEventType::rightMouseDown;
    default: return platform::MouseEventType::otherMouseDown;
    }
}

} // namespace

SimDesktopViewer::SimDesktopViewer(std::shared_ptr<SimDesktop> desktop, Executor mainExecutor, Clock& clock,
                                   QWidget* parent)
    : QWidget(parent)
    , desktop_(std::move(desktop))
    , executor_(std::move(mainExecutor))
    , clock_(clock)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Announcements come from any thread, often in bursts: only the first of a burst posts to
    // the main actor, which then waits for the next frame.
    auto posted = std::make_shared<std::atomic<bool>>(false);
    changes_ = desktop_->observeChanges([posted, viewer = QPointer<SimDesktopViewer>(this), executor = executor_] {
        if (posted->exchange(true))
            return;
        asio::post(executor, [posted, viewer] {
            posted->store(false);
            if (viewer)
                viewer->scheduleFrame();
        });
    });
    // After subscribing, so that no change falls between the first picture and the first
    // announcement.
    refresh();
}

SimDesktopViewer::~SimDesktopViewer()
{
    // First, so that no announcement reaches a viewer on its way out.
    changes_.reset();
    frameTask_.cancel();
}

void SimDesktopViewer::scheduleFrame()
{
    if (frameScheduled_)
        return;
    frameScheduled_ = true;
    frameTask_ = spawn(executor_, nextFrame(QPointer<SimDesktopViewer>(this), clock_));
}

Task<void> SimDesktopViewer::nextFrame(QPointer<SimDesktopViewer> viewer, Clock& clock)
{
    // Cancelled when the viewer goes: the sleep then ends the task with CancellationError.
    co_await clock.sleep(frameInterval);
    if (viewer) {
        viewer->frameScheduled_ = false;
        viewer->refresh();
    }
}

void SimDesktopViewer::refresh()
{
    snapshot_ = desktop_->snapshot();
    picture_ = SimDesktopPicture::of(snapshot_, size());
    ++pictureCount_;
    update();
}

void SimDesktopViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    picture_ = SimDesktopPicture::of(snapshot_, size());
}

QSize SimDesktopViewer::sizeHint() const
{
    return {1280, 720};
}

void SimDesktopViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const std::shared_ptr<SimStatusItem> item = activeStatusItem();
    drawSimDesktop(painter, picture_, item ? item->image() : std::nullopt, size());
}

std::shared_ptr<platform::StatusItem> SimDesktopViewer::addItem()
{
    if (!statusItem_.expired())
        return nullptr;
    auto item = std::make_shared<SimStatusItem>(*this);
    statusItem_ = item;
    update();
    return item;
}

std::shared_ptr<SimStatusItem> SimDesktopViewer::activeStatusItem() const
{
    return statusItem_.lock();
}

std::optional<WorkspaceRect> SimDesktopViewer::statusItemFrame() const
{
    if (!picture_.primaryScreen)
        return std::nullopt;
    return flipped(picture_.statusItemSlot, picture_.primaryHeight);
}

QPointF SimDesktopViewer::toQt(WorkspacePoint point) const
{
    return mapToGlobal(picture_.viewPoint(point));
}

WorkspacePoint SimDesktopViewer::fromQt(QPointF position) const
{
    return picture_.screenPoint(mapFromGlobal(position));
}

ObservationToken SimDesktopViewer::addMonitor(std::function<void(const platform::MouseEvent&)> handler)
{
    return monitors_.add(std::move(handler));
}

bool SimDesktopViewer::overStatusItem(QPointF position) const
{
    return activeStatusItem() && picture_.statusItemSlotInView().contains(position);
}

void SimDesktopViewer::report(platform::MouseEventType type, QPointF position)
{
    monitors_.callAll(platform::MouseEvent{type, picture_.screenPoint(position)});
}

void SimDesktopViewer::mousePressEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    if (overStatusItem(position)) {
        if (event->button() == Qt::LeftButton)
            activeStatusItem()->mouseDown();
        return;
    }
    QPointer<SimDesktopViewer> self(this);
    report(mouseDownType(event->button()), position);
    if (!self || event->button() != Qt::LeftButton)
        return;
    // The picture may be a frame old: a Space or window gone since is no error of the user's.
    try {
        if (const SimSpaceTab* tab = picture_.tabAt(position)) {
            desktop_->setCurrentSpace(tab->display, tab->space);
        } else if (const SimWindowPicture* window = picture_.windowAt(position);
                   window && window->titleBar.contains(position)) {
            if (const std::optional<SimWindow> found = desktop_->window(window->number))
                drag_ = Drag{window->number, found->bounds, position};
        }
    } catch (const std::invalid_argument&) {
    }
}

void SimDesktopViewer::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    if (drag_) {
        const QPointF delta = (position - drag_->startPosition) / picture_.transform.scale;
        try {
            desktop_->setWindowBounds(drag_->window, drag_->startBounds.offsetBy(delta.x(), delta.y()));
        } catch (const std::invalid_argument&) {
            drag_.reset();  // the window closed under the pointer
        }
        return;
    }
    if (event->buttons() == Qt::NoButton && !overStatusItem(position))
        report(platform::MouseEventType::mouseMoved, position);
}

void SimDesktopViewer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    drag_.reset();
    report(platform::MouseEventType::leftMouseUp, event->position());
}

} // namespace sorvan::sim
