#include "app/settings/SettingsWindowRegistration.h"

#include "app/settings/SettingsWindowPresenter.h"

#include <QEvent>

namespace sorvan {

SettingsWindowRegistration::SettingsWindowRegistration(std::weak_ptr<SettingsWindowPresenter> presenter,
                                                       QWidget* parent)
    : QWidget(parent), presenter_(std::move(presenter))
{
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool SettingsWindowRegistration::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A view moves into a window when it is shown in one; a new parent may bring another.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        QWidget* now = isVisible() ? window() : nullptr;
        if (now && now != reportedWindow_) {
            reportedWindow_ = now;
            if (const auto presenter = presenter_.lock())
                presenter->registerWindow(now);
        }
    }
    return handled;
}

} // namespace sorvan
