#pragma once

#include "foundation/Message.h"
#include "localisation/ArgumentText.h"

#include <cstddef>
#include <type_traits>

namespace sorvan::L10n {

// Composes a Message from literal pieces and values in reading order. A literal goes into
// the key unchanged (a percent sign stays as it is); a value becomes the next argument and
// the key gets its placeholder "%N$@", N counted from 1.
class StringInterpolation {
public:
    explicit StringInterpolation(qsizetype interpolationCount = 0) { arguments_.reserve(interpolationCount); }

    StringInterpolation& appendLiteral(QStringView literal)
    {
        key_ += literal;
        return *this;
    }

    template <typename T>
    StringInterpolation& appendInterpolation(const T& value)
    {
        return appendArgument(argumentText(value));
    }

    Message message() const& { return Message(key_, arguments_); }
    Message message() && { return Message(std::move(key_), std::move(arguments_)); }

private:
    StringInterpolation& appendArgument(QString text);

    QString key_;
    QStringList arguments_;
};

namespace detail {

template <typename T>
struct IsLiteral : std::false_type {};
template <std::size_t N>
struct IsLiteral<char[N]> : std::true_type {};
template <std::size_t N>
struct IsLiteral<char8_t[N]> : std::true_type {};
template <std::size_t N>
struct IsLiteral<char16_t[N]> : std::true_type {};

template <std::size_t N>
QString literalText(const char (&text)[N])
{
    return QString::fromUtf8(text, qsizetype(N) - 1);
}
template <std::size_t N>
QString literalText(const char8_t (&text)[N])
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), qsizetype(N) - 1);
}
template <std::size_t N>
QString literalText(const char16_t (&text)[N])
{
    return QString::fromUtf16(text, qsizetype(N) - 1);
}

template <typename Part>
void appendPart(StringInterpolation& builder, const Part& part)
{
    if constexpr (IsLiteral<Part>::value)
        builder.appendLiteral(literalText(part));
    else
        builder.appendInterpolation(part);
}

} // namespace detail

// message("屏幕 ", number, " · ", name): string literals are the literal pieces, every other
// part is a value. A text held in a variable is a value; wrap it in QString to interpolate it.
template <typename... Parts>
Message message(const Parts&... parts)
{
    constexpr auto valueCount = ((detail::IsLiteral<Parts>::value ? 0 : 1) + ... + 0);
    StringInterpolation builder(valueCount);
    (detail::appendPart(builder, parts), ...);
    return std::move(builder).message();
}

// A text that is ready for display as it stands (for example a system error's description):
// the message "%1$@" with the text as its argument, which reads the same in every language.
inline Message readyText(const QString& text)
{
    return message(text);
}

} // namespace sorvan::L10n
