#pragma once

#include "foundation/Geometry.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <utility>

namespace sorvan::L10n {

// The text a value contributes as a message argument. A type of another folder becomes
// interpolatable by declaring `QString argumentText(const T&)` in its own namespace
// (found by argument-dependent lookup).

inline QString argumentText(const QString& text) { return text; }
inline QString argumentText(QStringView text) { return text.toString(); }
// A character pointer would otherwise convert to bool; pass a QString instead.
QString argumentText(const char*) = delete;

// Decimal, with a leading minus sign when negative.
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t>
             && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
QString argumentText(T value)
{
    return QString::number(value);
}

// "true" or "false".
QString argumentText(bool value);

// Canonical form in upper case, without braces: 8-4-4-4-12 hexadecimal digits.
QString argumentText(const QUuid& uuid);

// The instant in UTC as "yyyy-MM-dd HH:mm:ss +0000"; an invalid date gives the empty text.
QString argumentText(const QDateTime& date);

// The shortest decimal text that reads back as the same double; whole numbers end in ".0"
// ("10.0", "20.5", "-0.0"); very large or small magnitudes use an exponent ("1e+16", "1e-05").
QString doubleText(double value);

// "(x, y)" for a point, "(width, height)" for a size.
QString pairText(double first, double second);
// "(x, y, width, height)".
QString rectText(double x, double y, double width, double height);

QString argumentText(const WorkspacePoint& point);
QString argumentText(const WorkspaceSize& size);
QString argumentText(const WorkspaceRect& rect);

// Elements in square brackets separated by ", "; an empty range is "[]".
template <typename Range>
QString listText(const Range& range)
{
    QString text = QStringLiteral("[");
    bool first = true;
    for (const auto& element : range) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += argumentText(element);
    }
    return text + QStringLiteral("]");
}

// Entries as "key: value" in square brackets separated by ", ", in the map's iteration
// order; an empty map is "[:]".
template <typename Map>
QString mapText(const Map& map)
{
    if (map.begin() == map.end())
        return QStringLiteral("[:]");
    QString text = QStringLiteral("[");
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += argumentText(key) + QStringLiteral(": ") + argumentText(value);
    }
    return text + QStringLiteral("]");
}

// A text in double quotes with quotes, backslashes and control characters escaped, as
// diagnostic dumps show nested texts.
QString quotedText(const QString& text);

// A diagnostic dump: `name(label: value, ...)`; a field with an empty label shows its value
// alone ("value(true)"). Without fields the name stands alone.
QString dumpText(const QString& name, std::initializer_list<std::pair<QString, QString>> fields);

// The dump of a yes/no fact that may be unknown: `value(true)`, `value(false)` or
// `unknown(reason: "…")`. `value` absent means unknown, for the reason given.
QString windowBooleanStateText(std::optional<bool> value, const QString& reason);

} // namespace sorvan::L10n
