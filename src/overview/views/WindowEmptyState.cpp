/*
 * Shows a centred message with an optional button below it, both chosen by the scope last given to
 * setScope. The constructor builds the column and calls setScope itself, so text, button and
 * colour are set before the first display. The message's colour is written into the label's own
 * palette and therefore has to be renewed whenever this widget's palette changes.
 */
#include "overview/views/WindowEmptyState.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace sorvan {

WindowEmptyState::WindowEmptyState(std::function<void()> showAll, QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), showAll_(new SorvanTextActionButton(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 40, 14, 40);
    column->setSpacing(8);
    // The spare height splits 1 to 2, so the content sits above the middle: of 90 spare pixels, 30
    // go above and 60 below.
    column->addStretch(1);
    label_->setFont(views::systemFont(12));
    label_->setAlignment(Qt::AlignCenter);
    column->addWidget(label_, 0, Qt::AlignHCenter);
    showAll_->setFont(views::systemFont(12));
    connect(showAll_, &QAbstractButton::clicked, this, [showAll = std::move(showAll)] {
        // An empty std::function would throw when called, so a click without a callback does
        // nothing.
        if (showAll)
            showAll();
    });
    column->addWidget(showAll_, 0, Qt::AlignHCenter);
    column->addStretch(2);
    setScope(OverviewWindowScope::current);
}

void WindowEmptyState::setScope(OverviewWindowScope scope)
{
    const AppLanguage language = Localization::shared().resolved();
    label_->setText(L10n::localizedString(
        scope == OverviewWindowScope::current ? QStringLiteral("当前没有窗口") : QStringLiteral("没有可显示的窗口"), {},
        language));
    showAll_->setText(L10n::localizedString(QStringLiteral("查看全部"), {}, language));
    showAll_->setVisible(scope == OverviewWindowScope::current);
    QPalette textPalette = label_->palette();
    textPalette.setColor(QPalette::WindowText, views::secondaryColor(views::appearanceOf(palette())));
    label_->setPalette(textPalette);
}

QString WindowEmptyState::text() const
{
    return label_->text();
}

void WindowEmptyState::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The new palette goes to the label, not to this widget, so this handler does not trigger
        // itself.
        QPalette textPalette = label_->palette();
        textPalette.setColor(QPalette::WindowText, views::secondaryColor(views::appearanceOf(palette())));
        label_->setPalette(textPalette);
    }
}

} // namespace sorvan
