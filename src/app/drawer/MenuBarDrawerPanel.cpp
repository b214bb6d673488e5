#include "app/drawer/MenuBarDrawerPanel.h"

#include "app/drawer/DrawerGeometry.h"
#include "platform/ScreenMapping.h"
#include "views/ScreenPlacedMouseInput.h"
#include "views/WindowCompositing.h"
#include "views/WidgetGeometry.h"
#include "views/WindowLevel.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWindow>

namespace sorvan {

MenuBarDrawerPanel::MenuBarDrawerPanel(std::shared_ptr<const platform::ScreenMapping> mapping,
                                       const views::WindowCompositing* compositing, QWidget* parent)
    // No stay-on-top hint: the window model alone orders Sorvan's windows, so that the order is
    // the same with a window manager as without one (a window manager keeping the drawer on top
    // would put it over the window the model brings in front of it).
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , mapping_(std::move(mapping))
{
    setWindowTitle(QStringLiteral("Sorvan"));
    views::prepareSeeThroughWindow(*this, compositing);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Above the panes an apply shows, as a menu is: the drawer the person opened stays in view.
    views::setWindowLevel(*this, views::WindowLevel::popUpMenu);
    setMouseTracking(true);
    // The window resizes under a resting pointer (the preview pane grows out of it): a click
    // goes to what the panel draws where it lands.
    views::ScreenPlacedMouseInput::install(*this);
}

void MenuBarDrawerPanel::setFrame(const WorkspaceRect& frame, const WorkspaceRect& anchor)
{
    frame_ = frame;
    anchor_ = anchor;
    if (const auto geometry = views::widgetGeometry(QRectF(drawnCorner(), QSizeF(frame.width(), frame.height()))))
        setGeometry(*geometry);
}

QPointF MenuBarDrawerPanel::drawnCorner() const
{
    // Top-left corners are (minX, maxY) with y up.
    return mapping_->toQt({anchor_.minX(), anchor_.maxY()})
        - QPointF(anchor_.minX() - frame_.minX(), frame_.maxY() - anchor_.maxY());
}

bool MenuBarDrawerPanel::drawsOver(const WorkspaceRect& part, WorkspacePoint pointer) const
{
    // Where the window is: the window system may keep it off its mapped place (within a screen
    // smaller than the desktop), and what it draws goes with it.
    const QPointF corner = geometry().topLeft();
    const QPointF at = mapping_->toQt(pointer);
    const double x = at.x() - corner.x();
    const double y = at.y() - corner.y();
    const double partLeft = part.minX() - frame_.minX();
    const double partTop = frame_.maxY() - part.maxY();
    // Written so that NaN anywhere draws over nothing.
    return x >= partLeft && x < partLeft + part.width() && y >= partTop && y < partTop + part.height();
}

void MenuBarDrawerPanel::setIgnoresMouseEvents(bool ignores)
{
    if (ignores == ignoresMouseEvents_)
        return;
    ignoresMouseEvents_ = ignores;
    views::setTransparentForInput(*this, ignores);
}

void MenuBarDrawerPanel::setContentView(QWidget* content)
{
    content_ = content;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
}

QList<QWidget*> MenuBarDrawerPanel::attachedSheets() const
{
    QList<QWidget*> sheets;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal)
            sheets << child;
    }
    return sheets;
}

bool MenuBarDrawerPanel::hasAttachedSheet() const
{
    return !attachedSheets().isEmpty();
}

void MenuBarDrawerPanel::cancelAttachedSheets()
{
    for (QWidget* sheet : attachedSheets()) {
        if (auto* box = qobject_cast<QMessageBox*>(sheet); box && box->escapeButton())
            box->escapeButton()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(sheet))
            dialog->reject();
        else
            sheet->close();
    }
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
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible())
        leftScreen();
}

void MenuBarDrawerPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    exposedSinceShown_ = false;
    // The native window exists once shown; a new one replaces the one watched.
    if (QWindow* handle = windowHandle(); handle && handle != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = handle;
        handle->installEventFilter(this);
    }
}

void MenuBarDrawerPanel::closeEvent(QCloseEvent* event)
{
    if (!onLeftScreen) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    leftScreen();
}

bool MenuBarDrawerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Expose) {
        if (watchedWindow_->isExposed())
            exposedSinceShown_ = true;
        else if (exposedSinceShown_ && isVisible())
            leftScreen();
    }
    return QWidget::eventFilter(watched, event);
}

void MenuBarDrawerPanel::leftScreen()
{
    exposedSinceShown_ = false;
    if (onLeftScreen)
        onLeftScreen();
}

void MenuBarDrawerPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
}

} // namespace sorvan
