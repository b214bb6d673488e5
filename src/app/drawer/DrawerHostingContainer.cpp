/*
 * Stacks one hosted widget under a border overlay and draws both through one graphics effect,
 * which rounds the corners and applies the opacity. Hosting first empties the container, then
 * adopts the new widget, raises the overlay above it and places both; a resize places them again.
 * A change of language comes in through the observation token and goes on to the hosted widget as
 * a Qt event.
 */
#include "app/drawer/DrawerHostingContainer.h"

#include "app/drawer/DrawerRoundedEffect.h"
#include "localisation/Localization.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sorvan {

// The border lies over the content, as a layer's border does; it takes no mouse events.
class DrawerHostingContainer::BorderOverlay final : public QWidget {
public:
    explicit BorderOverlay(DrawerHostingContainer& container) : QWidget(&container), container_(container)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal width = container_.borderWidth();
        // A QPen of width 0 still draws a one-pixel line, so zero has to leave here. The negated
        // form makes NaN leave too.
        if (!(width > 0))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(container_.borderColor(), width));
        painter.setBrush(Qt::NoBrush);
        // Inside the edge, as a layer draws its border.
        const QRectF edge = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        // The pen is centred on its path, so the path's radius is smaller by half the width: a
        // border of 2 gives 22 - 1 = 21. From a width of 44 on it stays 0.
        const qreal radius = std::max(cornerRadius - width / 2, 0.0);
        painter.drawRoundedRect(edge, radius, radius);
    }

private:
    DrawerHostingContainer& container_;
};

DrawerHostingContainer::DrawerHostingContainer(std::optional<QSizeF> fixedSize, QWidget* parent)
    : QWidget(parent), fixedSize_(fixedSize), overlay_(new BorderOverlay(*this)),
      effect_(new DrawerRoundedEffect(cornerRadius, this))
{
    setGraphicsEffect(effect_);
    // The callback holds a guarded pointer instead of this, so a call after the container is gone
    // does nothing.
    QPointer<DrawerHostingContainer> self(this);
    languageObservation_ = Localization::shared().observeResolved([self](AppLanguage) {
        if (self)
            self->retranslateHosted();
    });
}

DrawerHostingContainer::~DrawerHostingContainer() = default;

QPointer<QWidget> DrawerHostingContainer::host(std::unique_ptr<QWidget> content)
{
    removeHosted();
    hosted_ = content.release();
    hosted_->setParent(this);
    hosted_->show();
    overlay_->raise();
    placeContent();
    return hosted_;
}

void DrawerHostingContainer::removeHosted()
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == overlay_)
            continue;
        // Later, not now: the content may be the one whose event led here.
        child->hide();
        // Detached at once, so that another removal before the deferred deletion does not find
        // this widget again.
        child->setParent(nullptr);
        child->deleteLater();
    }
    hosted_ = nullptr;
}

void DrawerHostingContainer::setBorderWidth(qreal width)
{
    if (width == borderWidth_)
        return;
    borderWidth_ = width;
    overlay_->update();
}

void DrawerHostingContainer::setBorderColor(const QColor& color)
{
    if (color == borderColor_)
        return;
    borderColor_ = color;
    overlay_->update();
}

qreal DrawerHostingContainer::contentOpacity() const
{
    return effect_->opacity();
}

void DrawerHostingContainer::setContentOpacity(qreal opacity)
{
    effect_->setOpacity(opacity);
}

QRectF DrawerHostingContainer::contentRect() const
{
    const QSizeF content = fixedSize_.value_or(QSizeF(size()));
    // The margins may be negative: content 344 wide in a container 300 wide starts at (300 - 344)
    // / 2 = -22 and overhangs both sides equally.
    return {(width() - content.width()) / 2, (height() - content.height()) / 2, content.width(), content.height()};
}

void DrawerHostingContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void DrawerHostingContainer::placeContent()
{
    overlay_->setGeometry(rect());
    if (hosted_)
        hosted_->setGeometry(contentRect().toRect());
}

void DrawerHostingContainer::retranslateHosted()
{
    if (!hosted_)
        return;
    // A widget passes the event on to its children and repaints.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(hosted_, &change);
}

} // namespace sorvan
