#pragma once

#include "foundation/MainExecutor.h"
#include "overview/OverviewAlertPresenting.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

namespace sorvan {

// The overview's alerts, shown without blocking over the window set as their parent (the
// drawer, once it exists; an alert then keeps the drawer open as its child window), within
// the areas its content leaves them. Main actor only.
class DrawerAlertPresenter final : public OverviewAlertPresenting {
public:
    explicit DrawerAlertPresenter(MainExecutor mainActor) : mainActor_(std::move(mainActor)) {}

    void setParentWindow(QWidget* parent) { parent_ = parent; }
    // The areas of the parent an alert may cover, best first (see NonBlockingAlertPresenter).
    void setAreas(std::function<std::vector<QRect>()> areas) { areas_ = std::move(areas); }

    Task<void> presentAlert(QString title, QString text) override;

private:
    MainExecutor mainActor_;
    QPointer<QWidget> parent_;
    std::function<std::vector<QRect>()> areas_;
};

} // namespace sorvan
