#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <nlohmann/json.hpp>

namespace sorvan::json {

// std::map-backed, so object keys are always sorted (by their UTF-8 bytes), and signed,
// unsigned and floating numbers stay apart.
using Value = nlohmann::json;

inline constexpr int defaultMaxDepth = 128;

// Pretty text: 2-space indent, keys sorted, non-ASCII text as UTF-8 (not escaped), no
// trailing newline. Byte-stable: the same value always gives the same bytes, which receipts
// compare byte for byte across versions, so this layout must never change.
// Throws EncodeError naming the path of the first NaN or infinite number, or when a text
// is not valid UTF-8.
QByteArray encodePretty(const Value& value);

// The same without any white space.
QByteArray encodeCompact(const Value& value);

// Throws DecodeError for text that is not one JSON value (trailing text included; the error
// tells the line and column where it stopped) and for
// arrays and objects nested deeper than maxDepth ("[]" is depth 1). The depth is checked as
// each array or object opens, so a crafted deeply nested text fails cleanly. Integers keep
// their exact value within the int64 and uint64 ranges; literals beyond them become
// doubles that no integer read accepts.
Value parse(QByteArrayView bytes, int maxDepth = defaultMaxDepth);

// The nesting depth of a value as parse counts it: 0 for a number, text, boolean or null,
// 1 for "[]" or "{}", one more for each array or object around. The encoded value reads back
// through parse(text, maxDepth) exactly when its depth is at most maxDepth.
int depth(const Value& value);

} // namespace sorvan::json
