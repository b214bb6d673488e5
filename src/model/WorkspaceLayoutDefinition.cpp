/*
 * Reads and writes a saved layout as JSON, with each fromJson using the same keys as its toJson
 * and the split tree left to the node definition's own conversion.
 */
#include "model/WorkspaceLayoutDefinition.h"

#include "model/WorkspaceCoding.h"

namespace sorvan {

WorkspaceMinimumSizeDefinition WorkspaceMinimumSizeDefinition::fromJson(const json::Decoder& decoder)
{
    return {decoder.field("layoutLeafID").uuid(), decoder.field("width").number(),
            decoder.field("height").number()};
}

json::Value WorkspaceMinimumSizeDefinition::toJson() const
{
    return {{"layoutLeafID", json::uuid(layoutLeafID)}, {"width", width}, {"height", height}};
}

WorkspaceLayoutDefinition WorkspaceLayoutDefinition::fromJson(const json::Decoder& decoder)
{
    WorkspaceLayoutDefinition layout;
    // A missing root is accepted and means a layout without tiles, matching toJson, which leaves
    // the key out in that case.
    if (const auto root = decoder.optionalField("root"))
        layout.root = WorkspaceLayoutNodeDefinition::fromJson(*root);
    layout.minimumSizes = coding::decodeList<WorkspaceMinimumSizeDefinition>(decoder.field("minimumSizes"));
    return layout;
}

json::Value WorkspaceLayoutDefinition::toJson() const
{
    json::Value object = json::Value::object();
    if (root)
        object["root"] = root->toJson();
    // Written even when the list is empty, because fromJson reads this key as a required field.
    object["minimumSizes"] = coding::encodeList(minimumSizes);
    return object;
}

} // namespace sorvan
