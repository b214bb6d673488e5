/*
 * Draws a label's text shortened to its width at paint time, so text() keeps the whole string.
 * Cutting at words takes precedence over the elide mode; with neither set, QLabel paints by
 * itself.
 */
#include "session/views/WorkspaceLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace sorvan {

WorkspaceLabel::WorkspaceLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void WorkspaceLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode_ = mode;
    update();
}

void WorkspaceLabel::setElidesAtWords(bool atWords)
{
    elidesAtWords_ = atWords;
    update();
}

QString WorkspaceLabel::elidedAtWord(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    // The longest start up to a boundary of `kind` that fits with "…"; empty when none does.
    const auto longestFitting = [&](QTextBoundaryFinder::BoundaryType kind) {
        // Candidates grow boundary by boundary, and the last one that fitted is kept when the next
        // is too wide. The end of the text is left out, as the whole was already found too wide;
        // the finder's -1 ends the loop too.
        QString best;
        QTextBoundaryFinder boundaries(kind, text);
        for (qsizetype at = boundaries.toNextBoundary(); at > 0 && at < text.size(); at = boundaries.toNextBoundary()) {
            // Trimming drops the space before a break: "Open the window" is tried as "Open…", then
            // "Open the…".
            const QString candidate = text.left(at).trimmed() + ellipsis;
            if (metrics.horizontalAdvance(candidate) > width)
                break;
            best = candidate;
        }
        return best;
    };
    if (const QString atWord = longestFitting(QTextBoundaryFinder::Line); !atWord.isEmpty())
        return atWord;
    // Not even the first word fits: cut it between characters (whole graphemes).
    if (const QString atCharacter = longestFitting(QTextBoundaryFinder::Grapheme); !atCharacter.isEmpty())
        return atCharacter;
    // No character fits beside the ellipsis, so it stands alone if it can.
    return metrics.horizontalAdvance(ellipsis) <= width ? ellipsis : QString();
}

void WorkspaceLabel::paintEvent(QPaintEvent* event)
{
    if (elidesAtWords_) {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        const QRect area = contentsRect();
        painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine,
                         elidedAtWord(text(), fontMetrics(), area.width()));
        return;
    }
    // Left to the base class, which keeps what the single-line drawing below lacks, such as
    // wrapping and rich text.
    if (elideMode_ == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect area = contentsRect();
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), elideMode_, area.width()));
}

} // namespace sorvan
