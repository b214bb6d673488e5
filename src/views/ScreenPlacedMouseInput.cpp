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
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const QPointF current = mouse.globalPosition() - QPointF(window_.geometry().topLeft());
    if (current == mouse.position())
        return false;
    // Sent again in place of the original, as the window would have had it at its current place.
    QMouseEvent placed(mouse.type(), current, mouse.scenePosition() - mouse.position() + current,
                       mouse.globalPosition(), mouse.button(), mouse.buttons(), mouse.modifiers(),
                       mouse.pointingDevice());
    placed.setTimestamp(mouse.timestamp());
    QCoreApplication::sendEvent(watched, &placed);
    event->setAccepted(placed.isAccepted());
    return true;
}

} // namespace sorvan::views
