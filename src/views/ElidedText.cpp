#include "views/ElidedText.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <vector>


namespace sorvan::views {

namespace {

// The text of each wrapped line, in order.
QStringList wrappedLines(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    if (width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

} // namespace

QString elidedToLines(const QString& text, const QFont& font, int width, int maxLines)
{
    if (maxLines <= 0 || width <= 0)
        return QString();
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
