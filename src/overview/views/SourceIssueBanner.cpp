#include "overview/views/SourceIssueBanner.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "views/ElidedText.h"
#include "views/SymbolLabel.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace sorvan {

namespace {

constexpr int maximumDetailLines = 4;

QFont detailFont()
{
    QFont font = views::systemFont(12);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    return font;
}

} // namespace

SourceIssueBanner::SourceIssueBanner(std::function<void()> openAccessibilitySettings, QWidget* parent)
    : QWidget(parent)
    , title_(new views::SymbolLabel(this))
    , details_(new QLabel(this))
    , settingsButton_(new SorvanTextActionButton(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 9, 14, 9);
    column->setSpacing(5);
    title_->setSymbol(QStringLiteral("exclamationmark.triangle.fill"));
    title_->setFont(views::systemFont(12, QFont::DemiBold));
    column->addWidget(title_, 0, Qt::AlignLeft);
    details_->setFont(detailFont());
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_->setMaximumHeight(QFontMetrics(detailFont()).lineSpacing() * maximumDetailLines);
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_->installEventFilter(this);
    column->addWidget(details_);
    settingsButton_->setFont(views::systemFont(12));
    connect(settingsButton_, &QAbstractButton::clicked, this, [open = std::move(openAccessibilitySettings)] {
        if (open)
            open();
    });
    column->addWidget(settingsButton_, 0, Qt::AlignLeft);
    recolour();
}

void SourceIssueBanner::setContent(const SourceIssueBannerContent& content)
{
    title_->setText(content.title);
    allDetails_ = content.details;
    elideDetails();
    settingsButton_->setText(
        L10n::localizedString(QStringLiteral("打开辅助功能设置"), {}, Localization::shared().resolved()));
    settingsButton_->setVisible(content.offersAccessibilitySettings);
}

QString SourceIssueBanner::title() const
{
    return title_->text();
}

QString SourceIssueBanner::details() const
{
    return allDetails_;
}

QString SourceIssueBanner::shownDetails() const
{
    return details_->text();
}

void SourceIssueBanner::elideDetails()
{
    // Before the first layout there is no width to wrap to: the whole text waits for it. A
    // text that fits is shown as it is, so that a selection copies it whole.
    const int width = details_->contentsRect().width();
    const QString elided =
        width > 0 ? views::elidedToLines(allDetails_, details_->font(), width, maximumDetailLines) : allDetails_;
    const QChar ellipsis(0x2026);
    const bool cut = elided.endsWith(ellipsis) && !allDetails_.endsWith(ellipsis);
    const QString shown = cut ? elided : allDetails_;
    if (details_->text() != shown)
        details_->setText(shown);
    details_->setToolTip(cut ? allDetails_ : QString());
}

bool SourceIssueBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == details_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        elideDetails();
    return QWidget::eventFilter(watched, event);
}

bool SourceIssueBanner::offersAccessibilitySettings() const
{
    return !settingsButton_->isHidden();
}

void SourceIssueBanner::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QColor ground = views::systemColor(views::SystemColor::orange, appearance);
    ground.setAlphaF(0.07f);
    QPainter(this).fillRect(rect(), ground);
}

void SourceIssueBanner::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolour();
}

void SourceIssueBanner::recolour()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    title_->setForeground(views::systemColor(views::SystemColor::orange, appearance));
    QPalette detailPalette = details_->palette();
    detailPalette.setColor(QPalette::WindowText, views::secondaryColor(appearance));
    details_->setPalette(detailPalette);
}

} // namespace sorvan
