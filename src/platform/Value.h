#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace sorvan::platform {

// A number as the window server stores it: a signed or unsigned 64-bit integer or a double.
// The readings convert the way the platform's number object does: integers keep their bit
// pattern when read at another width or signedness, doubles go through the checked conversion.
class Number {
public:
    static Number signed64(std::int64_t value) { return Number(value); }
    static Number unsigned64(std::uint64_t value) { return Number(value); }
    static Number real(double value) { return Number(value); }

    std::int64_t int64Value() const;
    std::uint64_t uint64Value() const;
    std::int32_t int32Value() const;
    std::uint32_t uint32Value() const;
    double doubleValue() const;
    bool isReal() const { return std::holds_alternative<double>(storage_); }

    // Same storage and same value: a signed 5 and an unsigned 5 differ, as payload shapes do.
    friend bool operator==(const Number&, const Number&) = default;

private:
    using Storage = std::variant<std::int64_t, std::uint64_t, double>;
    explicit Number(Storage storage) : storage_(storage) {}
    Storage storage_;
};

// A dynamically typed value of the kind system services return: dictionaries with text keys,
// arrays, numbers, texts, Booleans, data, and the null object. Readers check the kind of
// every value before they use it: a payload is never trusted to have the expected shape.
class Value {
public:
    using Map = std::map<QString, Value>;
    using Array = std::vector<Value>;
    enum class Kind { null, map, array, number, text, boolean, data };

    Value() = default;  // the null object
    static Value fromMap(Map map);
    static Value fromArray(Array array);
    static Value fromNumber(Number number) { return Value(std::in_place_type<Number>, number); }
    static Value fromSigned(std::int64_t value) { return fromNumber(Number::signed64(value)); }
    static Value fromUnsigned(std::uint64_t value) { return fromNumber(Number::unsigned64(value)); }
    static Value fromReal(double value) { return fromNumber(Number::real(value)); }
    static Value fromText(QString text) { return Value(std::in_place_type<QString>, std::move(text)); }
    static Value fromBoolean(bool value) { return Value(std::in_place_type<bool>, value); }
    static Value fromData(QByteArray data) { return Value(std::in_place_type<QByteArray>, std::move(data)); }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // Each returns nothing (a null pointer or an empty optional) when the value is of another kind.
    const Map* map() const;
    const Array* array() const;
    std::optional<Number> number() const;
    const QString* text() const;
    std::optional<bool> boolean() const;
    const QByteArray* data() const;

    // The entry under a key of a dictionary; null when this is no dictionary or has no such key.
    const Value* find(const QString& key) const;

    // A short JSON-like rendering for test failures and logs.
    QString debugDescription() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    using Storage = std::variant<std::monostate, std::shared_ptr<const Map>, std::shared_ptr<const Array>,
                                 Number, QString, bool, QByteArray>;
    // Built in place: a temporary variant of Qt types trips the compiler's uninitialised-use
    // analysis in sanitizer builds.
    template <typename T, typename... Args>
    explicit Value(std::in_place_type_t<T> type, Args&&... args) : storage_(type, std::forward<Args>(args)...)
    {
    }
    Storage storage_;
};

QString kindName(Value::Kind kind);

} // namespace sorvan::platform
