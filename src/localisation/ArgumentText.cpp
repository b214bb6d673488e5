/*
 * Turns values into the fixed text they contribute to messages and diagnostic dumps. The numbers
 * of points, sizes and rectangles pass through doubleText, so the composite forms inherit its
 * rules for infinities, exponents and the trailing ".0". dumpText joins fields that are already
 * text and escapes nothing itself; a caller quotes or converts each value first, as
 * windowBooleanStateText does. The functions share no state.
 */
#include "localisation/ArgumentText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace sorvan::L10n {

QString argumentText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString argumentText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QString argumentText(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    // Converted to UTC first, since the " +0000" suffix is a literal: 01:30 at +02:00 becomes
    // 23:30 of the day before. Fractions of a second are dropped.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");

    // Plain notation for everyday magnitudes, exponent beyond them: whole numbers of up to
    // 2^53 stay exact in plain notation.
    const double magnitude = std::fabs(value);
    // Zero is tested on its own because it lies below 1e-4 and would otherwise come out as
    // "0e+00". The lower bound belongs to plain notation and the upper one does not: 0.0001 stays
    // plain, 2^53 already takes an exponent.
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
    std::array<char, 64> buffer{};
    // Without a precision to_chars writes the fewest digits that read back as the same double. In
    // the ranges chosen above both notations stay well below 64 characters.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    // to_chars writes no terminating zero, so the length has to come from result.ptr.
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // Fixed notation gives 10 as "10", which becomes "10.0" here, while 20.5 already has its
    // point. Scientific text such as "1e+16" is left alone.
    if (plain && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString pairText(double first, double second)
{
    return QStringLiteral("(") + doubleText(first) + QStringLiteral(", ") + doubleText(second) + QStringLiteral(")");
}

QString rectText(double x, double y, double width, double height)
{
    return QStringLiteral("(") + doubleText(x) + QStringLiteral(", ") + doubleText(y) + QStringLiteral(", ")
           + doubleText(width) + QStringLiteral(", ") + doubleText(height) + QStringLiteral(")");
}

QString argumentText(const WorkspacePoint& point)
{
    return pairText(point.x, point.y);
}

QString argumentText(const WorkspaceSize& size)
{
    return pairText(size.width, size.height);
}

QString argumentText(const WorkspaceRect& rect)
{
    // As stored: a rectangle with a negative size keeps it.
    return rectText(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

QString quotedText(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'"': quoted += QStringLiteral("\\\""); break;
        case u'\\': quoted += QStringLiteral("\\\\"); break;
        case u'\n': quoted += QStringLiteral("\\n"); break;
        case u'\r': quoted += QStringLiteral("\\r"); break;
        case u'\t': quoted += QStringLiteral("\\t"); break;
        case u'\0': quoted += QStringLiteral("\\0"); break;
        default:
            if (character.unicode() < 0x20 || character.unicode() == 0x7f)
                quoted += QStringLiteral("\\u{%1}").arg(character.unicode(), 0, 16);
            else
                quoted += character;
        }
    }
    return quoted + QStringLiteral("\"");
}

QString dumpText(const QString& name, std::initializer_list<std::pair<QString, QString>> fields)
{
    if (fields.size() == 0)
        return name;
    QString text = name + QStringLiteral("(");
    bool first = true;
    for (const auto& [label, value] : fields) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        if (!label.isEmpty())
            text += label + QStringLiteral(": ");
        text += value;
    }
    return text + QStringLiteral(")");
}

QString windowBooleanStateText(std::optional<bool> value, const QString& reason)
{
    if (value)
        return dumpText(QStringLiteral("value"), {{QString(), argumentText(*value)}});
    // The reason is free text, so it is quoted: a quote or line break in it cannot be taken for
    // the end of the field.
    return dumpText(QStringLiteral("unknown"), {{QStringLiteral("reason"), quotedText(reason)}});
}

} // namespace sorvan::L10n
