/*
 * Shows a popup window next to its anchor and keeps it there until it hides. Presenting copies the
 * anchor's palette, sizes and places the popup, and puts event filters on the anchor and the
 * widgets around it, whose moves and resizes then place it again. Hiding, however it comes about,
 * takes the filters off and emits the closed signal, so each presenting must install them afresh.
 */
#include "views/AnchoredPopup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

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
    // The popup owns its content: the old widget is deleted here, so pointers to it held elsewhere
    // dangle after a swap. Null leaves the popup empty.
    delete content_;
    content_ = content;
    if (content_)
        layout()->addWidget(content_);
}

void AnchoredPopup::setBounds(std::function<std::optional<QRect>()> bounds)
{
    bounds_ = std::move(bounds);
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
    // The size must be settled before placing, which centres the popup and chooses its side by
    // that size.
    adjustSize();
    place();
    followAnchor(true);
    show();
}

void AnchoredPopup::fitContent()
{
    adjustSize();
    place();
}

QPoint AnchoredPopup::placement(const QRect& anchor, const QSize& size, const QRect& bounds)
{
    // Along one axis: as far inside [low, high) as the length allows, the start first.
    const auto within = [](int start, int length, int low, int high) {
        // When the length exceeds the span, high - length falls below low; the outer max then
        // wins, so the popup starts at low and overruns the far end.
        return std::max(low, std::min(start, high - length));
    };
    const int x =
        within(anchor.left() + anchor.width() / 2 - size.width() / 2, size.width(), bounds.left(), bounds.right() + 1);
    // QRect's bottom is its last row, hence the + 1. An anchor at y 700, 24 high, gives 730; a
    // popup 200 high within 0 to 799 would end at 930, so it goes above instead, at 700 - 6 - 200
    // = 494.
    int y = anchor.bottom() + 1 + anchorGap;
    const int above = anchor.top() - anchorGap - size.height();
    if (y + size.height() > bounds.bottom() + 1 && above >= bounds.top())
        y = above;
    y = within(y, size.height(), bounds.top(), bounds.bottom() + 1);
    return {x, y};
}

void AnchoredPopup::place()
{
    if (!anchor_)
        return;
    const QRect anchor(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    const QScreen* screen = anchor_->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    std::optional<QRect> bounds = bounds_ ? bounds_() : std::nullopt;
    // Never past the real screen either, where the given area reaches beyond it.
    if (bounds && !available.isEmpty() && bounds->intersects(available))
        bounds = *bounds & available;
    if (!bounds)
        bounds = available.isEmpty() ? QRect(anchor.center() - QPoint(width(), height()), size() * 2) : available;
    move(placement(anchor, size(), *bounds));
}

void AnchoredPopup::followAnchor(bool follow)
{
    for (QWidget* widget = anchor_; widget; widget = widget->parentWidget()) {
        if (follow)
            widget->installEventFilter(this);
        else
            widget->removeEventFilter(this);
        if (widget->isWindow())
            break;
    }
}

bool AnchoredPopup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (isVisible())
            place();
        break;
    case QEvent::Hide:
        // A card that goes takes its popup with it.
        if (watched == anchor_ && isVisible())
            close();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AnchoredPopup::mousePressEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (anchor_ && !rect().contains(event->position().toPoint())
        && QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size()).contains(global)) {
        // Keeps Qt from replaying this press to the anchor once the popup closes. It is set before
        // the base handler, which does the closing, and on each such press, because Qt clears it
        // with every new mouse event.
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
    followAnchor(false);
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

} // namespace sorvan::views
