#pragma once

// Shared pieces of the catalog records' JSON form: optional texts, lists, the two forms of
// rectangles and the layout axis.

#include "foundation/Geometry.h"
#include "foundation/Json.h"
#include "model/WorkspaceLayoutAxis.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace sorvan::coding {

std::optional<QString> optionalString(const json::Decoder& decoder, std::string_view key);
void setOptionalString(json::Value& object, const char* key, const std::optional<QString>& value);

WorkspaceLayoutAxis decodeLayoutAxis(const json::Decoder& decoder);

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
