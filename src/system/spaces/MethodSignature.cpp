/*
 * Splits an Objective-C method type encoding into the text of its return type and argument types.
 * parse() calls nextArgument() until the text is used up, and a recursive descent over the type
 * grammar finds where each type ends. A single position moves forward through the text and is
 * never set back, so a failure at any depth makes the whole parse fail.
 */
#include "system/spaces/MethodSignature.h"

namespace sorvan {

namespace {

constexpr QByteArrayView qualifiers = "rnNoORVA";
constexpr QByteArrayView simpleTypes = "cislqCISLQfdDBv*#:?";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads one type of an encoding from position; advances past it, or gives false.
class TypeReader {
public:
    explicit TypeReader(QByteArrayView encoding) : text_(encoding) {}

    bool atEnd() const { return position_ >= text_.size(); }

    // One type with its qualifiers and, when present, its frame offset.
    std::optional<QByteArray> nextArgument()
    {
        // Taken before the qualifiers so that they stay in the text. In "v24@0:8r*16" the
        // successive calls give "v", "@", ":" and "r*", while the numbers 24, 0, 8 and 16 are
        // dropped.
        const qsizetype start = position_;
        while (!atEnd() && qualifiers.contains(text_[position_])) {
            ++position_;
        }
        if (!readType(0)) {
            return std::nullopt;
        }
        // Copied before the offset is skipped, so the digits below do not become part of the type.
        const QByteArray type = text_.sliced(start, position_ - start).toByteArray();
        if (!atEnd() && text_[position_] == '-') {
            ++position_;
        }
        while (!atEnd() && isDigit(text_[position_])) {
            ++position_;
        }
        return type;
    }

private:
    // Nested types deeper than this are refused rather than followed.
    static constexpr int depthLimit = 64;

    bool take(char c)
    {
        if (!atEnd() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

    void skipDigits()
    {
        while (!atEnd() && isDigit(text_[position_])) {
            ++position_;
        }
    }

    // The name of an aggregate, up to '=' or its closing bracket.
    bool skipName(char close)
    {
        while (!atEnd() && text_[position_] != '=' && text_[position_] != close) {
            ++position_;
        }
        return !atEnd();
    }

    bool readAggregate(char close, int depth)
    {
        if (!skipName(close)) {
            return false;
        }
        // A type without '=' names the aggregate but not its members, as in "{CGRect}", and is
        // accepted once the bracket closes.
        if (take('=')) {
            // The closing bracket is tried first, so an empty member list as in "{S=}" is valid.
            // The end check stops an encoding that is cut off.
            while (!take(close)) {
                if (atEnd() || !readMember(depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        return take(close);
    }

    // A member of a structure or union, optionally preceded by its quoted field name.
    bool readMember(int depth)
    {
        // In {P="x"d"y"d} each quoted name is skipped and the type d after it is read.
        if (take('"')) {
            while (!atEnd() && text_[position_] != '"') {
                ++position_;
            }
            if (!take('"')) {
                return false;
            }
        }
        while (!atEnd() && qualifiers.contains(text_[position_])) {
            ++position_;
        }
        return readType(depth);
    }

    bool readType(int depth)
    {
        // Bounds the recursion, so a long run of '^' gives a failure instead of using up the
        // stack. Depth 64 itself is still read.
        if (atEnd() || depth > depthLimit) {
            return false;
        }
        const char c = text_[position_++];
        if (simpleTypes.contains(c)) {
            return true;
        }
        switch (c) {
        case '@':
            // A block is written "@?". The '?' must be consumed here, or it would be read as an
            // argument of its own.
            if (take('?')) {
                return true;
            }
            if (take('"')) {
                while (!atEnd() && text_[position_] != '"') {
                    ++position_;
                }
                return take('"');
            }
            return true;
        case '^':
            return readType(depth + 1);
        case 'b':
            // A bit field needs its width, as in "b3"; a bare 'b' is refused.
            if (atEnd() || !isDigit(text_[position_])) {
                return false;
            }
            skipDigits();
            return true;
        case '[':
            // The element count is optional here: "[12d]" and "[d]" both pass, but exactly one
            // element type must follow.
            skipDigits();
            return readType(depth + 1) && take(']');
        case '{':
            return readAggregate('}', depth);
        case '(':
            return readAggregate(')', depth);
        default:
            return false;
        }
    }

    QByteArrayView text_;
    qsizetype position_ = 0;
};

} // namespace

// An empty encoding fails at the return type. An encoding with only a return type gives an empty
// argument list.
std::optional<MethodSignature> MethodSignature::parse(QByteArrayView typeEncoding)
{
    TypeReader reader(typeEncoding);
    const std::optional<QByteArray> returnType = reader.nextArgument();
    if (!returnType) {
        return std::nullopt;
    }
    MethodSignature signature{*returnType, {}};
    // Each successful read consumes at least one character, so the loop ends. One bad argument
    // discards the types already collected.
    while (!reader.atEnd()) {
        std::optional<QByteArray> argument = reader.nextArgument();
        if (!argument) {
            return std::nullopt;
        }
        signature.argumentTypes.push_back(std::move(*argument));
    }
    return signature;
}

} // namespace sorvan
