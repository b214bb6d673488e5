#include "foundation/Unicode.h"

#include <QChar>
#include <QHash>

namespace sorvan {

QString canonicalForm(const QString& text)
{
    // Qt answers a text that already is NFC (most are) with a shared copy of it.
    return text.normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    return a == b || canonicalForm(a) == canonicalForm(b);
}

bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a || !b)
        return !a && !b;
    return canonicallyEqual(*a, *b);
}

std::size_t canonicalHash(const QString& text, std::size_t seed)
{
    return qHash(canonicalForm(text), seed);
}

QString foldCaseAndDiacritics(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    // Some marks lie outside the BMP, so walk by code point, not by UTF-16 unit.
    const QChar* units = decomposed.constData();
    const qsizetype count = decomposed.size();
    for (qsizetype i = 0; i < count;) {
        char32_t codePoint = units[i].unicode();
        qsizetype length = 1;
        if (units[i].isHighSurrogate() && i + 1 < count && units[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(units[i], units[i + 1]);
            length = 2;
        }
        const QChar::Category category = QChar::category(codePoint);
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing)
            kept.append(units + i, length);
        i += length;
    }
    return kept.toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool isBlank(QStringView text)
{
    // QChar::isSpace covers the separator categories Zs, Zl and Zp plus tab and the line
    // breaks U+000A to U+000D and U+0085; none of these lie outside the BMP.
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace sorvan
