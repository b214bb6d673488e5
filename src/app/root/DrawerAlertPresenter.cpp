/*
 * Shows every alert with a NonBlockingAlertPresenter made for that one alert, using the parent and
 * areas that are set when it is made.
 */
#include "app/root/DrawerAlertPresenter.h"

#include "overview/views/NonBlockingAlertPresenter.h"

#include <QMessageBox>

#include <memory>

namespace sorvan {

Task<void> DrawerAlertPresenter::presentAlert(QString title, QString text, OverviewAlertTone tone)
{
    const auto presenter = std::make_shared<NonBlockingAlertPresenter>(mainActor_, parent_.data(), clock_);
    presenter->setAreas(areas_);
    co_await presenter->presentAlert(std::move(title), std::move(text), tone);
}

} // namespace sorvan
