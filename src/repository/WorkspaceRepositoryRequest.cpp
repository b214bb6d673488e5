/*
 * Translates a change request to and from JSON. Reading picks the change by its single recognised
 * key and then decodes the definition under "_0"; writing produces the same shape, so a request
 * survives the round trip. A delete has no definition and is written with an empty object.
 */
#include "repository/WorkspaceRepositoryRequest.h"

namespace sorvan {

using Change = WorkspaceRepositoryRequest::Change;

Change Change::fromJson(const json::Decoder& decoder)
{
    // Unless the key is "create" or "update", the code below takes it for "delete", so a new case
    // needs a branch of its own before that.
    const auto [caseName, payload] = decoder.oneKey({"create", "update", "delete"});
    if (caseName == QLatin1String("create"))
        return create(WorkspaceDefinition::fromJson(payload.field("_0")));
    if (caseName == QLatin1String("update"))
        return update(WorkspaceDefinition::fromJson(payload.field("_0")));
    // Nothing in it is read, but it must be an object.
    if (!payload.value().is_object())
        payload.fail(QStringLiteral("Expected an object."));
    return deleteWorkspace();
}

json::Value Change::toJson() const
{
    if (const auto* created = std::get_if<Create>(&case_))
        return json::oneKey(QStringLiteral("create"), json::Value{{"_0", created->definition.toJson()}});
    if (const auto* updated = std::get_if<Update>(&case_))
        return json::oneKey(QStringLiteral("update"), json::Value{{"_0", updated->definition.toJson()}});
    // Reached when neither alternative above is held, which leaves Delete.
    return json::oneKey(QStringLiteral("delete"), json::Value::object());
}

WorkspaceRepositoryRequest WorkspaceRepositoryRequest::fromJson(const json::Decoder& decoder)
{
    WorkspaceRepositoryRequest request;
    request.workspaceID = decoder.field("workspaceID").uuid();
    // A missing revision stays empty and does not become 0.
    if (const auto revision = decoder.optionalField("expectedWorkspaceRevision"))
        request.expectedWorkspaceRevision = revision->uint64();
    request.operationID = decoder.field("operationID").uuid();
    request.change = Change::fromJson(decoder.field("change"));
    return request;
}

json::Value WorkspaceRepositoryRequest::toJson() const
{
    json::Value object{{"workspaceID", json::uuid(workspaceID)},
                       {"operationID", json::uuid(operationID)},
                       {"change", change.toJson()}};
    if (expectedWorkspaceRevision)
        object["expectedWorkspaceRevision"] = *expectedWorkspaceRevision;
    return object;
}

} // namespace sorvan
