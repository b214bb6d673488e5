/*
 * Finds the cell under the pointer and reports changes through a callback. While the widget is
 * shown, a filter on the application sees pointer events: route logs them, and for those in the
 * widget's own window handlePointer tests the cursor's position against the stored frames. refresh
 * brings in the frames, the drawn selection and the callback. Queued passes cover layout and
 * visibility changes, which may come without a pointer event. A repeating task logs the state
 * while the pointer rests; attach and detach start and stop it together with the filter.
 */
#include "layout-picker/views/WindowLayoutPointerTracker.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

namespace sorvan {

namespace {

// Leave counts too: once the pointer is outside the window no more moves may come, and the
// highlight has to go.
bool isPointerInput(const QEvent* event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::Leave;
}

// The native number of the window a receiver lies in; -1 for no window or none made yet.
long long windowNumber(const QObject* receiver)
{
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    if (!widget || !widget->window()) {
        return -1;
    }
    // internalWinId() just reads the handle, where winId() would create a native window as a side
    // effect of logging.
    const WId id = widget->window()->internalWinId();
    return id == 0 ? -1 : static_cast<long long>(id);
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle across the sleep.
Task<void> traceEvery(QPointer<QWidget> tracker, std::shared_ptr<Clock> clock, std::function<void()> trace)
{
    while (tracker) {
        co_await clock->sleep(WindowLayoutPointerTracker::traceInterval);
        // The widget may have been destroyed during the sleep, so the loop's own test is not
        // enough.
        if (!tracker) {
            co_return;
        }
        trace();
    }
}

} // namespace

WindowLayoutPointerTracker::WindowLayoutPointerTracker(std::shared_ptr<Clock> clock, Executor mainExecutor,
                                                       QWidget* parent)
    : QWidget(parent),
      clock_(std::move(clock)),
      mainExecutor_(std::move(mainExecutor)),
      pointerPosition_([] { return QCursor::pos(); })
{
    // Clicks go to the cells above it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It paints nothing itself, so the tiles that the picker draws beneath show through.
    setAttribute(Qt::WA_NoSystemBackground);
}

WindowLayoutPointerTracker::~WindowLayoutPointerTracker()
{
    detach();
}

void WindowLayoutPointerTracker::refresh(Frames frames, std::optional<WindowLayoutSelection> rendered,
                                         SelectionChange onSelectionChange)
{
    // Compared before the move below, which empties the argument.
    const bool same = frames == frames_;
    frames_ = std::move(frames);
    onSelectionChange_ = std::move(onSelectionChange);
    renderedSelection_ = rendered;
    route(QStringLiteral("view-update"), nullptr);
    enableMouseMovedEvents();
    // With the same frames no pass is needed. The callback leads back here through the picker, so
    // queuing regardless would add a pass after each change.
    if (!same) {
        scheduleRefresh();
    }
}

std::optional<WindowLayoutSelection> WindowLayoutPointerTracker::cellAtPoint(QPointF point) const
{
    for (const auto& [selection, frame] : frames_) {
        // Right and bottom edges are outside: in a frame from 20 to 66.5, x = 20 hits and x = 66.5
        // does not. A point in the gap between cells gives none.
        if (point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top()
            && point.y() < frame.bottom()) {
            return selection;
        }
    }
    return std::nullopt;
}

QString WindowLayoutPointerTracker::traceText(const std::optional<WindowLayoutSelection>& selection)
{
    if (!selection) {
        return QStringLiteral("none");
    }
    return selection->layoutTemplate.rawValue() + QLatin1Char(':') + QString::number(selection->cell);
}

bool WindowLayoutPointerTracker::isShowing() const
{
    return window() && isVisible();
}

QPointF WindowLayoutPointerTracker::pointer() const
{
    // The frames are in the picker's coordinates. They can be compared with this point because the
    // picker lays the tracker over its whole rect, from (0, 0).
    return QPointF(mapFromGlobal(pointerPosition_()));
}

void WindowLayoutPointerTracker::handlePointer(const QString& source)
{
    if (!isShowing()) {
        // Once hidden, the highlight is cleared a single time. refresh stores the callback along
        // with the frames, so a selection means there is a callback to call.
        if (selected_) {
            selected_.reset();
            onSelectionChange_(std::nullopt);
        }
        return;
    }
    // Read from the cursor and not from the event, whose local position would depend on which
    // widget received it.
    const QPointF point = pointer();
    const std::optional<WindowLayoutSelection> hit = cellAtPoint(point);
    logDebug(lcLayoutHover(), "pointer source=%1 x=%2 y=%3 cell=%4 acceptsMoved=%5", source, point.x(), point.y(),
             traceText(hit), window()->hasMouseTracking());
    // Moves within one cell end here, so the picker repaints when the cell changes and not on each
    // move.
    if (hit == selected_) {
        return;
    }
    // Set before the callback, which comes back through refresh and logs selected_ on the way.
    selected_ = hit;
    onSelectionChange_(hit);
}

// Only logs and never changes the selection. The event filter calls it before handlePointer, so a
// line can show the newly expected cell beside the one still selected. A null receiver means that
// no event led here.
void WindowLayoutPointerTracker::route(const QString& source, QObject* receiver)
{
    if (!isShowing()) {
        return;
    }
    const double now = clock_->uptime();
    const QPointF point = pointer();
    const std::optional<WindowLayoutSelection> expected = cellAtPoint(point);
    const long long popup = windowNumber(this);
    const long long eventWindow = receiver ? windowNumber(receiver) : -1;
    const QWidget* parentWindow = window()->parentWidget() ? window()->parentWidget()->window() : nullptr;
    const bool parentIgnored = parentWindow && parentWindow->testAttribute(Qt::WA_TransparentForMouseEvents);
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // Kept before the update below, so that inputAge measures from the input before this one.
    const double previous = lastInputTime_;
    // Qt's event times are on the window system's own clock; an event is traced as it is seen.
    const double eventAge = receiver ? 0 : -1;
    if (receiver && source == QStringLiteral("local") && eventWindow == popup) {
        lastInputTime_ = now;
    }
    // Qt names no event's target process and no other frontmost application: -1 for the
    // target, and this process while it is active.
    const QString line = logText(
        "source=%1 x=%2 y=%3 expected=%4 selected=%5 rendered=%6 eventWindow=%7 popup=%8 targetPID=%9 frontPID=%10 "
        "parentIgnored=%11 ignores=%12 accepts=%13 key=%14 active=%15 buttons=%16 eventAge=%17",
        source, point.x(), point.y(), traceText(expected), traceText(selected_), traceText(renderedSelection_),
        eventWindow, popup, -1, active ? QCoreApplication::applicationPid() : -1, parentIgnored,
        window()->testAttribute(Qt::WA_TransparentForMouseEvents), window()->hasMouseTracking(),
        window()->isActiveWindow(), active, static_cast<int>(QGuiApplication::mouseButtons()), eventAge);
    // The timer's trace while the pointer rests says nothing new until something changed.
    if (source == QStringLiteral("stationary")) {
        if (line == lastStationaryLine_)
            return;
        lastStationaryLine_ = line;
    }
    constexpr double repeatWindowSeconds = 0.1;
    // After a line at 5.00 s the same line is dropped at 5.04 and logged again at 5.12. Dropped
    // lines leave lastRouteTime_ alone, so a steady stream still shows up.
    if (line == lastRouteLine_ && now - lastRouteTime_ < repeatWindowSeconds)
        return;
    lastRouteLine_ = line;
    lastRouteTime_ = now;
    // The age is added after the comparisons: it grows with each call and would make equal states
    // look different.
    logDebug(lcLayoutHover(), "route %1 inputAge=%2", line, now - previous);
}

void WindowLayoutPointerTracker::scheduleRefresh()
{
    // If calls 5, 6 and 7 come in one turn, the counter stands at 7 when their lambdas run, and
    // just the last one acts.
    const std::int64_t generation = ++refreshGeneration_;
    // Posted to this widget: dropped with it, and several requests in one turn give one pass.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (refreshGeneration_ == generation) {
                handlePointer(QStringLiteral("layout"));
            }
        },
        Qt::QueuedConnection);
}

void WindowLayoutPointerTracker::enableMouseMovedEvents()
{
    QWidget* popup = isShowing() ? window() : nullptr;
    // Tracking on the window stands for the whole job being done, so a child added later is not
    // reached here and must turn on its own.
    if (!popup || popup->hasMouseTracking()) {
        return;
    }
    // Moves without a button pressed reach only widgets that track the mouse.
    popup->setMouseTracking(true);
    for (QWidget* child : popup->findChildren<QWidget*>()) {
        child->setMouseTracking(true);
    }
    logDebug(lcLayoutHover(), "popover-input window=%1 acceptsMoved=%2", windowNumber(popup),
             popup->hasMouseTracking());
}

void WindowLayoutPointerTracker::startDiagnosticTimer()
{
    logDebug(lcLayoutHover(), "diagnostic-version=unified-routing-3");
    QPointer<WindowLayoutPointerTracker> self(this);
    auto trace = [self] {
        if (self) {
            self->route(QStringLiteral("stationary"), nullptr);
        }
    };
    diagnosticTimer_ = spawn(mainExecutor_, traceEvery(QPointer<QWidget>(this), clock_, std::move(trace)));
}

void WindowLayoutPointerTracker::attach()
{
    // A second attach without a hide between must not leave two tasks running, so the old state is
    // taken down first.
    detach();
    startDiagnosticTimer();
    enableMouseMovedEvents();
    qApp->installEventFilter(this);
    filtering_ = true;
}

// Runs on hide, on destruction and at the start of attach, so it has to cope with nothing being
// attached; filtering_ tells whether the filter is in place.
void WindowLayoutPointerTracker::detach()
{
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    diagnosticTimer_.cancel();
    diagnosticTimer_ = {};
}

void WindowLayoutPointerTracker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    attach();
    // The picker may open with the pointer already over a cell, and no move would report that.
    scheduleRefresh();
}

void WindowLayoutPointerTracker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    detach();
    // This pass finds the widget hidden and clears the selection, so the next opening does not
    // start with an old highlight.
    scheduleRefresh();
}

bool WindowLayoutPointerTracker::eventFilter(QObject* watched, QEvent* event)
{
    // Pointer input goes to windows and widgets. Every other object's events are left unread:
    // among them the work other threads post to the main thread, which that work's receiver
    // takes over from its thread first.
    if (!watched->isWidgetType() && !watched->isWindowType())
        return false;
    if (isPointerInput(event)) {
        route(QStringLiteral("local"), watched);
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // Events of other windows, and those received by a QWindow, are logged but do not move the
        // highlight.
        if (widget && isShowing() && widget->window() == window()) {
            handlePointer(QStringLiteral("local"));
        }
    }
    // The event still goes on to its receiver; the filter just watches.
    return false;
}

} // namespace sorvan
