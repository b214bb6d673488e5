/*
 * Shows messages as a column of tinted rows, rebuilt as a whole whenever the lines or the palette
 * change. setLines stores the lines and rebuild turns them into widgets, keeping one row and one
 * label per line in the same order. The tones are read back from the stored lines, the texts from
 * the labels. Entering, leaving and hiding are passed on as one signal, so a listener can follow
 * the pointer without watching the widget.
 */
#include "overview/views/MessageBanner.h"

#include "localisation/L10n.h"
#include "overview/views/BannerText.h"
#include "overview/views/TintedGround.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace sorvan {

namespace {

constexpr qreal symbolSide = 13;
// The most lines one message takes: the banner floats over the drawer's content, which it must
// not cover whatever it says (a message of many Scenes, say).
constexpr int linesOfAMessage = 3;

// Neutral leaves the switch and takes the secondary colour after it; symbolOf is laid out the same
// way, so a new tone needs a case in both.
QColor colourOf(MessageBanner::Tone tone, views::Appearance appearance)
{
    switch (tone) {
    case MessageBanner::Tone::success:
        // The system's green is not among the named colours the views share; mint reads as success.
        return views::systemColor(views::SystemColor::mint, appearance);
    case MessageBanner::Tone::neutral:
        break;
    case MessageBanner::Tone::error:
        return views::systemColor(views::SystemColor::red, appearance);
    }
    return views::secondaryColor(appearance);
}

QString symbolOf(MessageBanner::Tone tone)
{
    switch (tone) {
    case MessageBanner::Tone::success:
        return QStringLiteral("checkmark.circle.fill");
    case MessageBanner::Tone::neutral:
        break;
    case MessageBanner::Tone::error:
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    return QStringLiteral("stop.circle.fill");
}

} // namespace

MessageBanner::MessageBanner(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Opaque: one that reaches over the drawer's content must not let it show through.
    setAutoFillBackground(true);
    // Hidden explicitly, so showing the parent does not bring up an empty banner.
    setVisible(false);
}

void MessageBanner::setLines(const std::vector<Line>& lines)
{
    lines_ = lines;
    rebuild();
}

// Gives the texts as they were resolved at the last rebuild, uncut even where a label shows only
// part.
QStringList MessageBanner::texts() const
{
    QStringList texts;
    for (const BannerText* label : labels_)
        texts << label->wholeText();
    return texts;
}

std::vector<MessageBanner::Tone> MessageBanner::tones() const
{
    std::vector<Tone> tones;
    for (const Line& line : lines_)
        tones.push_back(line.tone);
    return tones;
}

void MessageBanner::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The symbol's pixmap and the label's palette hold fixed colours, so they must be made anew.
    // This resolves the texts again too.
    if (event->type() == QEvent::PaletteChange && !lines_.empty())
        rebuild();
}

void MessageBanner::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Q_EMIT pointerRests(true);
}

void MessageBanner::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Q_EMIT pointerRests(false);
}

// Hiding ends a rest even if no leave event comes. A listener may therefore get false twice, or
// without a true before it, and must tolerate that.
void MessageBanner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT pointerRests(false);
}

void MessageBanner::rebuild()
{
    // Deleting a row at once also takes it out of the column and destroys its label, so labels_ is
    // only cleared, never deleted from.
    for (QWidget* row : rows_)
        delete row;
    rows_.clear();
    labels_.clear();
    const views::Appearance appearance = views::appearanceOf(palette());
    for (const Line& line : lines_) {
        const QColor accent = colourOf(line.tone, appearance);
        auto* row = new TintedGround(
            [tone = line.tone](views::Appearance appearance) {
                QColor ground = colourOf(tone, appearance);
                ground.setAlphaF(0.1f);
                return ground;
            },
            this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(14, 7, 14, 7);
        layout->setSpacing(6);
        auto* symbol = new QLabel(row);
        symbol->setPixmap(views::SymbolImage::pixmap(symbolOf(line.tone), symbolSide, accent, devicePixelRatioF()));
        symbol->setFixedSize(qRound(symbolSide), qRound(symbolSide));
        // Keeps the symbol beside the first line when the message wraps.
        layout->addWidget(symbol, 0, Qt::AlignTop);
        auto* label = new BannerText(L10n::text(line.content), linesOfAMessage, row);
        label->setFont(views::systemFont(12, QFont::Medium));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPalette textPalette = label->palette();
        textPalette.setColor(QPalette::WindowText, views::primaryColor(appearance));
        label->setPalette(textPalette);
        layout->addWidget(label, 1);
        column_->addWidget(row);
        // At once, not when the layout gets round to it: the console measures the banner now.
        row->show();
        rows_.push_back(row);
        labels_.push_back(label);
    }
    // Comes last, so the banner appears with its rows in place. With no lines it hides, which
    // sends pointerRests(false) if it was showing.
    setVisible(!lines_.empty());
}

} // namespace sorvan
