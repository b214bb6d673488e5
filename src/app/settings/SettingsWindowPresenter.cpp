#include "app/settings/SettingsWindowPresenter.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/controller/LanguageController.h"
#include "platform/NotificationCenter.h"

#include <asio/post.hpp>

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
    window_->show();
    window_->raise();
    window_->activateWindow();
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
