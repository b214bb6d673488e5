#include "views/ElidedText.h"

#include "views/LineBreaks.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <vector>


namespace sorvan::views {

namespace {

struct LaidOut {
    QStringList lines;
    std::vector<qreal> widths;
};

// The lines of `text` in `width` pixels, the line numbered `narrowed` (if any) `narrowedWidth`
// wide, with the width each takes.
LaidOut laidOut(const QString& text, const QFont& font, int width, qsizetype narrowed, qreal narrowedWidth)
{
    LaidOut result;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(result.lines.size() == narrowed ? narrowedWidth : qreal(width));
        result.lines.append(text.mid(line.textStart(), line.textLength()));
        result.widths.push_back(line.naturalTextWidth());
    }
    layout.endLayout();
    return result;
}

// A line of one character alone ("グ", "。") reads as a stray mark, not as text.
bool isLone(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    return graphemes.toNextBoundary() == trimmed.size();
}

bool holdsALoneCharacter(const QStringList& lines)
{
    return lines.size() >= 2 && std::any_of(lines.begin(), lines.end(), isLone);
}

// The text of each wrapped line, in order. A last line of one character alone takes the end
// of the line before it, in as many lines, wherever that leaves no line of one character.
QStringList wrappedLines(const QString& text, const QFont& font, int width)
{
    if (width <= 0)
        return {};
    const LaidOut plain = laidOut(text, font, width, -1, 0);
    if (!holdsALoneCharacter(plain.lines) || !isLone(plain.lines.back()))
        return plain.lines;
    const qsizetype before = plain.lines.size() - 2;
    // Each round narrows that line below what it holds, moving at least its last break unit
    // down, until the lines read well, their number changes, or nothing more moves.
    qreal taken = plain.widths[static_cast<std::size_t>(before)];
    for (;;) {
        const LaidOut tried = laidOut(text, font, width, before, taken - 0.5);
        const qreal now = tried.widths.size() > static_cast<std::size_t>(before)
                            ? tried.widths[static_cast<std::size_t>(before)]
                            : 0;
        if (tried.lines.size() != plain.lines.size() || tried.lines[before].trimmed().isEmpty() || now >= taken)
            return plain.lines;
        if (!holdsALoneCharacter(tried.lines))
            return tried.lines;
        taken = now;
    }
}

} // namespace

QString elidedToLines(const QString& whole, const QFont& font, int width, int maxLines)
{
    if (maxLines <= 0 || width <= 0)
        return QString();
    const QString text = withPhrasesKept(whole);
    // A line feed ends a paragraph: each is wrapped on its own. `starts` marks the lines that
    // begin one.
    QStringList lines;
    std::vector<bool> starts;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const QStringList wrapped = wrappedLines(paragraph, font, width);
        for (qsizetype i = 0; i < std::max<qsizetype>(1, wrapped.size()); ++i) {
            lines.append(i < wrapped.size() ? wrapped[i] : QString());
            starts.push_back(i == 0);
        }
    }
    if (lines.size() <= maxLines) {
        QStringList trimmed;
        for (const QString& line : lines)
            trimmed.append(line.trimmed());
        return trimmed.join(QLatin1Char('\n'));
    }
    QStringList kept;
    for (int i = 0; i + 1 < maxLines; ++i)
        kept.append(lines[i].trimmed());
    // The last line kept takes the rest of the text and ends in "…" where it is cut; the rest
    // of another paragraph follows after a space.
    QString rest;
    for (qsizetype i = maxLines - 1; i < lines.size(); ++i)
        rest += (starts[static_cast<std::size_t>(i)] && i > maxLines - 1 ? QStringLiteral(" ") : QString()) + lines[i];
    kept.append(QFontMetrics(font).elidedText(rest.trimmed(), Qt::ElideRight, width));
    return kept.join(QLatin1Char('\n'));
}

} // namespace sorvan::views
