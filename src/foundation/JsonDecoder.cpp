/*
 * Reads typed values out of a parsed JSON tree without copying the tree. A Decoder points at its
 * current value and at the root; the navigating methods hand out further Decoders sharing that
 * root, and the typed reads check the JSON type before converting. A failed read throws a
 * DecodeError whose path is found by searching the root for the address of the current value. The
 * tree must therefore stay alive and unmodified while Decoders over it are in use.
 */
#include "foundation/JsonDecoder.h"

#include "foundation/CheckedConversion.h"
#include "foundation/IsoDate.h"
#include "foundation/JsonError.h"
#include "foundation/JsonPath.h"

#include <cmath>
#include <utility>

namespace sorvan::json {

namespace {

constexpr qsizetype uuidTextLength = 36;

bool isCanonicalUuidText(QStringView text)
{
    // 32 hexadecimal digits and 4 hyphens make up the 36 characters.
    if (text.size() != uuidTextLength)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

template<CheckedIntegral I>
I readInteger(const Decoder& decoder, const char* typeName)
{
    const Value& v = decoder.value();
    std::optional<I> result;
    // Unsigned must be tested first, because is_number_integer is also true for unsigned values:
    // 18446744073709551615 read as int64 would come out as -1.
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (std::in_range<I>(n))
            result = static_cast<I>(n);
    } else if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (std::in_range<I>(n))
            result = static_cast<I>(n);
    } else if (v.is_number_float()) {
        const double n = v.get<double>();
        // 1e3 is stored as the double 1000.0 and passes, while 2.5 truncates to 2 and fails here.
        if (std::trunc(n) != n)
            decoder.fail(QStringLiteral("Number %1 is not an integer.").arg(QString::fromStdString(v.dump())));
        result = checkedExactIntegral<I>(n);
    } else {
        decoder.fail(QStringLiteral("Expected %1, found %2.").arg(QLatin1String(typeName), QLatin1String(v.type_name())));
    }
    // Reached with an empty result when the number is whole but out of range, such as 3000000000
    // read as int32.
    if (!result)
        decoder.fail(QStringLiteral("Number %1 does not fit %2.")
                         .arg(QString::fromStdString(v.dump()), QLatin1String(typeName)));
    return *result;
}

// The path of `target` inside `node`, whose own path is `path`: nullopt when it is not there.
std::optional<QString> findPath(const Value& node, const Value* target, const QString& path)
{
    // Compares addresses, not contents, so two equal elements of one array still get their own
    // paths. A copy of a value would not be found.
    if (&node == target)
        return path;
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (auto found = findPath(it.value(), target, childPath(path, it.key())))
                return found;
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            if (auto found = findPath(node[i], target, elementPath(path, i)))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace

Decoder::Decoder(const Value& value, QString path) : value_(&value), root_(&value), rootPath_(std::move(path)) {}

// Taking over the parent's root and root path, rather than the parent's own position, lets a later
// path search start at the top however deep this Decoder is.
Decoder::Decoder(const Value& value, const Decoder& parent)
    : value_(&value), root_(parent.root_), rootPath_(parent.rootPath_)
{
}

QString Decoder::path() const
{
    // Every Decoder but the first reads a value inside the first one's.
    return findPath(*root_, value_, rootPath_).value_or(rootPath_);
}

bool Decoder::has(std::string_view key) const
{
    if (!value_->is_object())
        return false;
    const auto it = value_->find(key);
    // On an object this is true exactly when optionalField would return a Decoder.
    return it != value_->end() && !it->is_null();
}

bool Decoder::isNull() const
{
    return value_->is_null();
}

Decoder Decoder::field(std::string_view key) const
{
    const Value& o = object();
    const auto it = o.find(key);
    // Thrown directly instead of through fail, which would name the object rather than the absent
    // key.
    if (it == o.end())
        throw DecodeError(childPath(path(), key), QStringLiteral("missing key"));
    return Decoder(*it, *this);
}

std::optional<Decoder> Decoder::optionalField(std::string_view key) const
{
    const Value& o = object();
    const auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return std::nullopt;
    return Decoder(*it, *this);
}

QString Decoder::string() const
{
    return text();
}

bool Decoder::boolean() const
{
    if (!value_->is_boolean())
        failType("boolean");
    return value_->get<bool>();
}

std::int64_t Decoder::int64() const
{
    // The template argument sets the accepted range; the name only appears in error messages.
    return readInteger<std::int64_t>(*this, "int64");
}

std::uint64_t Decoder::uint64() const
{
    return readInteger<std::uint64_t>(*this, "uint64");
}

std::int32_t Decoder::int32() const
{
    return readInteger<std::int32_t>(*this, "int32");
}

std::uint32_t Decoder::uint32() const
{
    return readInteger<std::uint32_t>(*this, "uint32");
}

double Decoder::number() const
{
    if (!value_->is_number())
        failType("number");
    return value_->get<double>();
}

QUuid Decoder::uuid() const
{
    const QString t = text();
    // Checked first because QUuid::fromString also takes text in braces, and answers malformed
    // text with a null UUID instead of an error.
    if (!isCanonicalUuidText(t))
        fail(QStringLiteral("Invalid UUID text."));
    return QUuid::fromString(t);
}

QDateTime Decoder::date() const
{
    const std::optional<QDateTime> date = parseIsoDate(text());
    if (!date)
        fail(QStringLiteral("Invalid date text, expected yyyy-MM-ddTHH:mm:ssZ."));
    return *date;
}

QByteArray Decoder::data() const
{
    if (!value_->is_string())
        failType("string");
    const std::string& t = value_->get_ref<const std::string&>();
    // Qt accepts text without its padding; standard base64 has it.
    if (t.size() % 4 != 0)
        fail(QStringLiteral("Invalid base64 text."));
    const QByteArray text(t.data(), static_cast<qsizetype>(t.size()));
    // Without the abort option Qt would skip characters outside the alphabet and decode the rest.
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Qt ignores the unused bits of the last character ("QR==" reads as "QQ=="); such text
    // would not re-encode to itself, so a value could change its bytes on the next save.
    if (!decoded || decoded.decoded.toBase64() != text)
        fail(QStringLiteral("Invalid base64 text."));
    // A member of a local is not moved implicitly, so without std::move the bytes would be
    // returned as a copy.
    return std::move(decoded.decoded);
}

std::vector<Decoder> Decoder::elements() const
{
    const Value& a = array();
    std::vector<Decoder> result;
    result.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        result.push_back(Decoder(a[i], *this));
    return result;
}

// Members whose value is null are listed too, unlike in optionalField.
std::vector<std::pair<QString, Decoder>> Decoder::members() const
{
    const Value& o = object();
    std::vector<std::pair<QString, Decoder>> result;
    result.reserve(o.size());
    for (auto it = o.begin(); it != o.end(); ++it)
        result.emplace_back(QString::fromStdString(it.key()), Decoder(it.value(), *this));
    return result;
}

std::pair<QString, Decoder> Decoder::oneKey() const
{
    const Value& o = object();
    if (o.size() != 1)
        fail(QStringLiteral("Invalid number of keys found, expected one."));
    const auto it = o.begin();
    return {QString::fromStdString(it.key()), Decoder(it.value(), *this)};
}

std::pair<QString, Decoder> Decoder::oneKey(std::initializer_list<std::string_view> caseNames) const
{
    const Value& o = object();
    std::optional<Value::const_iterator> found;
    int count = 0;
    // Looks up the case names instead of walking the object, so unknown keys are never counted.
    // The names must be distinct: one listed twice would count twice and fail a valid object.
    for (const std::string_view name : caseNames) {
        if (const auto it = o.find(name); it != o.end()) {
            found = it;
            ++count;
        }
    }
    if (count != 1)
        fail(QStringLiteral("Invalid number of keys found, expected one."));
    // A count of exactly 1 means found was set, since fail does not return.
    const auto it = *found;
    return {QString::fromStdString(it.key()), Decoder(it.value(), *this)};
}

void Decoder::fail(QString reason) const
{
    throw DecodeError(path(), std::move(reason));
}

const Value& Decoder::object() const
{
    if (!value_->is_object())
        failType("object");
    return *value_;
}

const Value& Decoder::array() const
{
    // Null is refused like any other type; it does not stand for an empty array.
    if (!value_->is_array())
        failType("array");
    return *value_;
}

void Decoder::failType(const char* expected) const
{
    fail(QStringLiteral("Expected %1, found %2.").arg(QLatin1String(expected), QLatin1String(value_->type_name())));
}

QString Decoder::text() const
{
    if (!value_->is_string())
        failType("string");
    return QString::fromStdString(value_->get_ref<const std::string&>());
}

} // namespace sorvan::json
