#include "DesktopPointer.h"

#include "platform/sim/views/SimDesktopViewer.h"
#include "views/WindowLevel.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <array>
#include <cstddef>

namespace sorvan::test {

namespace {

// A window on the screen; the viewer draws Sorvan's panels of the desktop itself.
bool onScreen(const QWidget& widget)
{
    return widget.isVisible() && !widget.testAttribute(Qt::WA_DontShowOnScreen);
}

bool takesTheMouse(const QWidget& widget)
{
    const QWindow* window = widget.windowHandle();
    return onScreen(widget) && window && !(window->flags() & Qt::WindowTransparentForInput);
}

// The window system's levels, bottom to top: ordinary windows, those kept on top, modal
// dialogs, popups.
constexpr std::size_t levelCount = 4;

std::size_t levelOf(const QWidget& widget)
{
    if (widget.windowType() == Qt::Popup)
        return 3;
    if (widget.isModal())
        return 2;
    return keptOnTop(widget) ? 1 : 0;
}

} // namespace

bool keptOnTop(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
           || views::windowLevel(window).value_or(views::WindowLevel::normal) > views::WindowLevel::normal;
}

QList<QWidget*> DesktopPointer::stacked() const
{
    // Qt lists its top-level widgets in no order of their own: the levels order them, and the
    // active window, the one a person works in, lies in front of them all.
    QWidget* active = QApplication::activeWindow();
    std::array<QList<QWidget*>, levelCount> levels;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != viewer_.window() && widget != active && onScreen(*widget))
            levels[levelOf(*widget)] << widget;
    }
    QList<QWidget*> windows;
    for (const QList<QWidget*>& level : levels)
        windows << level;
    if (active && active != viewer_.window() && onScreen(*active))
        windows << active;
    return windows;
}

QWindow* DesktopPointer::windowAt(QPoint global) const
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    const QList<QWidget*> windows = stacked();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (takesTheMouse(**window) && (*window)->geometry().contains(global))
            return (*window)->windowHandle();
    }
    return viewer_.window()->windowHandle();
}

void DesktopPointer::moveTo(QPoint global)
{
    QCursor::setPos(global);
    QWindow* window = windowAt(global);
    QTest::mouseMove(window, window->mapFromGlobal(global));
}

void DesktopPointer::click(QPoint global)
{
    press(global);
    release(global);
}

void DesktopPointer::press(QPoint global)
{
    moveTo(global);
    QWindow* window = windowAt(global);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(global));
}

void DesktopPointer::release(QPoint global)
{
    QWindow* window = windowAt(global);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(global));
}

void DesktopPointer::wheel(QPoint global, int steps)
{
    moveTo(global);
    QWindow* window = windowAt(global);
    QWidget* top = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            top = widget;
    if (!top)
        return;
    // As the window system's wheel goes: to the widget under the pointer, then up through its
    // parents until one takes it (Qt passes on only the window system's own events so).
    QWidget* under = top->childAt(top->mapFromGlobal(global));
    for (QWidget* widget = under ? under : top; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        QWheelEvent event(widget->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, 120 * steps),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        event.ignore();
        QApplication::sendEvent(widget, &event);
        if (event.isAccepted())
            return;
    }
}

QPoint DesktopPointer::centreOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

QImage DesktopPointer::screen() const
{
    // The viewer in global coordinates: it may lie in a window of its own.
    const QRect drawn(viewer_.mapToGlobal(QPoint()), viewer_.size());
    QRect area = drawn;
    QList<QWidget*> over;
    for (QWidget* widget : stacked()) {
        if (!widget->size().isEmpty()) {
            over << widget;
            area = area.united(widget->geometry());
        }
    }
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawPixmap(drawn.topLeft() - area.topLeft(), viewer_.grab());
    for (QWidget* widget : over)
        painter.drawPixmap(widget->geometry().topLeft() - area.topLeft(), widget->grab());
    return image;
}

} // namespace sorvan::test
