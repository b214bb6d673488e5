/*
 * Holds the small encoders and decoders that the catalog records share. Rectangles have two forms:
 * the keyed one is built from the point and size functions, the paired one from nested two-element
 * arrays. The forms are not interchangeable, so a field must be read with the partner of the
 * function that wrote it.
 */
#include "model/WorkspaceCoding.h"

namespace sorvan::coding {

namespace {

// Returns only when the count is exactly two, so callers can index 0 and 1 without checking.
std::vector<json::Decoder> exactlyTwo(const json::Decoder& decoder)
{
    std::vector<json::Decoder> elements = decoder.elements();
    if (elements.size() != 2)
        decoder.fail(QStringLiteral("Expected an array of two elements."));
    return elements;
}

} // namespace

std::optional<QString> optionalString(const json::Decoder& decoder, std::string_view key)
{
    if (const auto field = decoder.optionalField(key))
        return field->string();
    return std::nullopt;
}

// Leaves the key out when there is no value, which optionalString reads back as nothing.
void setOptionalString(json::Value& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object[key] = json::string(*value);
}

WorkspaceAxis decodeLayoutAxis(const json::Decoder& decoder)
{
    const QString text = decoder.string();
    const auto axis = workspaceAxis(text);
    // The dereference below relies on fail not returning.
    if (!axis)
        decoder.fail(QStringLiteral("Cannot initialize WorkspaceLayoutAxis from invalid String value %1").arg(text));
    return *axis;
}

json::Value encodePoint(const WorkspacePoint& point)
{
    return {{"x", point.x}, {"y", point.y}};
}

WorkspacePoint decodePoint(const json::Decoder& decoder)
{
    return {decoder.field("x").number(), decoder.field("y").number()};
}

json::Value encodeSize(const WorkspaceSize& size)
{
    return {{"width", size.width}, {"height", size.height}};
}

WorkspaceSize decodeSize(const json::Decoder& decoder)
{
    return {decoder.field("width").number(), decoder.field("height").number()};
}

json::Value encodeRect(const WorkspaceRect& rect)
{
    return {{"origin", encodePoint(rect.origin)}, {"size", encodeSize(rect.size)}};
}

WorkspaceRect decodeRect(const json::Decoder& decoder)
{
    return {decodePoint(decoder.field("origin")), decodeSize(decoder.field("size"))};
}

json::Value encodeRectPair(const WorkspaceRect& rect)
{
    return json::Value::array({json::Value::array({rect.origin.x, rect.origin.y}),
                               json::Value::array({rect.size.width, rect.size.height})});
}

WorkspaceRect decodeRectPair(const json::Decoder& decoder)
{
    // The length is checked at each level: [[10, 20], [300, 200]] becomes origin (10, 20) and size
    // 300 by 200, while a third number in either half fails.
    const std::vector<json::Decoder> halves = exactlyTwo(decoder);
    const std::vector<json::Decoder> origin = exactlyTwo(halves[0]);
    const std::vector<json::Decoder> size = exactlyTwo(halves[1]);
    return {{origin[0].number(), origin[1].number()}, {size[0].number(), size[1].number()}};
}

} // namespace sorvan::coding
