#include "overview/views/NonBlockingAlertPresenter.h"

#include "foundation/Gate.h"
#include "localisation/L10n.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace sorvan {

namespace {

// Opens the gate once the watched menu is hidden or gone.
class MenuClosing final : public QObject {
public:
    MenuClosing(QWidget& menu, std::shared_ptr<Gate> closed) : closed_(std::move(closed))
    {
        menu.installEventFilter(this);
        connect(&menu, &QObject::destroyed, this, [this] { closed_->open(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            closed_->open();
        return false;
    }

private:
    std::shared_ptr<Gate> closed_;
};

// An alert that came while the person has a menu open waits for the menu to close: showing
// it would close the menu under the pointer, and the click meant for the menu would land on
// what lies below it.
Task<void> untilNoMenuIsOpen()
{
    while (QWidget* menu = QApplication::activePopupWidget()) {
        const auto closed = std::make_shared<Gate>();
        const auto watch = std::make_unique<MenuClosing>(*menu, closed);
        co_await closed->wait();
    }
}

} // namespace

NonBlockingAlertPresenter::NonBlockingAlertPresenter(MainExecutor mainActor, QWidget* parent)
    : mainActor_(std::move(mainActor)), parent_(parent)
{
}

Task<void> NonBlockingAlertPresenter::presentAlert(QString title, QString text)
{
    mainActor_.requireCurrent("NonBlockingAlertPresenter::presentAlert");
    co_await untilNoMenuIsOpen();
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
    const QWidget* active = QApplication::activeWindow();
    if (parent_ && parent_->isVisible() && (!active || active == parent_->window()))
        parent_->window()->activateWindow();
}

} // namespace sorvan
