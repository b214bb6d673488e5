#pragma once

#include "foundation/MainExecutor.h"
#include "overview/OverviewAlertPresenting.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;

namespace sorvan {

// Shows an alert as an ordinary window that blocks nothing: no nested event loop, so every
// task on the main actor runs on while it is open. It sits over its parent and takes the keys
// (Return answers its default button, Escape dismisses it). The caller's wait ends when the
// user closes it, or when it goes with its parent.
class NonBlockingAlertPresenter final : public OverviewAlertPresenting {
public:
    // `parent` may be none; an alert shown after the parent died has no parent.
    NonBlockingAlertPresenter(MainExecutor mainActor, QWidget* parent);

    Task<void> presentAlert(QString title, QString text) override;

    // The alert on screen now, for tests; none when none is open.
    QMessageBox* currentAlert() const { return current_; }

private:
    MainExecutor mainActor_;
    QPointer<QWidget> parent_;
    QPointer<QMessageBox> current_;
};

} // namespace sorvan
