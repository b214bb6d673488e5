/*
 * Finds a member's newest reading in a migration's journal entry and codes the whole entry as
 * JSON. Readings are only appended, so their place in the list stands for their age and the lookup
 * scans from the end. Coding passes nested parts to their own types and treats finalVerification
 * as the one optional key.
 */
#include "model/WorkspaceMigrationOperation.h"

#include "model/WorkspaceCoding.h"

#include <algorithm>

namespace sorvan {

std::optional<WorkspaceMigrationMemberProgress> WorkspaceMigrationOperation::latestProgress(const QUuid& memberID) const
{
    // Reverse iterators make the first match the reading appended last: with readings A1, B1, A2 a
    // search for A stops at A2. Neither sequence nor operationVersion is compared, so the result
    // rests on the list being kept in order.
    const auto found = std::find_if(progress.rbegin(), progress.rend(),
                                    [&](const WorkspaceMigrationMemberProgress& reading) {
                                        return reading.memberID == memberID;
                                    });
    if (found == progress.rend())
        return std::nullopt;
    // Handed out as a copy, so it stays valid when progress grows, and changing it leaves the
    // journal untouched.
    return *found;
}

WorkspaceMigrationOperation WorkspaceMigrationOperation::fromJson(const json::Decoder& decoder)
{
    WorkspaceMigrationOperation operation;
    operation.intent = WorkspaceMigrationIntent::fromJson(decoder.field("intent"));
    operation.operationVersion = decoder.field("operationVersion").uint64();
    operation.completionOperationID = decoder.field("completionOperationID").uuid();
    operation.draft = WorkspaceMigrationDraft::fromJson(decoder.field("draft"));
    operation.target = WorkspaceLocationEvidence::fromJson(decoder.field("target"));
    operation.status = coding::decodeRawValue(decoder.field("status"), "WorkspaceMigrationStatus",
                                              &workspaceMigrationStatus);
    operation.executionSessionID = decoder.field("executionSessionID").uuid();
    operation.viewpointBefore = WorkspaceMigrationViewpoint::fromJson(decoder.field("viewpointBefore"));
    operation.progress = coding::decodeList<WorkspaceMigrationMemberProgress>(decoder.field("progress"));
    // Without the key the field stays empty, meaning that no verification stands for the current
    // readings. The history is different: its key is written even when the list is empty.
    if (const auto verification = decoder.optionalField("finalVerification"))
        operation.finalVerification = WorkspaceMigrationVerification::fromJson(*verification);
    operation.verificationHistory =
        coding::decodeList<WorkspaceMigrationVerification>(decoder.field("verificationHistory"));
    operation.updatedAt = decoder.field("updatedAt").date();
    return operation;
}

json::Value WorkspaceMigrationOperation::toJson() const
{
    json::Value object = {{"intent", intent.toJson()},
                          {"operationVersion", operationVersion},
                          {"completionOperationID", json::uuid(completionOperationID)},
                          {"draft", draft.toJson()},
                          {"target", target.toJson()},
                          {"status", json::string(rawValue(status))},
                          {"executionSessionID", json::uuid(executionSessionID)},
                          {"viewpointBefore", viewpointBefore.toJson()},
                          {"progress", coding::encodeList(progress)},
                          {"verificationHistory", coding::encodeList(verificationHistory)},
                          {"updatedAt", json::date(updatedAt)}};
    if (finalVerification)
        object["finalVerification"] = finalVerification->toJson();
    return object;
}

} // namespace sorvan
