/*
 * Turns a migration's fixed starting facts, and the members pinned in them, into JSON and back.
 * Decoding fills a fresh value key by key and hands nested values to their own types. Encoding
 * writes the same keys, so a key renamed on one side must be renamed on the other. No key here is
 * read as optional.
 */
#include "model/WorkspaceMigrationIntent.h"

#include "model/WorkspaceCoding.h"

namespace sorvan {

WorkspaceMigrationMember WorkspaceMigrationMember::fromJson(const json::Decoder& decoder)
{
    WorkspaceMigrationMember member;
    member.memberID = decoder.field("memberID").uuid();
    member.layoutLeafID = decoder.field("layoutLeafID").uuid();
    member.originalPosition = WorkspaceLocationEvidence::fromJson(decoder.field("originalPosition"));
    return member;
}

json::Value WorkspaceMigrationMember::toJson() const
{
    return {{"memberID", json::uuid(memberID)},
            {"layoutLeafID", json::uuid(layoutLeafID)},
            {"originalPosition", originalPosition.toJson()}};
}

std::vector<QUuid> WorkspaceMigrationIntent::memberIDs() const
{
    std::vector<QUuid> ids;
    // Each member adds exactly one id, so a single allocation covers the whole list.
    ids.reserve(members.size());
    for (const WorkspaceMigrationMember& member : members)
        ids.push_back(member.memberID);
    return ids;
}

WorkspaceMigrationIntent WorkspaceMigrationIntent::fromJson(const json::Decoder& decoder)
{
    WorkspaceMigrationIntent intent;
    intent.operationID = decoder.field("operationID").uuid();
    intent.workspaceID = decoder.field("workspaceID").uuid();
    intent.baseWorkspaceRevision = decoder.field("baseWorkspaceRevision").uint64();
    intent.source = WorkspaceLocationBinding::fromJson(decoder.field("source"));
    // WorkspaceMigrationOperation stores a target and a draft of its own beside the intent, each
    // under its own key, so those may come to differ while the values here stay as they were at
    // the start.
    intent.target = WorkspaceLocationEvidence::fromJson(decoder.field("target"));
    intent.members = coding::decodeList<WorkspaceMigrationMember>(decoder.field("members"));
    intent.initialDraft = WorkspaceMigrationDraft::fromJson(decoder.field("initialDraft"));
    intent.initialViewpoint = WorkspaceMigrationViewpoint::fromJson(decoder.field("initialViewpoint"));
    intent.createdAt = decoder.field("createdAt").date();
    return intent;
}

json::Value WorkspaceMigrationIntent::toJson() const
{
    return {{"operationID", json::uuid(operationID)},
            {"workspaceID", json::uuid(workspaceID)},
            {"baseWorkspaceRevision", baseWorkspaceRevision},
            {"source", source.toJson()},
            {"target", target.toJson()},
            {"members", coding::encodeList(members)},
            {"initialDraft", initialDraft.toJson()},
            {"initialViewpoint", initialViewpoint.toJson()},
            {"createdAt", json::date(createdAt)}};
}

} // namespace sorvan
