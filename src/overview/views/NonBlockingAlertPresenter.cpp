#include "overview/views/NonBlockingAlertPresenter.h"

#include "foundation/Gate.h"
#include "localisation/L10n.h"

#include <QMessageBox>
#include <QPushButton>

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
    // Qt's own button words are not translated; the button reads in the language in effect.
    alert->button(QMessageBox::Ok)->setText(L10n::text(L10n::Message(QStringLiteral("好"))));
    // Destruction covers every way out: a button, the window's close, the parent going away.
    QObject::connect(alert, &QObject::destroyed, [closed] { closed->open(); });
    current_ = alert;
    alert->show();
    co_await closed->wait();
}

} // namespace sorvan
