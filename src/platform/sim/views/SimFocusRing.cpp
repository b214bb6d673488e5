#include "platform/sim/views/SimFocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace sorvan::sim {

SimFocusRing::SimFocusRing(QWidget& window) : QWidget(&window)
{
    setObjectName(QStringLiteral("simulatedFocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window.rect());
    // The program's own ring leaves the window to this one.
    window.setProperty("drawsOwnFocusRing", true);
    window.installEventFilter(this);
    // The connection goes with the ring.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    follow(QApplication::focusWidget());
}

QColor SimFocusRing::colour(const QPalette& palette)
{
    const bool dark = palette.color(QPalette::Active, QPalette::Window).lightness()
                      < palette.color(QPalette::Active, QPalette::WindowText).lightness();
    return dark ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF);
}

void SimFocusRing::follow(QWidget* now)
{
    // A click says where the focus went by itself; the keyboard needs the ring to find it.
    const bool byClick = QGuiApplication::mouseButtons() != Qt::NoButton;
    QWidget* window = parentWidget();
    target_ = now && now != window && now->window() == window && !byClick ? now : nullptr;
    raise();
    update();
}

bool SimFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    // Laid out again as the window changes size: the controls move with it.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        setGeometry(parentWidget()->rect());
        raise();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void SimFocusRing::paintEvent(QPaintEvent*)
{
    if (!target_ || !target_->isVisible())
        return;
    constexpr int reach = width + gap;
    const QRect around(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour(palette()), width));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = width / 2.0;
    painter.drawRoundedRect(QRectF(around.adjusted(-reach, -reach, reach, reach)).adjusted(inset, inset, -inset, -inset),
                            5, 5);
}

} // namespace sorvan::sim
