#include "app/drawer/MenuBarDrawerPanel.h"

#include "app/drawer/DrawerGeometry.h"
#include "platform/ScreenMapping.h"

#include <QKeyEvent>
#include <QWindow>

namespace sorvan {

MenuBarDrawerPanel::MenuBarDrawerPanel(std::shared_ptr<const platform::ScreenMapping> mapping, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
    , mapping_(std::move(mapping))
{
    setWindowTitle(QStringLiteral("Sorvan"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
}

void MenuBarDrawerPanel::setFrame(const WorkspaceRect& frame)
{
    frame_ = frame;
    // The top-left corner of the frame is (minX, maxY) with y up.
    const QPointF topLeft = mapping_->toQt({frame.minX(), frame.maxY()});
    if (const auto geometry = widgetGeometry(QRectF(topLeft, QSizeF(frame.width(), frame.height()))))
        setGeometry(*geometry);
}

void MenuBarDrawerPanel::setIgnoresMouseEvents(bool ignores)
{
    if (ignores == ignoresMouseEvents_)
        return;
    ignoresMouseEvents_ = ignores;
    setTransparentForInput(*this, ignores);
}

void MenuBarDrawerPanel::setContentView(QWidget* content)
{
    content_ = content;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
}

bool MenuBarDrawerPanel::hasAttachedSheet() const
{
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal)
            return true;
    }
    return false;
}

void MenuBarDrawerPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (onCancelOperation)
            onCancelOperation();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuBarDrawerPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && onResignKey)
        onResignKey();
}

void MenuBarDrawerPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
}

} // namespace sorvan
