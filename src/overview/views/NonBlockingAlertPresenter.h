#pragma once

#include "foundation/MainExecutor.h"

#include <chrono>
#include <memory>
#include "overview/OverviewAlertPresenting.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

class QMessageBox;

namespace sorvan {

class Clock;

// Shows an alert as an ordinary window that blocks nothing: no nested event loop, so every
// task on the main actor runs on while it is open. It sits over its parent, within the areas
// the parent leaves it (see setAreas), and takes the keys (Return answers its default button,
// Escape dismisses it, once it has been up for escapeGrace: an Escape meant for what just ended
// does not take its outcome away unread). The caller's wait ends when the user closes it, or
// when it goes with its parent.
class NonBlockingAlertPresenter final : public OverviewAlertPresenting {
public:
    // `parent` may be none; an alert shown after the parent died has no parent. Without a
    // clock, Escape dismisses an alert at once.
    NonBlockingAlertPresenter(MainExecutor mainActor, QWidget* parent, std::shared_ptr<Clock> clock = nullptr);

    Task<void> presentAlert(QString title, QString text, OverviewAlertTone tone) override;

    static constexpr std::chrono::milliseconds escapeGrace{600};

    // The areas of the parent the alert may cover, best first, in global coordinates, read
    // each time one is shown (what lies outside them, a header and its tabs, stays in view);
    // none (or no function): the parent's whole window.
    using Areas = std::function<std::vector<QRect>()>;
    void setAreas(Areas areas) { areas_ = std::move(areas); }

    // Where an alert of `size` goes: centred in the first area that holds it; when none is
    // high enough, at the top of the first one wide enough (else of the last), so that it
    // hangs below it rather than covering what lies above; then moved to lie within `screen`
    // as far as it can. `areas` is not empty.
    static QPoint placement(const QSize& size, const std::vector<QRect>& areas, const QRect& screen);

    // The alert on screen now, for tests; none when none is open.
    QMessageBox* currentAlert() const { return current_; }

private:
    MainExecutor mainActor_;
    QPointer<QWidget> parent_;
    std::shared_ptr<Clock> clock_;
    QPointer<QMessageBox> current_;
    Areas areas_;
};

} // namespace sorvan
