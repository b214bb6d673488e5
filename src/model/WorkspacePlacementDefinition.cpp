/*
 * Reads and writes the screen facts saved with a Scene's layout as nested JSON objects. The
 * placement's sizes, point and rectangle go through the shared coding helpers, while its hint
 * converts itself. Each fact in the hint is optional on its own, and the hint as a whole is
 * optional too.
 */
#include "model/WorkspacePlacementDefinition.h"

#include "foundation/Unicode.h"
#include "model/WorkspaceCoding.h"

namespace sorvan {

WorkspaceScreenMatchHint WorkspaceScreenMatchHint::fromJson(const json::Decoder& decoder)
{
    WorkspaceScreenMatchHint hint;
    hint.displayName = coding::optionalString(decoder, "displayName");
    if (const auto field = decoder.optionalField("vendorNumber"))
        hint.vendorNumber = field->uint32();
    if (const auto field = decoder.optionalField("modelNumber"))
        hint.modelNumber = field->uint32();
    if (const auto field = decoder.optionalField("serialNumber"))
        hint.serialNumber = field->uint32();
    if (const auto field = decoder.optionalField("pixelWidth"))
        hint.pixelWidth = field->int64();
    if (const auto field = decoder.optionalField("pixelHeight"))
        hint.pixelHeight = field->int64();
    return hint;
}

json::Value WorkspaceScreenMatchHint::toJson() const
{
    // Starts as an object so that a hint without a single known fact still comes out as an empty
    // object.
    json::Value object = json::Value::object();
    if (displayName)
        object["displayName"] = json::string(*displayName);
    if (vendorNumber)
        object["vendorNumber"] = *vendorNumber;
    if (modelNumber)
        object["modelNumber"] = *modelNumber;
    // Presence decides, not the number: a serial number of 0 is written as 0 and stays distinct
    // from one that was not recorded.
    if (serialNumber)
        object["serialNumber"] = *serialNumber;
    if (pixelWidth)
        object["pixelWidth"] = *pixelWidth;
    if (pixelHeight)
        object["pixelHeight"] = *pixelHeight;
    return object;
}

bool operator==(const WorkspaceScreenMatchHint& a, const WorkspaceScreenMatchHint& b)
{
    // Display names compare by canonical equivalence, so "é" as one code point equals "e" with a
    // combining accent; a defaulted comparison would tell them apart. The placement's defaulted
    // equality relies on this operator for its hint.
    return canonicallyEqual(a.displayName, b.displayName) && a.vendorNumber == b.vendorNumber
        && a.modelNumber == b.modelNumber && a.serialNumber == b.serialNumber && a.pixelWidth == b.pixelWidth
        && a.pixelHeight == b.pixelHeight;
}

WorkspacePlacementDefinition WorkspacePlacementDefinition::fromJson(const json::Decoder& decoder)
{
    WorkspacePlacementDefinition placement;
    placement.containerSize = coding::decodeSize(decoder.field("containerSize"));
    placement.normalizedAnchor = coding::decodePoint(decoder.field("normalizedAnchor"));
    if (const auto hint = decoder.optionalField("screenMatchHint"))
        placement.screenMatchHint = WorkspaceScreenMatchHint::fromJson(*hint);
    placement.capturedVisibleFrame = coding::decodeRect(decoder.field("capturedVisibleFrame"));
    return placement;
}

json::Value WorkspacePlacementDefinition::toJson() const
{
    json::Value object = {{"containerSize", coding::encodeSize(containerSize)},
                          {"normalizedAnchor", coding::encodePoint(normalizedAnchor)},
                          {"capturedVisibleFrame", coding::encodeRect(capturedVisibleFrame)}};
    // A hint that holds no facts is still written, so reading it back gives a present but empty
    // hint, not an absent one.
    if (screenMatchHint)
        object["screenMatchHint"] = screenMatchHint->toJson();
    return object;
}

} // namespace sorvan
