/*
 * Reads numbers at several widths and gives access to a tree of dynamically typed values. Each
 * 64-bit or double reading first asks which of the three storages the Number holds, and the 32-bit
 * readings narrow the 64-bit ones. Maps and arrays sit behind shared pointers to const, so copying
 * a Value shares its children instead of copying them. Lookup, rendering and equality are built on
 * the typed accessors.
 */
#include "platform/Value.h"

#include "foundation/CheckedConversion.h"

#include <QStringList>

namespace sorvan::platform {

namespace {

// Non-finite and out-of-range doubles read as 0 rather than as undefined behaviour.
template <typename Integer>
Integer integerFromDouble(double value)
{
    return checkedIntegral<Integer>(value).value_or(0);
}

} // namespace

std::int64_t Number::int64Value() const
{
    if (const auto* s = std::get_if<std::int64_t>(&storage_)) {
        return *s;
    }
    if (const auto* u = std::get_if<std::uint64_t>(&storage_)) {
        // Wraps modulo 2^64 rather than clamping: an unsigned 18446744073709551615 reads as -1.
        return static_cast<std::int64_t>(*u);
    }
    return integerFromDouble<std::int64_t>(std::get<double>(storage_));
}

std::uint64_t Number::uint64Value() const
{
    if (const auto* s = std::get_if<std::int64_t>(&storage_)) {
        return static_cast<std::uint64_t>(*s);
    }
    if (const auto* u = std::get_if<std::uint64_t>(&storage_)) {
        return *u;
    }
    // For example, -1.0 becomes the signed -1 and then 18446744073709551615, just as a stored
    // signed -1 reads.
    const double d = std::get<double>(storage_);
    // A negative double reads through the signed conversion, keeping its bit pattern like an integer.
    return d < 0 ? static_cast<std::uint64_t>(integerFromDouble<std::int64_t>(d))
                 : integerFromDouble<std::uint64_t>(d);
}

std::int32_t Number::int32Value() const
{
    // Keeps the low 32 bits with no range check: 4294967297 (2^32 + 1) reads as 1, whether stored
    // as an integer or as a double.
    return static_cast<std::int32_t>(int64Value());
}

std::uint32_t Number::uint32Value() const
{
    return static_cast<std::uint32_t>(uint64Value());
}

double Number::doubleValue() const
{
    if (const auto* s = std::get_if<std::int64_t>(&storage_)) {
        // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
        return static_cast<double>(*s);
    }
    if (const auto* u = std::get_if<std::uint64_t>(&storage_)) {
        return static_cast<double>(*u);
    }
    return std::get<double>(storage_);
}

Value Value::fromMap(Map map)
{
    // The pointer made here is non-null; debugDescription() and operator== count on that when they
    // dereference map() after checking the kind alone.
    return Value(std::in_place_type<std::shared_ptr<const Map>>, std::make_shared<const Map>(std::move(map)));
}

Value Value::fromArray(Array array)
{
    return Value(std::in_place_type<std::shared_ptr<const Array>>, std::make_shared<const Array>(std::move(array)));
}

const Value::Map* Value::map() const
{
    // The result is borrowed: it stays valid only while some Value still shares this map.
    const auto* p = std::get_if<std::shared_ptr<const Map>>(&storage_);
    return p ? p->get() : nullptr;
}

const Value::Array* Value::array() const
{
    const auto* p = std::get_if<std::shared_ptr<const Array>>(&storage_);
    return p ? p->get() : nullptr;
}

std::optional<Number> Value::number() const
{
    if (const auto* n = std::get_if<Number>(&storage_)) {
        return *n;
    }
    return std::nullopt;
}

const QString* Value::text() const
{
    return std::get_if<QString>(&storage_);
}

std::optional<bool> Value::boolean() const
{
    if (const auto* b = std::get_if<bool>(&storage_)) {
        return *b;
    }
    return std::nullopt;
}

const QByteArray* Value::data() const
{
    return std::get_if<QByteArray>(&storage_);
}

const Value* Value::find(const QString& key) const
{
    const Map* entries = map();
    if (!entries) {
        return nullptr;
    }
    const auto it = entries->find(key);
    // A key that holds the null object gives a pointer to a null Value, while an absent key gives
    // a null pointer.
    return it == entries->end() ? nullptr : &it->second;
}

QString Value::debugDescription() const
{
    // kind() is the variant's index cast to Kind, so the enumerators and the storage alternatives
    // must keep the same order, or the dereferences below would meet an accessor of another kind.
    switch (kind()) {
    case Kind::null:
        return QStringLiteral("null");
    case Kind::map: {
        QStringList parts;
        for (const auto& [key, value] : *map()) {
            // Both texts go into one arg() call, so a "%2" inside a key is not taken for a
            // placeholder.
            parts << QStringLiteral("\"%1\": %2").arg(key, value.debugDescription());
        }
        return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    case Kind::array: {
        QStringList parts;
        for (const Value& value : *array()) {
            parts << value.debugDescription();
        }
        return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
    }
    case Kind::number: {
        const Number n = *number();
        // Reals print with six significant digits by default: 1234567.0 shows as 1.23457e+06.
        return n.isReal() ? QString::number(n.doubleValue()) : QString::number(n.int64Value());
    }
    case Kind::text:
        return QStringLiteral("\"") + *text() + QStringLiteral("\"");
    case Kind::boolean:
        return *boolean() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::data:
        return QStringLiteral("<") + QString::fromLatin1(data()->toHex(' ')) + QStringLiteral(">");
    }
    return {};
}

bool operator==(const Value& a, const Value& b)
{
    if (a.kind() != b.kind()) {
        return false;
    }
    // Containers are compared by content, entry by entry. Comparing the storage directly would
    // compare the shared pointers, making two equal maps built separately differ.
    switch (a.kind()) {
    case Value::Kind::null:
        return true;
    case Value::Kind::map:
        return *a.map() == *b.map();
    case Value::Kind::array:
        return *a.array() == *b.array();
    default:
        return a.storage_ == b.storage_;
    }
}

QString kindName(Value::Kind kind)
{
    switch (kind) {
    case Value::Kind::null: return QStringLiteral("null");
    case Value::Kind::map: return QStringLiteral("map");
    case Value::Kind::array: return QStringLiteral("array");
    case Value::Kind::number: return QStringLiteral("number");
    case Value::Kind::text: return QStringLiteral("text");
    case Value::Kind::boolean: return QStringLiteral("boolean");
    case Value::Kind::data: return QStringLiteral("data");
    }
    return {};
}

} // namespace sorvan::platform
