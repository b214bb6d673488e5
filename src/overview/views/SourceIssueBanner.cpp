#include "overview/views/SourceIssueBanner.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "views/SymbolLabel.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvan {

namespace {

// Between every two characters of a cut folder: no line break falls inside it.
constexpr QChar wordJoiner(0x2060);

QString unbreakable(const QString& text)
{
    QString joined;
    joined.reserve(text.size() * 2);
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (index > 0 && !text[index].isLowSurrogate())
            joined += wordJoiner;
        joined += text[index];
    }
    return joined;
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
    details_->setFont(views::systemFont(12));
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    paths_ = content.paths;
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
    QString shown = details_->text();
    shown.remove(wordJoiner);
    return shown;
}

void SourceIssueBanner::elideDetails()
{
    // Before the first layout there is no width to cut to: the whole text waits for it. Text
    // that needs no cut is shown as it is, so that a selection copies it whole.
    const int width = details_->contentsRect().width();
    QString shown = allDetails_;
    bool cut = false;
    if (width > 0) {
        const QFontMetrics metrics(details_->font());
        // The folder shares its line with its quotation marks and the punctuation after them.
        const int room = std::max(0, width - metrics.horizontalAdvance(QStringLiteral("“”。")));
        for (const QString& path : paths_) {
            if (metrics.horizontalAdvance(path) <= room || !shown.contains(path))
                continue;
            shown.replace(path, unbreakable(metrics.elidedText(path, Qt::ElideMiddle, room)));
            cut = true;
        }
    }
    if (details_->text() != shown) {
        details_->setText(shown);
        // The column around the banner asks for its height again: the new lines take their room.
        updateGeometry();
    }
    // Wrapped at the tooltip's own width, not one line as wide as the text.
    details_->setToolTip(cut ? Qt::convertFromPlainText(allDetails_, Qt::WhiteSpaceNormal) : QString());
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
