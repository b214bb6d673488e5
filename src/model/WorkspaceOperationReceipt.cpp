/*
 * Converts an operation receipt to and from JSON under the same key names in both directions, so a
 * key renamed on one side must be renamed on the other.
 */
#include "model/WorkspaceOperationReceipt.h"

namespace sorvan {

WorkspaceOperationReceipt WorkspaceOperationReceipt::fromJson(const json::Decoder& decoder)
{
    WorkspaceOperationReceipt receipt;
    receipt.operationID = decoder.field("operationID").uuid();
    receipt.workspaceID = decoder.field("workspaceID").uuid();
    receipt.requestFingerprint = decoder.field("requestFingerprint").data();
    receipt.catalogRevision = decoder.field("catalogRevision").uint64();
    if (const auto revision = decoder.optionalField("resultingWorkspaceRevision"))
        receipt.resultingWorkspaceRevision = revision->uint64();
    return receipt;
}

json::Value WorkspaceOperationReceipt::toJson() const
{
    json::Value object = {{"operationID", json::uuid(operationID)},
                          {"workspaceID", json::uuid(workspaceID)},
                          {"requestFingerprint", json::data(requestFingerprint)},
                          {"catalogRevision", catalogRevision}};
    // Tests for presence, not value: a revision of 0 is written, while an absent one leaves its
    // key out, which the optional read in fromJson accepts.
    if (resultingWorkspaceRevision)
        object["resultingWorkspaceRevision"] = *resultingWorkspaceRevision;
    return object;
}

} // namespace sorvan
