/*
 * Converts one saved Scene to and from JSON and compares two of them. Nested records do their own
 * conversion, and this code ties them together under fixed keys. Decoding, encoding and equality
 * each list the fields by hand, so a new field has to be added in all three places, or it would be
 * lost on saving or ignored when comparing.
 */
#include "model/WorkspaceDefinition.h"

#include "foundation/Unicode.h"
#include "model/WorkspaceCoding.h"

namespace sorvan {

WorkspaceDefinition WorkspaceDefinition::fromJson(const json::Decoder& decoder)
{
    WorkspaceDefinition definition;
    definition.workspaceID = decoder.field("workspaceID").uuid();
    definition.name = decoder.field("name").string();
    definition.revision = decoder.field("revision").uint64();
    definition.members = coding::decodeList<WorkspaceMemberDefinition>(decoder.field("members"));
    definition.layout = WorkspaceLayoutDefinition::fromJson(decoder.field("layout"));
    definition.placement = WorkspacePlacementDefinition::fromJson(decoder.field("placement"));
    definition.location = WorkspaceLocationBinding::fromJson(decoder.field("location"));
    // The applied layout, closing snapshot and closing date may be absent, and the member then
    // stays empty. Every other field is read through the required accessor. An applied layout that
    // is present but malformed is still decoded in full and not treated as absent.
    if (const auto applied = decoder.optionalField("appliedLayout"))
        definition.appliedLayout = WorkspaceAppliedLayout::fromJson(*applied);
    if (const auto snapshot = decoder.optionalField("lastClosedSnapshot"))
        definition.lastClosedSnapshot = WorkspaceSnapshotReference::fromJson(*snapshot);
    definition.createdAt = decoder.field("createdAt").date();
    definition.updatedAt = decoder.field("updatedAt").date();
    if (const auto closed = decoder.optionalField("lastClosedAt"))
        definition.lastClosedAt = closed->date();
    return definition;
}

json::Value WorkspaceDefinition::toJson() const
{
    json::Value object = {{"workspaceID", json::uuid(workspaceID)},
                          {"name", json::string(name)},
                          {"revision", revision},
                          {"members", coding::encodeList(members)},
                          {"layout", layout.toJson()},
                          {"placement", placement.toJson()},
                          {"location", location.toJson()},
                          {"createdAt", json::date(createdAt)},
                          {"updatedAt", json::date(updatedAt)}};
    // Optional keys are added only when there is a value, matching the optional reads in fromJson.
    if (appliedLayout)
        object["appliedLayout"] = appliedLayout->toJson();
    if (lastClosedSnapshot)
        object["lastClosedSnapshot"] = lastClosedSnapshot->toJson();
    if (lastClosedAt)
        object["lastClosedAt"] = json::date(*lastClosedAt);
    return object;
}

// Not defaulted because names are compared with canonicallyEqual. All other fields use their own
// operators, and the revision and dates count too, so two Scenes with the same content but
// different revisions are unequal.
bool operator==(const WorkspaceDefinition& a, const WorkspaceDefinition& b)
{
    return a.workspaceID == b.workspaceID && canonicallyEqual(a.name, b.name) && a.revision == b.revision
        && a.members == b.members && a.layout == b.layout && a.placement == b.placement
        && a.location == b.location && a.appliedLayout == b.appliedLayout
        && a.lastClosedSnapshot == b.lastClosedSnapshot && a.createdAt == b.createdAt
        && a.updatedAt == b.updatedAt && a.lastClosedAt == b.lastClosedAt;
}

} // namespace sorvan
