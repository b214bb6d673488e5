#pragma once

#include "foundation/Json.h"

#include <QByteArray>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace sorvan {

// The proof that an operation was committed; a repeated request with the same identifier is
// answered from it instead of being applied again.
struct WorkspaceOperationReceipt {
    QUuid operationID; // the request's, or a migration's completion identifier
    QUuid workspaceID;
    QByteArray requestFingerprint; // the canonical JSON bytes of the operation; compared as bytes
    std::uint64_t catalogRevision = 0; // the revision its commit produced
    std::optional<std::uint64_t> resultingWorkspaceRevision; // absent after a deletion

    static WorkspaceOperationReceipt fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceOperationReceipt&, const WorkspaceOperationReceipt&) = default;
};

} // namespace sorvan
