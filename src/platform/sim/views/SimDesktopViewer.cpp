#include "platform/sim/views/SimDesktopViewer.h"

#include "foundation/CheckedConversion.h"
#include "platform/sim/SimDesktopAllocation.h"
#include "platform/sim/views/SimDesktopDrawing.h"
#include "platform/sim/views/SimStatusItem.h"

#include <asio/post.hpp>

#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QScreen>
#include <QScopedValueRollback>

#include <algorithm>
#include <atomic>
#include <ranges>
#include <set>
#include <stdexcept>
#include <utility>

namespace sorvan::sim {

namespace {

// How far inside a resizable panel's right and bottom edges a press resizes it, in view pixels.
constexpr double resizeEdgeWidth = 6;

platform::MouseEventType mouseDownType(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return platform::MouseEventType::leftMouseDown;
    case Qt::RightButton: return platform::MouseEventType::rightMouseDown;
    default: return platform::MouseEventType::otherMouseDown;
    }
}

std::uint32_t mouseButtonBits(Qt::MouseButtons buttons)
{
    std::uint32_t bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= platform::MouseState::leftButton;
    if (buttons & Qt::RightButton)
        bits |= platform::MouseState::rightButton;
    if (buttons & ~(Qt::LeftButton | Qt::RightButton))
        bits |= platform::MouseState::otherButton;
    return bits;
}

// As the window system does with a press in a window: the first widget from the one pressed
// up to the window that takes the focus by a click gets it.
void giveClickFocus(QWidget* pressed)
{
    for (QWidget* widget = pressed; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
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
    setFocusPolicy(Qt::StrongFocus);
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

std::optional<std::uint32_t> SimDesktopViewer::shownDisplay() const
{
    if (chosenDisplay_)
        return *chosenDisplay_;
    if (snapshot_.displays.empty())
        return std::nullopt;
    return snapshot_.displays.front().id;
}

void SimDesktopViewer::showDisplay(std::optional<std::uint32_t> display)
{
    chosenDisplay_.emplace(display);
    makePicture();
    update();
    if (onShownDisplayChanged)
        onShownDisplayChanged();
    // The display with the status item shows it again, as at the start: the view would stay
    // wherever the other display left it.
    revealStatusItem();
}

void SimDesktopViewer::revealStatusItem()
{
    if (!onRevealRequested || !picture_.primaryScreen || statusItem_.expired())
        return;
    QRectF slot = picture_.statusItemSlotInView();
    slot.setRight(std::max(slot.right(), picture_.menuBar.right()));
    // With the switcher's strip above the menu bar, as the view starts.
    slot.setTop(0);
    const std::function<void(const QRect&)> reveal = onRevealRequested;
    reveal(slot.toAlignedRect());
}

QSize SimDesktopViewer::naturalSize() const
{
    const std::optional<std::uint32_t> shown = shownDisplay();
    return shown ? SimDesktopPicture::naturalSize(snapshot_, *shown) : QSize();
}

void SimDesktopViewer::setPreferredLanguages(const QStringList& preferredLanguages)
{
    texts_ = SimDesktopTexts(preferredLanguages);
    setWindowTitle(texts_.viewerTitle());
    makePicture();
    update();
}

void SimDesktopViewer::makePicture()
{
    picture_ = SimDesktopPicture::of(snapshot_, size(), shownDisplay(), true, texts_);
    // Scrolled sideways in a window smaller than the display, the switcher stays on the screen.
    picture_.keepSwitcherWithin(QRectF(visibleRegion().boundingRect()));
}

void SimDesktopViewer::refresh()
{
    std::set<std::uint32_t> dockedBefore;
    for (const SimWindow& window : snapshot_.windows) {
        if (window.minimized)
            dockedBefore.insert(window.number);
    }
    const bool first = pictureCount_ == 0;
    snapshot_ = desktop_->snapshot();
    makePicture();
    ++pictureCount_;
    update();
    // What the desktop started with is no move of the person's: the view starts at the status item.
    if (!first)
        revealDockMoves(dockedBefore);
    followPanelsOutOfTheDock();
    // A panel ordered out, minimised or gone to another Space has lost the keys.
    announceKeyFocus();
}

void SimDesktopViewer::revealDockMoves(const std::set<std::uint32_t>& dockedBefore)
{
    QRectF wentIn;
    for (const SimDockEntry& entry : picture_.dockEntries) {
        if (!dockedBefore.contains(entry.number))
            wentIn |= entry.frame;
    }
    QRectF cameBack;
    for (const SimWindowPicture& window : picture_.windows) {
        if (dockedBefore.contains(window.number))
            cameBack |= window.frame;
    }
    // The window a person sent away or brought back stays in sight, as one that opens does:
    // on a screen smaller than the display the Dock may lie below its edge. What came back is
    // shown last, its top left first: a window's title bar (a panel's header) is where the
    // person goes on.
    for (const QRectF& moved : {wentIn, cameBack}) {
        const QRect inView = moved.toAlignedRect();
        if (!onRevealRequested || inView.isEmpty() || !inView.intersects(rect()))
            continue;
        const std::function<void(const QRect&)> reveal = onRevealRequested;
        reveal(inView);
    }
}

void SimDesktopViewer::followPanelsOutOfTheDock()
{
    std::vector<std::uint32_t> restored;
    for (auto& [number, panel] : panels_) {
        if (!panel.minimized)
            continue;
        const auto window = std::ranges::find(snapshot_.windows, number, &SimWindow::number);
        if (window != snapshot_.windows.end() && !window->minimized) {
            panel.minimized = false;
            restored.push_back(number);
        }
    }
    // Apart from the walk, and each panel looked up again: the owner may add or remove panels
    // as it hears it.
    for (const std::uint32_t number : restored) {
        const auto panel = panels_.find(number);
        if (panel == panels_.end() || !panel->second.widget || !panel->second.restored)
            continue;
        const std::function<void()> restore = panel->second.restored;
        restore();
    }
}

void SimDesktopViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    makePicture();
}

void SimDesktopViewer::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A window smaller than the display scrolls by moving the viewer: the switcher goes along.
    const QRectF switcher = picture_.displaySwitcher;
    makePicture();
    if (picture_.displaySwitcher != switcher)
        update();
}

QSize SimDesktopViewer::sizeHint() const
{
    // The primary display at one pixel a point, where Sorvan's panels are readable.
    if (!snapshot_.displays.empty()) {
        const QSize natural = SimDesktopPicture::naturalSize(snapshot_, snapshot_.displays.front().id);
        if (!natural.isEmpty())
            return natural;
    }
    return {1280, 720};
}

void SimDesktopViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const std::shared_ptr<SimStatusItem> item = activeStatusItem();
    drawSimDesktop(painter, picture_, item ? item->image() : std::nullopt, size(),
                   [this](QPainter& on, const SimWindowPicture& window) { return drawPanel(on, window); });
}

bool SimDesktopViewer::drawPanel(QPainter& painter, const SimWindowPicture& window) const
{
    const auto panel = panels_.find(window.number);
    if (panel == panels_.end())
        return false;
    QWidget* widget = panel->second.widget;
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return true;
    // Rendered apart first: the panel clears its holes and corners, which must show what lies
    // below it, not erase it. The widget is laid out in points; the desktop is drawn at its scale.
    QImage layer(widget->size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // The panel's paints while it renders here are this drawing's, not a change to show.
    const QScopedValueRollback rendering(renderingPanel_, true);
    widget->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(window.frame, layer);
    painter.restore();
    return true;
}

std::uint32_t SimDesktopViewer::addPanel(QWidget& panel, int level, std::function<void()> restored)
{
    // Shown or not, Qt never maps a window for it: the viewer draws it.
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    SimWindow window;
    window.ownerPID = ownPID_;
    window.layer = level;
    window.onScreen = false;
    window.orderedIn = false;
    window.title = panel.windowTitle();
    window.subrole = QStringLiteral("AXSystemDialog");
    const std::uint32_t number = desktop_->openWindow(window).number;
    panels_[number] = OwnPanel{.widget = &panel, .restored = std::move(restored), .lowerNeighbour = std::nullopt};
    // Its repaints are the viewer's to show.
    panel.installEventFilter(this);
    return number;
}

void SimDesktopViewer::removePanel(std::uint32_t number)
{
    const auto panel = panels_.find(number);
    if (panel == panels_.end())
        return;
    if (panel->second.widget)
        panel->second.widget->removeEventFilter(this);
    panels_.erase(panel);
    if (panelPress_ == number)
        panelPress_.reset();
    if (hoveredPanel_ == number)
        hoveredPanel_.reset();
    if (keyPanel_ == number)
        keyPanel_.reset();
    // The widget goes with its panel: nothing to tell it.
    if (announcedPanel_ == number)
        announcedPanel_.reset();
    try {
        desktop_->closeWindow(number);
    } catch (const std::invalid_argument&) {
        // Closed with its process already.
    }
}

void SimDesktopViewer::setFrame(std::uint32_t number, const WorkspaceRect& frame)
{
    if (!panels_.contains(number))
        return;
    desktop_->setWindowBounds(number, flipped(frame, picture_.primaryHeight));
}

void SimDesktopViewer::setLevel(std::uint32_t number, int level)
{
    const auto panel = panels_.find(number);
    if (panel == panels_.end())
        return;
    int before = level;
    desktop_->updateWindow(number, [level, &before](SimWindow& window) {
        before = window.layer;
        window.layer = level;
    });
    // Lowered, it goes back where it stood among the windows of its new level: what came in
    // front of that place meanwhile (another application brought it forward) stays in front.
    if (level < before && panel->second.lowerNeighbour) {
        desktop_->orderWindowInFrontOf(number, *panel->second.lowerNeighbour);
        return;
    }
    desktop_->orderWindowFront(number);
    noteLowerNeighbour(number);
}

void SimDesktopViewer::noteLowerNeighbour(std::uint32_t number)
{
    const auto panel = panels_.find(number);
    const std::optional<SimWindow> window = desktop_->window(number);
    if (panel == panels_.end() || !window)
        return;
    panel->second.lowerNeighbour.reset();
    // Front to back: the first window of a lower level than the panel's.
    for (const SimWindow& other : desktop_->snapshot().windows) {
        if (other.layer < window->layer) {
            if (other.layer == 0)
                panel->second.lowerNeighbour = other.number;
            return;
        }
    }
}

void SimDesktopViewer::makeKey(std::uint32_t number)
{
    if (!panels_.contains(number))
        return;
    keyPanel_ = number;
    // The panel's keys come through the viewer's window, which takes them from whatever has them.
    if (!isActiveWindow())
        activateWindow();
    announceKeyFocus();
}

void SimDesktopViewer::orderFront(std::uint32_t number)
{
    const auto panel = panels_.find(number);
    if (panel == panels_.end())
        return;
    const QString title = panel->second.widget ? panel->second.widget->windowTitle() : QString();
    const bool joinsAllSpaces = panel->second.joinsAllSpaces;
    // Ordered in, a window that cannot join all Spaces lands on the Space on show where it
    // lies and stays there; one on show already keeps its Space.
    const std::optional<std::uint64_t> space = desktop_->look([number](const SimDesktopState& state) {
        const auto window = std::ranges::find(state.desktop.windows, number, &SimWindow::number);
        return window == state.desktop.windows.end() ? std::nullopt : currentSpaceUnder(state.desktop, window->bounds);
    });
    const std::optional<SimWindow> before = desktop_->window(number);
    desktop_->updateWindow(number, [&title, joinsAllSpaces, space](SimWindow& window) {
        if (joinsAllSpaces)
            window.spaces.clear();
        else if ((!window.orderedIn || window.spaces.empty()) && space)
            window.spaces = {*space};
        window.onScreen = true;
        window.orderedIn = true;
        window.title = title;
    });
    desktop_->orderWindowFront(number);
    noteLowerNeighbour(number);
    // A panel a person works in (one they may resize) comes into view as it opens; shields and
    // backdrops over whole displays do not move the view.
    if (before && !before->orderedIn && panel->second.resizable && onRevealRequested) {
        const QRect inView = picture_.transform.toView(before->bounds).toAlignedRect();
        if (inView.intersects(rect()))
            onRevealRequested(inView);
    }
}

void SimDesktopViewer::orderOut(std::uint32_t number)
{
    if (!panels_.contains(number))
        return;
    desktop_->updateWindow(number, [](SimWindow& window) {
        window.onScreen = false;
        window.orderedIn = false;
    });
}

void SimDesktopViewer::orderBehind(std::uint32_t number, const std::vector<std::uint32_t>& windows)
{
    if (panels_.contains(number))
        desktop_->orderWindowBehind(number, windows);
}

void SimDesktopViewer::setMinimized(std::uint32_t number, bool minimized)
{
    if (!panels_.contains(number))
        return;
    panels_[number].minimized = minimized;
    desktop_->setWindowMinimized(number, minimized);
    if (!minimized)
        orderFront(number);
}

void SimDesktopViewer::setResizable(std::uint32_t number, bool resizable)
{
    if (const auto panel = panels_.find(number); panel != panels_.end())
        panel->second.resizable = resizable;
}

std::optional<SimDesktopViewer::PanelResize> SimDesktopViewer::resizeEdgeAt(const SimWindowPicture& window,
                                                                            QPointF position) const
{
    const auto panel = panels_.find(window.number);
    if (panel == panels_.end() || !panel->second.resizable || !panel->second.widget)
        return std::nullopt;
    const QRectF& frame = window.frame;
    const bool width = position.x() >= frame.right() - resizeEdgeWidth && position.x() <= frame.right();
    const bool height = position.y() >= frame.bottom() - resizeEdgeWidth && position.y() <= frame.bottom();
    if (!width && !height)
        return std::nullopt;
    return PanelResize{window.number, panel->second.widget->size(), position, width, height};
}

void SimDesktopViewer::resizePanel(QPointF position)
{
    const auto panel = panels_.find(panelResize_->number);
    if (panel == panels_.end() || !panel->second.widget || !(picture_.transform.scale > 0)) {
        panelResize_.reset();
        return;
    }
    QWidget& widget = *panel->second.widget;
    const QPointF delta = (position - panelResize_->startPosition) / picture_.transform.scale;
    const QSize start = panelResize_->startSize;
    const auto along = [](bool moves, int from, double by) {
        return moves ? checkedRoundedIntegral<int>(from + by).value_or(from) : from;
    };
    // The panel's own smallest size holds, as the window system keeps a window's.
    const QSize size = QSize(along(panelResize_->width, start.width(), delta.x()),
                             along(panelResize_->height, start.height(), delta.y()))
                           .expandedTo(widget.minimumSize())
                           .boundedTo(widget.maximumSize());
    if (size != widget.size())
        widget.resize(size);
}

void SimDesktopViewer::setIgnoresMouseEvents(std::uint32_t number, bool ignores)
{
    if (const auto panel = panels_.find(number); panel != panels_.end())
        panel->second.ignoresMouse = ignores;
}

void SimDesktopViewer::setCollectionBehavior(std::uint32_t number, std::uint64_t behavior)
{
    const auto panel = panels_.find(number);
    if (panel == panels_.end())
        return;
    const bool joins = (behavior & platform::WindowCollectionBehavior::canJoinAllSpaces) != 0;
    if (joins == panel->second.joinsAllSpaces)
        return;
    panel->second.joinsAllSpaces = joins;
    const std::optional<SimWindow> window = desktop_->window(number);
    if (!window || !window->orderedIn)
        return;
    // On show already: on every Space now, or on the one on show where it lies.
    std::set<std::uint64_t> spaces;
    if (!joins) {
        if (const std::optional<std::uint64_t> space =
                desktop_->look([&](const SimDesktopState& state) { return currentSpaceUnder(state.desktop, window->bounds); }))
            spaces = {*space};
    }
    desktop_->setWindowSpaces(number, std::move(spaces));
}

bool SimDesktopViewer::eventFilter(QObject* watched, QEvent* event)
{
    // A panel's widget repaints offscreen; the viewer shows the new picture.
    if (!renderingPanel_ && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::UpdateLater ||
                             event->type() == QEvent::Paint))
        update();
    return QWidget::eventFilter(watched, event);
}

const SimWindowPicture* SimDesktopViewer::pointerTarget(QPointF position) const
{
    if (picture_.overDesktopControls(position) || !picture_.onDisplay(position))
        return nullptr;
    for (const SimWindowPicture& window : picture_.windows | std::views::reverse) {
        if (!window.frame.contains(position))
            continue;
        const auto panel = panels_.find(window.number);
        if (panel != panels_.end() && panel->second.ignoresMouse)
            continue;
        return &window;
    }
    return nullptr;
}

bool SimDesktopViewer::deliver(std::uint32_t number, const QMouseEvent& event, QEvent::Type type,
                               QPointer<QWidget>& target)
{
    const auto panel = panels_.find(number);
    if (panel == panels_.end() || !panel->second.widget)
        return false;
    QWidget* widget = panel->second.widget;
    const auto picture = std::ranges::find(picture_.windows, number, &SimWindowPicture::number);
    if (picture == picture_.windows.end() || picture->frame.width() <= 0 || picture->frame.height() <= 0)
        return false;
    const QRectF frame = picture->frame;
    const QPointF local((event.position().x() - frame.left()) * widget->width() / frame.width(),
                        (event.position().y() - frame.top()) * widget->height() / frame.height());
    // Straight to the widget: the panel has no window on screen to route it, and the viewer
    // holds Qt's own grab of the press.
    if (!target) {
        QWidget* child = widget->childAt(local.toPoint());
        target = child ? child : widget;
        // Sent, not from the window system: Qt gives no focus for it.
        if (type == QEvent::MouseButtonPress)
            giveClickFocus(target);
    }
    const QPointF inTarget = target->mapFrom(widget, local);
    QMouseEvent handed(type, inTarget, local, event.globalPosition(), event.button(), event.buttons(),
                       event.modifiers());
    QCoreApplication::sendEvent(target, &handed);
    return true;
}

std::shared_ptr<platform::StatusItem> SimDesktopViewer::addItem()
{
    if (!statusItem_.expired())
        return nullptr;
    auto item = std::make_shared<SimStatusItem>(*this);
    statusItem_ = item;
    update();
    // The program's one way in is in view from the start, on a screen of any size, with the
    // end of the menu bar beside it.
    revealStatusItem();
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

WorkspaceRect SimDesktopViewer::inSightAtOnce(const WorkspaceRect& visibleFrame) const
{
    // The viewer scrolls inside its window's viewport; a viewer on its own shows whole.
    const QWidget* viewport = parentWidget();
    const QScreen* shownOn = screen();
    const double scale = picture_.transform.scale;
    if (!viewport || !shownOn || !(scale > 0) || !visibleFrame.isFinite())
        return visibleFrame;
    const QSize sight = viewport->size().boundedTo(shownOn->availableGeometry().size());
    const QPointF topRight = picture_.viewPoint({visibleFrame.maxX(), visibleFrame.maxY()});
    const double wide = std::min((sight.width() - (width() - topRight.x())) / scale, visibleFrame.width());
    const double high = std::min((sight.height() - topRight.y()) / scale, visibleFrame.height());
    // Written so that a NaN keeps the whole frame.
    if (!(wide > 0) || !(high > 0))
        return visibleFrame;
    return {visibleFrame.maxX() - wide, visibleFrame.maxY() - high, wide, high};
}

WorkspacePoint SimDesktopViewer::mouseLocation() const
{
    return fromQt(QCursor::pos());
}

ObservationToken SimDesktopViewer::addMonitor(std::function<void(const platform::MouseEvent&)> handler)
{
    return monitors_.add(std::move(handler));
}

ObservationToken SimDesktopViewer::addKeyDownMonitor(std::function<void(const platform::KeyEvent&)> handler)
{
    return keyMonitors_.add(std::move(handler));
}

bool SimDesktopViewer::event(QEvent* event)
{
    // Before the viewer's own handling (Tab moves no focus of the viewer's): the panel with the
    // focus takes every key, as its window would.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && deliverKey(*static_cast<QKeyEvent*>(event)))
        return true;
    const bool handled = QWidget::event(event);
    // The viewer's window took the keys from another window, or gave them away.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        announceKeyFocus();
    return handled;
}

void SimDesktopViewer::announceKeyFocus()
{
    std::optional<std::uint32_t> number;
    QWidget* panel = nullptr;
    if (keyPanel_ && isActiveWindow()) {
        const auto found = panels_.find(*keyPanel_);
        if (found != panels_.end() && found->second.widget
            && std::ranges::find(picture_.windows, *keyPanel_, &SimWindowPicture::number) != picture_.windows.end()) {
            number = keyPanel_;
            panel = found->second.widget;
        }
    }
    QWidget* focus = panel ? panel->focusWidget() : nullptr;
    if (number == announcedPanel_ && focus == announcedFocus_)
        return;
    if (announcedPanel_ && announcedPanel_ != number) {
        if (const auto old = panels_.find(*announcedPanel_); old != panels_.end() && old->second.widget) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(old->second.widget, &out);
        }
    }
    announcedPanel_ = number;
    announcedFocus_ = focus;
    if (panel) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(panel, &in);
    }
}

bool SimDesktopViewer::deliverKey(const QKeyEvent& event)
{
    if (!keyPanel_)
        return false;
    const auto panel = panels_.find(*keyPanel_);
    // Only a panel on show: one ordered out, minimised or on another Space has no keys.
    if (panel == panels_.end() || !panel->second.widget
        || std::ranges::find(picture_.windows, *keyPanel_, &SimWindowPicture::number) == picture_.windows.end())
        return false;
    QWidget* widget = panel->second.widget;
    QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
    // A copy: Qt hands one the target ignores on to its parents, up to the panel.
    QKeyEvent handed(event.type(), event.key(), event.modifiers(), event.nativeScanCode(), event.nativeVirtualKey(),
                     event.nativeModifiers(), event.text(), event.isAutoRepeat(), static_cast<quint16>(event.count()));
    QPointer<SimDesktopViewer> self(this);
    QCoreApplication::sendEvent(target, &handed);
    if (self)
        announceKeyFocus();
    // Escape that the panel leaves unanswered is heard as the viewer's own, as the key
    // monitors hear it: it stops what Escape stops wherever the person is.
    return handed.isAccepted() || event.key() != Qt::Key_Escape;
}

void SimDesktopViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        keyMonitors_.callAll(platform::KeyEvent{platform::KeyEvent::escape});
        return;
    }
    QWidget::keyPressEvent(event);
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
    pressedButtons_ = mouseButtonBits(event->buttons());
    const QPointF position = event->position();
    if (overStatusItem(position)) {
        if (event->button() == Qt::LeftButton)
            activeStatusItem()->mouseDown();
        return;
    }
    // A press on one of Sorvan's panels is the program's own, as on the status item; on a
    // resizable panel's edge it is the window system's, which resizes it.
    if (const SimWindowPicture* target = pointerTarget(position); target && panels_.contains(target->number)) {
        if (event->button() == Qt::LeftButton) {
            if (std::optional<PanelResize> resize = resizeEdgeAt(*target, position)) {
                panelResize_ = resize;
                return;
            }
        }
        const std::uint32_t number = target->number;
        // A panel takes the focus without activating Sorvan, as a non-activating panel does.
        keyPanel_ = number;
        pressTarget_ = nullptr;
        panelPress_ = number;
        QPointer<SimDesktopViewer> self(this);
        if (!deliver(number, *event, QEvent::MouseButtonPress, pressTarget_) && self)
            panelPress_.reset();
        if (self)
            announceKeyFocus();
        return;
    }
    // The desktop or another application's window takes the keys from Sorvan's panels.
    if (!picture_.overDesktopControls(position) && picture_.onDisplay(position)) {
        keyPanel_.reset();
        announceKeyFocus();
    }
    QPointer<SimDesktopViewer> self(this);
    report(mouseDownType(event->button()), position);
    if (!self || event->button() != Qt::LeftButton)
        return;
    // The picture may be a frame old: a Space or window gone since is no error of the user's.
    try {
        if (const SimDisplayTab* shown = picture_.displayTabAt(position)) {
            // A tab acts on its release, as a button does: the view it changes would move
            // away from under the held press.
            pressedDisplayTab_ = shown->display;
        } else if (const SimSpaceTab* tab = picture_.tabAt(position)) {
            desktop_->setCurrentSpace(tab->display, tab->space);
        } else if (const SimDockEntry* entry = picture_.dockEntryAt(position)) {
            // As the Dock does: the window comes back in front and its application with it.
            desktop_->setWindowMinimized(entry->number, false);
            desktop_->orderWindowFront(entry->number);
            if (const std::optional<SimWindow> restored = desktop_->window(entry->number))
                desktop_->setFrontmostApplication(restored->ownerPID);
        } else if (const SimWindowPicture* window = pointerTarget(position)) {
            const std::optional<SimWindow> found = desktop_->window(window->number);
            if (!found)
                return;
            // As the window server does with a click on another application's window: the
            // window comes forward and its application becomes the frontmost one.
            desktop_->orderWindowFront(found->number);
            desktop_->setFrontmostApplication(found->ownerPID);
            // A full-screen window is its Space's whole content: the system does not move it.
            if (window->titleBar.contains(position) && !found->fullScreen)
                drag_ = Drag{found->number, found->bounds, position};
        }
    } catch (const std::invalid_argument&) {
    }
}

void SimDesktopViewer::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    if (panelResize_) {
        resizePanel(position);
        return;
    }
    if (panelPress_) {
        if (!deliver(*panelPress_, *event, QEvent::MouseMove, pressTarget_))
            panelPress_.reset();
        return;
    }
    if (!drag_ && event->buttons() == Qt::NoButton) {
        const SimWindowPicture* target = pointerTarget(position);
        const std::optional<std::uint32_t> hovered =
            target && panels_.contains(target->number) ? std::optional(target->number) : std::nullopt;
        QPointer<QWidget> under;
        if (hovered)
            deliver(*hovered, *event, QEvent::MouseMove, under);
        if (hoverTarget_ && hoverTarget_ != under) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(hoverTarget_, &leave);
        }
        hoveredPanel_ = hovered;
        hoverTarget_ = under;
        if (hovered)
            return;
    }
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
    pressedButtons_ = mouseButtonBits(event->buttons());
    if (panelResize_) {
        resizePanel(event->position());
        if (event->buttons() == Qt::NoButton)
            panelResize_.reset();
        return;
    }
    if (panelPress_) {
        const std::uint32_t number = *panelPress_;
        QPointer<QWidget> target = pressTarget_;
        if (event->buttons() == Qt::NoButton) {
            panelPress_.reset();
            pressTarget_ = nullptr;
        }
        deliver(number, *event, QEvent::MouseButtonRelease, target);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    drag_.reset();
    const std::optional<std::uint32_t> pressedTab = std::exchange(pressedDisplayTab_, std::nullopt);
    QPointer<SimDesktopViewer> self(this);
    report(platform::MouseEventType::leftMouseUp, event->position());
    if (!self || !pressedTab)
        return;
    // Released off the tab it pressed, the choice is taken back.
    if (const SimDisplayTab* shown = picture_.displayTabAt(event->position()); shown && shown->display == *pressedTab)
        showDisplay(shown->display == 0 ? std::nullopt : std::optional(shown->display));
}

} // namespace sorvan::sim
