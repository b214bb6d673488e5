#include "foundation/JsonCodec.h"

#include "foundation/JsonError.h"
#include "foundation/JsonPath.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace sorvan::json {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the reason.
std::string strippedMessage(const char* message)
{
    std::string text(message);
    if (const std::size_t end = text.find("] "); text.starts_with("[json.exception.") && end != std::string::npos)
        text.erase(0, end + 2);
    return text;
}

// A parse error's reason without its position ("parse error at line 1, column 5: ", carried
// as a TextPosition instead) and without the text it last read: that quotes the document,
// which may hold a person's own words, and the reason goes to the log.
QString parseErrorReason(const char* message)
{
    QString text = QString::fromUtf8(strippedMessage(message));
    static const QRegularExpression position(QStringLiteral("^parse error( at line \\d+, column \\d+)?: "));
    static const QRegularExpression lastRead(QStringLiteral("; last read: '.*'(?=; expected |$)"),
                                             QRegularExpression::InvertedGreedinessOption);
    text.remove(position);
    text.remove(lastRead);
    return text;
}

// The line and column of the character at `offset` (counted from 0; the end of the text when
// past it), the column in characters rather than UTF-8 bytes, as an editor counts them.
TextPosition positionAt(QByteArrayView bytes, std::size_t offset)
{
    const qsizetype end = offset < static_cast<std::size_t>(bytes.size()) ? static_cast<qsizetype>(offset) : bytes.size();
    TextPosition position;
    for (qsizetype index = 0; index < end; ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (byte == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((byte & 0xC0) != 0x80) { // not a continuation byte: a character of its own
            ++position.column;
        }
    }
    return position;
}

// One step of a path: an object key, or an array index when key is null.
struct PathStep {
    const std::string* key;
    std::size_t index;
};

// Collects the path of the first NaN or infinite number, innermost step first.
// Recurses as deep as the dump that follows does.
bool findNonFiniteNumber(const Value& value, std::vector<PathStep>& reversedPath)
{
    switch (value.type()) {
    case Value::value_t::number_float:
        return !std::isfinite(value.get_ref<const Value::number_float_t&>());
    case Value::value_t::array: {
        const auto& elements = value.get_ref<const Value::array_t&>();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (findNonFiniteNumber(elements[i], reversedPath)) {
                reversedPath.push_back({nullptr, i});
                return true;
            }
        }
        return false;
    }
    case Value::value_t::object:
        for (const auto& [key, member] : value.get_ref<const Value::object_t&>()) {
            if (findNonFiniteNumber(member, reversedPath)) {
                reversedPath.push_back({&key, 0});
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// nlohmann writes NaN and infinity as null, which would not read back as the number.
void checkNumbersAreFinite(const Value& value)
{
    std::vector<PathStep> reversedPath;
    if (!findNonFiniteNumber(value, reversedPath))
        return;
    QString path;
    for (auto step = reversedPath.rbegin(); step != reversedPath.rend(); ++step)
        path = step->key ? childPath(path, *step->key) : elementPath(path, step->index);
    throw EncodeError(path, QStringLiteral("A number is NaN or infinite."));
}

QByteArray encode(const Value& value, int indent)
{
    checkNumbersAreFinite(value);
    std::string text;
    try {
        text = value.dump(indent, ' ', false, Value::error_handler_t::strict);
    } catch (const Value::type_error& e) {
        throw EncodeError(QString(), QString::fromUtf8(strippedMessage(e.what())));
    }
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Builds the document through nlohmann's own DOM builder, adding two checks: the depth
// limit, as each array or object opens and before anything inside it is read; and integer
// literals beyond the 64-bit ranges, which the parser turns into doubles.
class DocumentBuilder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Value>;

    DocumentBuilder(Value& result, int maxDepth) : dom_(result, true), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(Value::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(Value::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(Value::number_float_t value, const Value::string_t& text)
    {
        // An integer literal just below -2^63 rounds to -2^63 itself, which an int64 read
        // would then take as in range. Move it one step further out, so every integer read
        // refuses it as it refuses any literal beyond the 64-bit ranges; as a double it
        // stays within one unit in the last place. Above the unsigned range no literal
        // rounds back into it.
        static const double int64Min = -std::ldexp(1.0, 63);
        if (value == int64Min && isIntegerLiteral(text))
            value = std::nextafter(int64Min, -std::numeric_limits<double>::infinity());
        return dom_.number_float(value, text);
    }
    bool string(Value::string_t& value) { return dom_.string(value); }
    bool binary(Value::binary_t& value) { return dom_.binary(value); }
    bool key(Value::string_t& value) { return dom_.key(value); }
    bool start_object(std::size_t count)
    {
        open();
        return dom_.start_object(count);
    }
    bool end_object()
    {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t count)
    {
        open();
        return dom_.start_array(count);
    }
    bool end_array()
    {
        --depth_;
        return dom_.end_array();
    }
    template<typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error)
    {
        return dom_.parse_error(position, token, error);
    }

private:
    static bool isIntegerLiteral(const std::string& text)
    {
        return text.find_first_of(".eE") == std::string::npos;
    }

    void open()
    {
        if (++depth_ > maxDepth_)
            throw DecodeError(QString(), QStringLiteral("Nesting deeper than %1 levels.").arg(maxDepth_));
    }

    Dom dom_;
    int maxDepth_;
    int depth_ = 0;
};

} // namespace

QByteArray encodePretty(const Value& value)
{
    return encode(value, 2);
}

QByteArray encodeCompact(const Value& value)
{
    return encode(value, -1);
}

Value parse(QByteArrayView bytes, int maxDepth)
{
    Value result;
    DocumentBuilder builder(result, maxDepth);
    try {
        Value::sax_parse(bytes.begin(), bytes.end(), &builder);
    } catch (const Value::parse_error& e) {
        // The parser counts the characters it read, the one it stopped at included.
        throw DecodeError(QString(), parseErrorReason(e.what()),
                          positionAt(bytes, e.byte == 0 ? 0 : e.byte - 1));
    } catch (const Value::exception& e) {
        throw DecodeError(QString(), QString::fromUtf8(strippedMessage(e.what())));
    }
    return result;
}

int depth(const Value& value)
{
    int deepest = 0;
    if (value.is_array()) {
        for (const Value& element : value.get_ref<const Value::array_t&>())
            deepest = std::max(deepest, depth(element));
    } else if (value.is_object()) {
        for (const auto& member : value.get_ref<const Value::object_t&>())
            deepest = std::max(deepest, depth(member.second));
    } else {
        return 0;
    }
    return deepest + 1;
}

} // namespace sorvan::json
