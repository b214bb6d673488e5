/*
 * Draws one picker cell and turns keys into choices. The frame given at construction stays in the
 * parent's coordinates and may be fractional; the widget covers it on whole pixels, and painting
 * shifts it back into the widget's own coordinates. The highlight is set from outside, and a
 * choosing key ends in the same clicked signal as a mouse click.
 */
#include "layout-picker/views/WindowLayoutCellButton.h"

#include "layout-picker/views/WindowLayoutPickerGeometry.h"
#include "localisation/L10n.h"
#include "views/Appearance.h"
#include "views/theme/SorvanAccent.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace sorvan {

namespace {

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

WindowLayoutCellButton::WindowLayoutCellButton(WindowLayoutSelection selection, QRectF frame, QWidget* parent)
    : QAbstractButton(parent), selection_(selection), frame_(frame)
{
    setGeometry(frame.toAlignedRect());
    // The keyboard reaches it; a click leaves the keys where they were.
    setFocusPolicy(Qt::TabFocus);
    retitle();
}

void WindowLayoutCellButton::setHighlighted(bool highlighted)
{
    // The picker calls this on all its cells at each hover change, so the check leaves unchanged
    // cells unpainted.
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        update();
    }
}

// Both titles are read again on each call, so a change of language needs no more than calling this
// again.
void WindowLayoutCellButton::retitle()
{
    const QString templateTitle = selection_.layoutTemplate.title();
    const QString cellTitle = selection_.title();
    setToolTip(L10n::text({QStringLiteral("%1$@ · %2$@"), {templateTitle, cellTitle}}));
    setAccessibleName(L10n::text({QStringLiteral("%1$@，%2$@"), {templateTitle, cellTitle}}));
}

void WindowLayoutCellButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Swallows the repeats of a held key, so one press chooses once.
        if (event->isAutoRepeat())
            return;
        click();
        // Chosen with the keys, as from a menu: the popup it lies in goes.
        if (QWidget* popup = window(); popup != this && popup->windowType() == Qt::Popup)
            popup->close();
        return;
    // The base class would move the focus among the buttons in its own way, so it must not see the
    // arrows.
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The picker moves among its tiles by where they lie.
        event->ignore();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void WindowLayoutCellButton::paintEvent(QPaintEvent*)
{
    namespace Geometry = WindowLayoutPickerGeometry;
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor primary = views::primaryColor(appearance);
    // A frame starting at x = 69.5 gives a widget at 69, so the face starts at 0.5 here.
    const QRectF face = frame_.translated(-QPointF(pos()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(face, Geometry::cellCornerRadius, Geometry::cellCornerRadius);
    painter.fillPath(shape, highlighted_ ? sorvanAccent(appearance) : withOpacity(primary, 0.15));
    // The border lies inside the face's edge.
    painter.setPen(QPen(withOpacity(primary, 0.12), 1));
    painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), Geometry::cellCornerRadius - 0.5,
                            Geometry::cellCornerRadius - 0.5);
}

} // namespace sorvan
