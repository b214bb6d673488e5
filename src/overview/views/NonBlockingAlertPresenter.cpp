#include "overview/views/NonBlockingAlertPresenter.h"

#include "foundation/Gate.h"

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
    co_await closed->wait();
}

} // namespace sorvan
