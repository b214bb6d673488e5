#include "session/views/WorkspaceBackingView.h"

#include "views/Appearance.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace sorvan {

WorkspaceBackingView::WorkspaceBackingView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void WorkspaceBackingView::mousePressEvent(QMouseEvent* event)
{
    // Not passed on: the press belongs to the backdrop alone.
    event->accept();
    if (onActivate)
        onActivate();
}

void WorkspaceBackingView::paintEvent(QPaintEvent*)
{
    // Clear corners around the same rounded body as the Scene panel's, without its outline.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath body;
    body.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    painter.fillPath(body, views::controlBackgroundColor(views::appearanceOf(palette())));
}

} // namespace sorvan
