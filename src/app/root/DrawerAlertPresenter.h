#pragma once

#include "foundation/MainExecutor.h"
#include "overview/OverviewAlertPresenting.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace sorvan {

class Clock;

// The overview's alerts, shown without blocking over the window set as their parent (the
// drawer, once it exists; an alert then keeps the drawer open as its child window), within
// the areas its content leaves them. Main actor only.
class DrawerAlertPresenter final : public OverviewAlertPresenting {
public:
    DrawerAlertPresenter(MainExecutor mainActor, std::shared_ptr<Clock> clock)
        : mainActor_(std::move(mainActor)), clock_(std::move(clock))
    {
    }

    void setParentWindow(QWidget* parent) { parent_ = parent; }
    // The areas of the parent an alert may cover, best first (see NonBlockingAlertPresenter).
    void setAreas(std::function<std::vector<QRect>()> areas) { areas_ = std::move(areas); }

    Task<void> presentAlert(QString title, QString text, OverviewAlertTone tone) override;

private:
    MainExecutor mainActor_;
    std::shared_ptr<Clock> clock_;
    QPointer<QWidget> parent_;
    std::function<std::vector<QRect>()> areas_;
};

} // namespace sorvan
