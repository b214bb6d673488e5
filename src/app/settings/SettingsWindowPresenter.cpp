#include "app/settings/SettingsWindowPresenter.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/controller/LanguageController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenList.h"
#include "platform/ScreenMapping.h"
#include "views/RoomBesidePanel.h"
#include "views/WidgetGeometry.h"
#include "views/WindowLevel.h"

#include <asio/post.hpp>

#include <algorithm>

namespace sorvan {

std::shared_ptr<SettingsWindowPresenter> SettingsWindowPresenter::create(SettingsWindowPresenterServices services)
{
    std::shared_ptr<SettingsWindowPresenter> presenter(new SettingsWindowPresenter(std::move(services)));
    if (const auto& center = presenter->services_.defaultNotifications) {
        const std::weak_ptr<SettingsWindowPresenter> weak = presenter;
        presenter->languageObservation_ = center->addObserver(
            LanguageController::languageDidChangeNotification, nullptr, [weak](const platform::Notification&) {
                if (const auto self = weak.lock())
                    self->languageDidChange();
            });
    }
    return presenter;
}

SettingsWindowPresenter::SettingsWindowPresenter(SettingsWindowPresenterServices services)
    : services_(std::move(services))
{
}

QString SettingsWindowPresenter::windowTitle()
{
    return L10n::text(L10n::Message(QStringLiteral("Sorvan 设置")));
}

void SettingsWindowPresenter::open(const std::function<void()>& openSettings)
{
    logDebug(lcSettingsWindow(), "Open requested registered=%1 active=%2", window_ != nullptr, isApplicationActive());
    hasPendingRequest_ = true;
    activateApplication();
    if (openSettings)
        openSettings();
    present();
}

void SettingsWindowPresenter::present()
{
    if (!hasPendingRequest_ || !window_)
        return;
    hasPendingRequest_ = false;
    window_->setWindowTitle(windowTitle());
    activateApplication();
    views::presentWindow(*window_);
    logInfo(lcSettingsWindow(), "Settings presented key=%1 active=%2", window_->isActiveWindow(),
            isApplicationActive());
}

void SettingsWindowPresenter::registerWindow(QWidget* window)
{
    window_ = window;
    if (window_)
        window_->setWindowTitle(windowTitle());
    logDebug(lcSettingsWindow(), "Settings window registered pending=%1", hasPendingRequest_);
    const std::weak_ptr<SettingsWindowPresenter> weak = weak_from_this();
    asio::post(services_.mainExecutor, [weak] {
        if (const auto self = weak.lock())
            self->present();
    });
}

void SettingsWindowPresenter::languageDidChange()
{
    if (window_)
        window_->setWindowTitle(windowTitle());
}

void SettingsWindowPresenter::placeWindow(QWidget& window) const
{
    if (!services_.screenMapping || !services_.screens)
        return;
    const std::vector<platform::Screen> screens = services_.screens->screens();
    if (screens.empty())
        return;
    window.adjustSize();
    // What the person's screen shows at once, by the status item: Settings placed beyond it
    // would have the view scroll to it and take the drawer and the status item away.
    const WorkspaceRect visible = services_.screenMapping->inSightAtOnce(screens.front().visibleFrame);
    const double width = window.width();
    const double height = window.height();
    const std::optional<WorkspaceRect> drawer = services_.drawerFrame ? services_.drawerFrame() : std::nullopt;
    // The drawer stays where it is: Settings opens in the room beside it where there is some.
    const std::optional<WorkspaceRect> room =
        drawer ? views::roomBesidePanel(visible, *drawer, drawerGap, width) : std::nullopt;
    const WorkspaceRect area = room.value_or(visible);
    // Centred, its top left kept on the screen when it is larger than the visible frame.
    const double left = std::max(visible.minX(), std::min(visible.maxX() - width, area.midX() - width / 2));
    const double top = std::min(visible.maxY(), std::max(visible.minY() + height, visible.midY() + height / 2));
    // Where the display leaves no room beside the drawer, Settings comes in front of it, as
    // the drawer's own menus do, so that nothing of it is hidden.
    const bool overDrawer = drawer && WorkspaceRect(left, top - height, width, height).intersects(*drawer);
    views::setWindowRole(window, views::WindowRole{.level = overDrawer ? views::WindowLevel::popUpMenu
                                                                       : views::WindowLevel::normal,
                                                   .escapeClosesIt = true});
    const QPointF topLeft = services_.screenMapping->toQt({left, top});
    if (const std::optional<QRect> geometry = views::widgetGeometry(QRectF(topLeft, QSizeF(width, height))))
        window.setGeometry(*geometry);
    logDebug(lcSettingsWindow(), "Settings placed at=(%1, %2) overDrawer=%3", left, top, overDrawer);
}

bool SettingsWindowPresenter::isApplicationActive() const
{
    return services_.isApplicationActive && services_.isApplicationActive();
}

void SettingsWindowPresenter::activateApplication() const
{
    if (services_.activateApplication)
        services_.activateApplication();
}

} // namespace sorvan
