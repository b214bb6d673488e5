/*
 * Fills numbered placeholders in one pass over the template. The scan looks for a complete
 * placeholder at each percent sign and reads its number with an overflow check. It then appends
 * the untouched text before the placeholder and the argument to the result. Text is copied only
 * when a replacement or the end of the template calls for it, so a placeholder without an argument
 * stays in the next copied piece.
 */
#include "localisation/PlaceholderSubstitution.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace sorvan::L10n {
namespace {

bool isDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

// The number written by the digits, or none when it exceeds a signed 64-bit integer.
std::optional<std::int64_t> parseNumber(QStringView digits)
{
    constexpr auto maximum = std::numeric_limits<std::int64_t>::max();
    std::int64_t number = 0;
    for (const QChar digit : digits) {
        const int value = digit.unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a next digit 7 gives exactly the maximum and passes; an 8 lowers the bound
        // to 922337203685477579 and gives none.
        if (number > (maximum - value) / 10)
            return std::nullopt;
        number = number * 10 + value;
    }
    return number;
}

} // namespace

QString substitutePlaceholders(const QString& templateText, const QStringList& arguments)
{
    const QStringView text(templateText);
    const qsizetype length = text.size();
    QString result;
    qsizetype copiedUpTo = 0;
    qsizetype position = 0;
    while (position < length) {
        // A placeholder: "%", a digit 1-9, more digits, "$@".
        if (text[position] != u'%' || position + 1 >= length || text[position + 1] < u'1' || text[position + 1] > u'9') {
            ++position;
            continue;
        }
        qsizetype digitsEnd = position + 2;
        while (digitsEnd < length && isDigit(text[digitsEnd]))
            ++digitsEnd;
        if (digitsEnd + 1 >= length || text[digitsEnd] != u'$' || text[digitsEnd + 1] != u'@') {
            // Moves on by one character only, so a placeholder right behind a failed start is
            // still found: in "%1%2$@" the second percent sign matches.
            ++position;
            continue;
        }
        const qsizetype matchEnd = digitsEnd + 2;
        const auto number = parseNumber(text.mid(position + 1, digitsEnd - position - 1));
        if (number && *number <= arguments.size()) {
            if (result.isEmpty())
                result.reserve(length);
            result += text.mid(copiedUpTo, position - copiedUpTo);
            result += arguments[static_cast<qsizetype>(*number - 1)];
            copiedUpTo = matchEnd;
        }
        position = matchEnd;
    }
    // A match ends at index 4 or later, so zero means that nothing was replaced.
    if (copiedUpTo == 0)
        return templateText;
    result += text.mid(copiedUpTo);
    return result;
}

} // namespace sorvan::L10n
