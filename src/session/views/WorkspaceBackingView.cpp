#include "session/views/WorkspaceBackingView.h"

#include <QMouseEvent>
#include <QPainter>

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
    // A faint veil, so that the backdrop catches presses between the windows.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 8));
}

} // namespace sorvan
