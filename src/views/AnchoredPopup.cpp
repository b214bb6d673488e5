#include "views/AnchoredPopup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace sorvan::views {

AnchoredPopup::AnchoredPopup(QWidget* anchor) : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint), anchor_(anchor)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void AnchoredPopup::setContent(QWidget* content)
{
    if (content_ == content)
        return;
    delete content_;
    content_ = content;
    if (content_)
        layout()->addWidget(content_);
}

void AnchoredPopup::present()
{
    if (anchor_) {
        // A window of its own: it takes the appearance of the card it opens from. Every role
        // counts as set, or the roles the anchor inherited would come from the application.
        QPalette palette = anchor_->palette();
        palette.setResolveMask(~QPalette::ResolveMask(0));
        setPalette(palette);
    }
    adjustSize();
    if (anchor_) {
        const QPoint below = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, anchor_->height() + anchorGap));
        move(below.x() - width() / 2, below.y());
    }
    show();
}

void AnchoredPopup::mousePressEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (anchor_ && !rect().contains(event->position().toPoint())
        && QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size()).contains(global)) {
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
}

void AnchoredPopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AnchoredPopup::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

} // namespace sorvan::views
