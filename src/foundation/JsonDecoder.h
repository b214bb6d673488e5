#pragma once

#include "foundation/JsonCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvan::json {

// A read cursor over a value and the path that leads to it. Every failing read throws
// DecodeError naming this path, so decoding code reads straight through:
//
//     const Decoder member = root.field("members").elements()[0];
//     const QUuid id = member.field("memberID").uuid();
//
// A Decoder refers to the value it reads: the value must outlive it. The path is found only
// when a read fails (from the root Decoder's value), so a sound document costs no path texts.
class Decoder {
public:
    Decoder(const Value& value, QString path = {});
    // A Decoder over a temporary would dangle at once.
    Decoder(Value&&, QString = {}) = delete;

    const Value& value() const { return *value_; }
    QString path() const;

    // Whether this object has the key with a value other than null; false when this is not
    // an object.
    bool has(std::string_view key) const;
    bool isNull() const;

    // The value under the key, null included (a typed read of it then fails). Fails with
    // "missing key" at the key's path when the key is absent, and when this is no object.
    Decoder field(std::string_view key) const;
    // Nullopt when the key is absent or null; fails when this is no object.
    std::optional<Decoder> optionalField(std::string_view key) const;

    // Typed reads; each fails on another JSON type.
    QString string() const;
    bool boolean() const;
    // Integer reads accept any JSON number with an integer value that fits the type (3.0 and
    // 1e3 included); a fractional part or a value outside the type's range fails. A number
    // written with a fraction or exponent is judged by its double value.
    std::int64_t int64() const;
    std::uint64_t uint64() const;
    std::int32_t int32() const;
    std::uint32_t uint32() const;
    // Any JSON number; a large integer becomes the nearest double.
    double number() const;
    // The 36-character canonical text, hexadecimal digits in either case.
    QUuid uuid() const;
    // "yyyy-MM-ddTHH:mm:ssZ" only (see IsoDate.h); a UTC date.
    QDateTime date() const;
    // Standard base64 with padding, in the one form that encodes the bytes read: any other
    // character, missing or bad padding, or unused bits that are not zero fail.
    QByteArray data() const;

    // The elements of an array, with the paths "path[i]".
    std::vector<Decoder> elements() const;
    // The members of an object in key order, with the paths "path.key".
    std::vector<std::pair<QString, Decoder>> members() const;

    // The one-key coding of an enumeration with payloads: {"caseName": payload}. Fails with
    // "Invalid number of keys found, expected one." when the object has no key or several.
    std::pair<QString, Decoder> oneKey() const;
    // The same where only the keys among `caseNames` count and any other key is ignored:
    // {"bound": {...}, "note": 1} reads as "bound" when "note" is no case name.
    std::pair<QString, Decoder> oneKey(std::initializer_list<std::string_view> caseNames) const;

    [[noreturn]] void fail(QString reason) const;

private:
    // A Decoder over `value`, a member or element of what `parent` reads.
    Decoder(const Value& value, const Decoder& parent);

    const Value& object() const;
    const Value& array() const;
    [[noreturn]] void failType(const char* expected) const;
    QString text() const;

    const Value* value_;
    // The value the first Decoder was made over, and its path.
    const Value* root_;
    QString rootPath_;
};

} // namespace sorvan::json
