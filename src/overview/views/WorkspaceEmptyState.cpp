/*
 * Shows a centred column of symbol, headline, explanation and button, and runs the callback it was
 * built with when the button is clicked. Construction lays out the parts and then calls retitle()
 * for the texts and recolour() for the symbol and text colours. Afterwards a palette change
 * recolours by itself through changeEvent(), while new texts wait for a call to retitle().
 */
#include "overview/views/WorkspaceEmptyState.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/views/BorderedButton.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace sorvan {

namespace {

constexpr qreal symbolSide = 48;

} // namespace

WorkspaceEmptyState::WorkspaceEmptyState(std::function<void()> createWorkspace, QWidget* parent)
    : QWidget(parent)
    , symbol_(new QLabel(this))
    , headline_(new QLabel(this))
    , callout_(new QLabel(this))
    , create_(new BorderedButton(BorderedButton::Look::prominent, BorderedButton::Size::large, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 60, 14, 60);
    column->setSpacing(20);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    headline_->setFont(views::systemFont(13, QFont::DemiBold));
    callout_->setFont(views::systemFont(12));
    for (QLabel* label : {headline_, callout_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    column->addLayout(texts);
    create_->setSymbol(QStringLiteral("plus"));
    create_->setFont(views::systemFont(16, QFont::DemiBold));
    create_->setMinimumSize(160, 32);
    // The callback moves into the connection and lives as long as it does. An empty one is
    // allowed: the click then does nothing, where calling it would throw std::bad_function_call.
    connect(create_, &QPushButton::clicked, this, [create = std::move(createWorkspace)] {
        if (create)
            create();
    });
    column->addWidget(create_, 0, Qt::AlignHCenter);
    retitle();
    recolour();
}

void WorkspaceEmptyState::retitle()
{
    const AppLanguage language = Localization::shared().resolved();
    headline_->setText(L10n::localizedString(QStringLiteral("创建你的工作场景"), {}, language));
    callout_->setText(L10n::localizedString(QStringLiteral("选择应用和屏幕布局，随时一键应用。"), {}, language));
    create_->setText(L10n::localizedString(QStringLiteral("新建 Scene"), {}, language));
}

void WorkspaceEmptyState::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolour();
}

// The symbol is a pixmap with its colour baked in, so it is rendered anew for the palette. One
// QPalette copy serves both labels, first with the secondary colour, then with the primary. The
// palettes are set on the labels, not on this widget, so changeEvent() does not call back here.
void WorkspaceEmptyState::recolour()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor secondary = views::secondaryColor(appearance);
    symbol_->setPixmap(
        views::SymbolImage::pixmap(QStringLiteral("rectangle.3.group"), symbolSide, secondary, devicePixelRatioF()));
    QPalette textPalette = callout_->palette();
    textPalette.setColor(QPalette::WindowText, secondary);
    callout_->setPalette(textPalette);
    textPalette.setColor(QPalette::WindowText, views::primaryColor(appearance));
    headline_->setPalette(textPalette);
}

} // namespace sorvan
