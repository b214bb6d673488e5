#include "platform/sim/views/SimHostedWindows.h"

#include "platform/sim/views/SimScreenReach.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace sorvan::sim {

SimHostedWindows::SimHostedWindows(QWidget& desktopWindow, QWidget& viewer, std::function<void(const QRect&)> reveal)
    : desktopWindow_(desktopWindow)
    , viewer_(&viewer)
    , reveal_(std::move(reveal))
    , viewerOrigin_(viewer.mapToGlobal(QPoint(0, 0)))
{
    // The program's windows are shown and moved all over it: the application hears each.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    // What has the keyboard is in sight: a Tab to a control off the screen scrolls to it.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        connect(application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && !now->isWindow())
                bringIntoSight(*now->window(), QRect(now->mapToGlobal(QPoint(0, 0)), now->size()));
        });
    }
}

SimHostedWindows::~SimHostedWindows()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool SimHostedWindows::hosts(const QWidget& window) const
{
    if (&window == &desktopWindow_ || !window.isWindow() || window.testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    switch (window.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

bool SimHostedWindows::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets' events are read: every other object's are left alone, among them the work
    // other threads post to the main thread, which that work's receiver takes over first.
    if (!watched->isWidgetType() || !viewer_)
        return false;
    const QEvent::Type type = event->type();
    // The person's next press, of a key or a button, ends a hold of the places: from then on,
    // a scroll is theirs.
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Wheel) {
        if (std::exchange(holding_, false)) {
            for (auto& entry : windows_)
                entry.second.held.reset();
        }
        return false;
    }
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Hide)
        return false;
    auto& window = static_cast<QWidget&>(*watched);
    if (!hosts(window))
        return false;
    if (type == QEvent::Show)
        shown(window);
    else if (type == QEvent::Move)
        moved(window);
    else if (const auto hosted = windows_.find(&window); hosted != windows_.end())
        hosted->second.shown = false;
    return false;
}

void SimHostedWindows::shown(QWidget& window)
{
    auto [found, added] = windows_.try_emplace(&window);
    if (added)
        connect(&window, &QObject::destroyed, this, [this, gone = &window] { windows_.erase(gone); });
    Hosted& hosted = found->second;
    // Where the program put it since, over the viewer as it lies now; where this object left
    // it, over the point it was on.
    if (added || window.pos() != hosted.placed)
        hosted.anchor = viewer_->mapFromGlobal(window.pos());
    hosted.shown = true;
    hosted.held.reset();
    if (isControl(window))
        reveal_(QRect(hosted.anchor, window.frameGeometry().size()));
    // Looked up again: what the program does as its windows move may have closed this one.
    if (const auto again = windows_.find(&window); again != windows_.end())
        place(window, again->second);
}

void SimHostedWindows::moved(QWidget& window)
{
    const auto found = windows_.find(&window);
    if (placing_ == &window || found == windows_.end() || !found->second.shown || window.pos() == found->second.placed)
        return;
    Hosted& hosted = found->second;
    // The program's own move: its place is the one it asked for.
    hosted.held.reset();
    hosted.anchor = viewer_->mapFromGlobal(window.pos());
    // Moved where none of it is on the screen: the viewer goes to it, where it lies over the
    // viewer at all. One moved beside the display shown (the drawer sliding away from a display
    // the switcher no longer shows) is out of every scroll's reach.
    const QRect over(hosted.anchor, window.frameGeometry().size());
    if (isControl(window) && !QRect(window.pos(), over.size()).intersects(available())
        && over.intersects(viewer_->rect())) {
        reveal_(over);
        if (windows_.find(&window) == windows_.end())
            return;
    }
    place(window, hosted);
}

void SimHostedWindows::follow()
{
    if (!viewer_)
        return;
    const QPoint origin = viewer_->mapToGlobal(QPoint(0, 0));
    const QPoint delta = origin - viewerOrigin_;
    viewerOrigin_ = origin;
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    // Each looked at as it comes: a move the program hears may close or open windows.
    for (const QPointer<QWidget>& window : windows) {
        if (!window || !hosts(*window))
            continue;
        const auto found = windows_.find(window);
        if (found != windows_.end() && found->second.shown) {
            place(*window, found->second);
            continue;
        }
        // A hidden window the program placed stays over the same point until it shows.
        if (delta.isNull() || !window->testAttribute(Qt::WA_Moved))
            continue;
        if (found != windows_.end())
            found->second.placed += delta;
        const QScopedValueRollback placing(placing_, window.data());
        window->move(window->pos() + delta);
    }
}

void SimHostedWindows::holdPlacesUntilSettled()
{
    for (auto& [window, hosted] : windows_) {
        if (hosted.shown && isControl(*window))
            hosted.held = window->pos();
    }
    holding_ = true;
}

void SimHostedWindows::bringIntoSight(QWidget& window)
{
    bringIntoSight(window, QRect(window.pos(), window.frameGeometry().size()));
}

void SimHostedWindows::bringIntoSight(QWidget& window, const QRect& part)
{
    const auto found = windows_.find(&window);
    if (!viewer_ || found == windows_.end() || !found->second.shown || !hosts(window))
        return;
    if (available().contains(part))
        return;
    reveal_(part.translated(found->second.anchor - window.pos()));
    // Looked up again: what the program does as its windows move may have closed this one.
    if (const auto again = windows_.find(&window); again != windows_.end())
        place(window, again->second);
}

bool SimHostedWindows::isControl(const QWidget& window)
{
    // A pane that clicks pass through is a picture over the desktop, not a control to reach: it
    // stays lined up with what it shows, and the viewer never scrolls to it (the apply's panes,
    // taller than a small screen, would take the drawer in use away with their top).
    return !window.testAttribute(Qt::WA_TransparentForMouseEvents);
}

void SimHostedWindows::place(QWidget& window, Hosted& hosted)
{
    if (!viewer_)
        return;
    if (hosted.held) {
        // Where it stood, wholly on the screen where it fits.
        QRect standing(*hosted.held, window.frameGeometry().size());
        const QRect screen = available();
        if (standing.width() <= screen.width())
            standing.moveLeft(std::clamp(standing.left(), screen.left(), screen.right() + 1 - standing.width()));
        if (standing.height() <= screen.height())
            standing.moveTop(std::clamp(standing.top(), screen.top(), screen.bottom() + 1 - standing.height()));
        hosted.anchor = viewer_->mapFromGlobal(standing.topLeft());
    }
    const QRect over(viewer_->mapToGlobal(hosted.anchor), window.frameGeometry().size());
    hosted.placed = isControl(window) ? SimScreenReach::keptWithin(over, available(), scrollRoom()) : over.topLeft();
    if (window.pos() == hosted.placed)
        return;
    // The window system's move, not the program's: a dialog that Qt centres on its parent
    // when the program never placed it goes on being centred.
    const bool placedByProgram = window.testAttribute(Qt::WA_Moved);
    const QScopedValueRollback placing(placing_, &window);
    window.move(hosted.placed);
    window.setAttribute(Qt::WA_Moved, placedByProgram);
}

QMargins SimHostedWindows::scrollRoom() const
{
    const QWidget* viewport = viewer_ ? viewer_->parentWidget() : nullptr;
    if (!viewport)
        return {};
    const QRect viewer(viewer_->mapToGlobal(QPoint(0, 0)), viewer_->size());
    const QRect shown(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    // How far the viewer reaches past the part of it shown, each way.
    return {std::max(shown.left() - viewer.left(), 0), std::max(shown.top() - viewer.top(), 0),
            std::max(viewer.right() - shown.right(), 0), std::max(viewer.bottom() - shown.bottom(), 0)};
}

QRect SimHostedWindows::available() const
{
    const QScreen* screen = desktopWindow_.screen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace sorvan::sim
