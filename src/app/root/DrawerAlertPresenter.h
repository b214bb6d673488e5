#pragma once

#include "foundation/MainExecutor.h"
#include "overview/OverviewAlertPresenting.h"

#include <QPointer>
#include <QWidget>

namespace sorvan {

// The overview's alerts, shown without blocking over the window set as their parent (the
// drawer, once it exists; an alert then keeps the drawer open as its child window). Main
// actor only.
class DrawerAlertPresenter final : public OverviewAlertPresenting {
public:
    explicit DrawerAlertPresenter(MainExecutor mainActor) : mainActor_(std::move(mainActor)) {}

    void setParentWindow(QWidget* parent) { parent_ = parent; }

    Task<void> presentAlert(QString title, QString text) override;

private:
    MainExecutor mainActor_;
    QPointer<QWidget> parent_;
};

} // namespace sorvan
