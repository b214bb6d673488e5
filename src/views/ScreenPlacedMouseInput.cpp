#include "views/ScreenPlacedMouseInput.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace sorvan::views {

void ScreenPlacedMouseInput::install(QWidget& window)
{
    new ScreenPlacedMouseInput(window);
}

ScreenPlacedMouseInput::ScreenPlacedMouseInput(QWidget& window) : QObject(&window), window_(window)
{
    window_.installEventFilter(this);
    watchWindow();
}

void ScreenPlacedMouseInput::watchWindow()
{
    // Installing twice keeps one filter.
    if (QWindow* handle = window_.windowHandle())
        handle->installEventFilter(this);
}

bool ScreenPlacedMouseInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            watchWindow();
        return false;
    }
    switch (event->type()) {
    // The pointer came in, or the window came to it: the widget it enters is the one drawn
    // there now.
    case QEvent::Enter:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    const auto& original = static_cast<const QSinglePointEvent&>(*event);
    const QPointF current = original.globalPosition() - QPointF(window_.geometry().topLeft());
    if (current == original.position())
        return false;
    const QPointF scene = original.scenePosition() - original.position() + current;
    // Sent again in place of the original, as the window would have had it at its current place.
    if (event->type() == QEvent::Enter) {
        QEnterEvent placed(current, scene, original.globalPosition(), original.pointingDevice());
        QCoreApplication::sendEvent(watched, &placed);
        return true;
    }
    const auto& mouse = static_cast<const QMouseEvent&>(original);
    QMouseEvent placed(mouse.type(), current, scene, mouse.globalPosition(), mouse.button(), mouse.buttons(),
                       mouse.modifiers(), mouse.pointingDevice());
    placed.setTimestamp(mouse.timestamp());
    QCoreApplication::sendEvent(watched, &placed);
    event->setAccepted(placed.isAccepted());
    return true;
}

} // namespace sorvan::views
