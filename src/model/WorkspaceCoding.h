#pragma once

// Shared pieces of the catalog records' JSON form: optional texts, lists, the two forms of
// rectangles and the layout axis.

#include "foundation/Geometry.h"
#include "foundation/Json.h"
#include "model/WorkspaceAxis.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace sorvan::coding {

std::optional<QString> optionalString(const json::Decoder& decoder, std::string_view key);
void setOptionalString(json::Value& object, const char* key, const std::optional<QString>& value);

WorkspaceAxis decodeLayoutAxis(const json::Decoder& decoder);

// Keyed forms: {"x","y"}, {"width","height"}, {"origin","size"}.
json::Value encodePoint(const WorkspacePoint& point);
WorkspacePoint decodePoint(const json::Decoder& decoder);
json::Value encodeSize(const WorkspaceSize& size);
WorkspaceSize decodeSize(const json::Decoder& decoder);
json::Value encodeRect(const WorkspaceRect& rect);
WorkspaceRect decodeRect(const json::Decoder& decoder);

// The array form [[x, y], [width, height]].
json::Value encodeRectPair(const WorkspaceRect& rect);
WorkspaceRect decodeRectPair(const json::Decoder& decoder);

template <class T>
std::vector<T> decodeList(const json::Decoder& decoder)
{
    std::vector<T> list;
    for (const json::Decoder& element : decoder.elements())
        list.push_back(T::fromJson(element));
    return list;
}

template <class T>
json::Value encodeList(const std::vector<T>& list)
{
    json::Value array = json::Value::array();
    for (const T& element : list)
        array.push_back(element.toJson());
    return array;
}

} // namespace sorvan::coding

namespace sorvan::coding {

// An enumeration with text raw values: exactly one of them, letter case included; any other
// text fails as corrupted data.
template <class T>
T decodeRawValue(const json::Decoder& decoder, const char* typeName,
                 std::optional<T> (*fromRawValue)(const QString&))
{
    const QString text = decoder.string();
    if (const std::optional<T> value = fromRawValue(text))
        return *value;
    decoder.fail(QStringLiteral("Cannot initialize %1 from invalid String value %2")
                     .arg(QString::fromLatin1(typeName), text));
}

} // namespace sorvan::coding
