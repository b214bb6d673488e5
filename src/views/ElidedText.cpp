#include "views/ElidedText.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>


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
    const QStringList lines = wrappedLines(text, font, width);
    if (lines.size() <= maxLines) {
        QStringList trimmed;
        for (const QString& line : lines)
            trimmed.append(line.trimmed());
        return trimmed.join(QLatin1Char('\n'));
    }
    QStringList kept;
    for (int i = 0; i + 1 < maxLines; ++i)
        kept.append(lines[i].trimmed());
    // The last line kept takes the rest of the text and ends in "…" where it is cut.
    QString rest;
    for (qsizetype i = maxLines - 1; i < lines.size(); ++i)
        rest += lines[i];
    // The rest spans more than one line, so it is cut there.
    kept.append(QFontMetrics(font).elidedText(rest.trimmed(), Qt::ElideRight, width));
    return kept.join(QLatin1Char('\n'));
}

} // namespace sorvan::views
