#include "overview/views/NonBlockingAlertPresenter.h"

#include "foundation/Clock.h"
#include "foundation/Gate.h"
#include "localisation/L10n.h"
#include "views/AlertChrome.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanFocusRing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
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

// Keeps an Escape that comes within the grace after the alert showed from dismissing it.
class EarlyEscapeGuard final : public QObject {
public:
    EarlyEscapeGuard(QWidget& alert, std::shared_ptr<Clock> clock, std::chrono::milliseconds grace)
        : QObject(&alert), clock_(std::move(clock)), until_(clock_->uptime() + std::chrono::duration<double>(grace).count())
    {
        alert.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || clock_->uptime() >= until_)
            return false;
        event->accept();
        return true;
    }

private:
    std::shared_ptr<Clock> clock_;
    double until_;
};

} // namespace

QPoint NonBlockingAlertPresenter::placement(const QSize& size, const std::vector<QRect>& areas, const QRect& screen)
{
    const auto across = [&](const QRect& area) { return area.x() + (area.width() - size.width()) / 2; };
    const auto holds = [&](const QRect& area) {
        return area.width() >= size.width() && area.height() >= size.height();
    };
    QPoint at;
    if (const auto room = std::find_if(areas.begin(), areas.end(), holds); room != areas.end()) {
        at = QPoint(across(*room), room->y() + (room->height() - size.height()) / 2);
    } else {
        const auto wide = std::find_if(areas.begin(), areas.end(),
                                       [&](const QRect& area) { return area.width() >= size.width(); });
        const QRect& area = wide != areas.end() ? *wide : areas.back();
        at = QPoint(across(area), area.y());
    }
    // An alert is read and answered whole: the screen comes before the areas.
    if (!screen.isEmpty()) {
        at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
        at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
    }
    return at;
}

NonBlockingAlertPresenter::NonBlockingAlertPresenter(MainExecutor mainActor, QWidget* parent,
                                                     std::shared_ptr<Clock> clock)
    : mainActor_(std::move(mainActor)), parent_(parent), clock_(std::move(clock))
{
}

Task<void> NonBlockingAlertPresenter::presentAlert(QString title, QString text, OverviewAlertTone tone)
{
    mainActor_.requireCurrent("NonBlockingAlertPresenter::presentAlert");
    co_await untilNoMenuIsOpen();
    auto closed = std::make_shared<Gate>();
    auto* alert = new QMessageBox(parent_.data());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::NonModal);
    alert->setIcon(tone == OverviewAlertTone::warning ? QMessageBox::Warning : QMessageBox::Information);
    alert->setText(title);
    alert->setInformativeText(text);
    alert->setStandardButtons(QMessageBox::Ok);
    // Qt's own button words are not translated; the button reads in the language in effect.
    alert->button(QMessageBox::Ok)->setText(L10n::text(L10n::Message(QStringLiteral("好"))));
    // Destruction covers every way out: a button, the window's close, the parent going away.
    QObject::connect(alert, &QObject::destroyed, [closed] { closed->open(); });
    views::dressAlert(*alert);
    SorvanFocusRing::install(*alert);
    current_ = alert;
    alert->show();
    // Over its parent, wherever the parent was last shown: one place, also when the parent
    // has been put away meanwhile (the window system would centre it on the screen).
    if (const QWidget* parent = parent_ ? parent_->window() : nullptr) {
        std::vector<QRect> areas = areas_ ? areas_() : std::vector<QRect>{};
        if (areas.empty())
            areas.push_back(parent->frameGeometry());
        const QScreen* screen = parent->screen();
        alert->move(placement(alert->frameGeometry().size(), areas, screen ? screen->availableGeometry() : QRect()));
    }
    // It takes the keys: Return answers its default button, Escape dismisses it. Once it
    // closes, the window model gives them back to the window it asked for.
    views::presentWindow(*alert);
    if (clock_)
        new EarlyEscapeGuard(*alert, clock_, escapeGrace);
    co_await closed->wait();
}

} // namespace sorvan
