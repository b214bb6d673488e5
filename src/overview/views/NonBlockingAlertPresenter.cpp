#include "overview/views/NonBlockingAlertPresenter.h"

#include "foundation/Gate.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

namespace sorvan {

NonBlockingAlertPresenter::NonBlockingAlertPresenter(MainExecutor mainActor, QWidget* parent)
    : mainActor_(std::move(mainActor)), parent_(parent)
{
}

Task<void> NonBlockingAlertPresenter::presentAlert(QString title, QString text)
{
    mainActor_.requireCurrent("NonBlockingAlertPresenter::presentAlert");
    auto closed = std::make_shared<Gate>();
    auto* alert = new QMessageBox(parent_.data());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::NonModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(title);
    alert->setInformativeText(text);
    alert->setStandardButtons(QMessageBox::Ok);
    // Destruction covers every way out: a button, the window's close, the parent going away.
    QObject::connect(alert, &QObject::destroyed, [closed] { closed->open(); });
    current_ = alert;
    alert->show();
    // Over its parent, wherever the parent was last shown: one place, also when the parent
    // has been put away meanwhile (the window system would centre it on the screen).
    if (const QWidget* parent = parent_ ? parent_->window() : nullptr) {
        const QRect over = parent->frameGeometry();
        alert->move(over.center() - QPoint(alert->frameGeometry().width() / 2, alert->frameGeometry().height() / 2));
    }
    // It takes the keys: Return answers its default button, Escape dismisses it.
    alert->raise();
    alert->activateWindow();
    co_await closed->wait();
    // The keyboard goes back to the parent it was taken from, when it is still in view.
    if (parent_ && parent_->isVisible() && (!QApplication::activeWindow() || QApplication::activeWindow() == parent_->window()))
        parent_->window()->activateWindow();
}

} // namespace sorvan
