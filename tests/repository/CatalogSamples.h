#pragma once

#include "../model/MigrationSamples.h"

#include "foundation/Error.h"
#include "model/ReopenDescriptorValidating.h"
#include "model/WorkspaceCatalogDocument.h"

namespace sorvan::samples {

// The run every migration record of the sample catalog was made in.
inline QUuid thisRun()
{
    return uuid(91);
}

inline WorkspaceLocationEvidence migrationTarget()
{
    return {thisRun(), QStringLiteral("DISPLAY-B"), 12, QStringLiteral("SPACE-B"), std::nullopt, std::nullopt,
            at(240)};
}

// A migration of the sample Scene to display B in this run, every member read back in place and
// a final verification that proves it: valid whether it is active or completed.
inline WorkspaceMigrationOperation verifiedOperation(int operationID, int completionID,
                                                     WorkspaceMigrationStatus status)
{
    const WorkspaceDefinition scene = fullDefinition();
    WorkspaceLocationEvidence original = evidence();
    original.runtimeSessionID = thisRun();

    WorkspaceMigrationOperation operation;
    WorkspaceMigrationIntent& intent = operation.intent;
    intent.operationID = uuid(operationID);
    intent.workspaceID = scene.workspaceID;
    intent.baseWorkspaceRevision = scene.revision;
    intent.source = scene.location;
    intent.target = migrationTarget();
    intent.members = {{uuid(10), uuid(20), original}, {uuid(11), uuid(21), original}};
    intent.initialDraft = {scene.layout, scene.placement};
    intent.initialViewpoint = viewpoint(200);
    intent.createdAt = at(200);

    operation.operationVersion = 1;
    operation.completionOperationID = uuid(completionID);
    operation.draft = intent.initialDraft;
    operation.target = migrationTarget();
    operation.status = status;
    operation.executionSessionID = thisRun();
    operation.viewpointBefore = viewpoint(250);
    for (const int member : {10, 11}) {
        WorkspaceMigrationMemberProgress progress = reading(member, 1, 1, WorkspaceMigrationMemberPhase::verified);
        progress.observedPosition = migrationTarget();
        operation.progress.push_back(progress);
    }
    operation.finalVerification = verification(1, 400);
    operation.verificationHistory = {verification(1, 400)};
    operation.updatedAt = at(400);
    return operation;
}

inline WorkspaceOperationReceipt receipt(int operationID, std::uint64_t catalogRevision,
                                         std::optional<std::uint64_t> resultingRevision)
{
    return {uuid(operationID), uuid(1), QByteArray("{\n  \"change\" : {}\n}"), catalogRevision, resultingRevision};
}

// A valid catalog at revision 3: the sample Scene, its creation receipt, an active migration
// and a completed one with its completion receipt.
inline WorkspaceCatalogDocument validCatalog()
{
    WorkspaceCatalogDocument document;
    document.catalogRevision = 3;
    document.workspaces = {fullDefinition()};
    document.completedOperations = {receipt(50, 1, 1), receipt(43, 2, 2)};
    document.migrationOperations = {verifiedOperation(40, 41, WorkspaceMigrationStatus::active),
                                    verifiedOperation(42, 43, WorkspaceMigrationStatus::completed)};
    return document;
}

// A descriptor validator that accepts everything except the adapter "refused".
class FakeDescriptorValidator final : public ReopenDescriptorValidating {
public:
    class Refusal final : public Error {
    public:
        QString domain() const override { return QStringLiteral("Test.Adapter"); }
        long long code() const override { return -7; }
        L10n::Message localizedDescription() const override { return {QStringLiteral("适配器拒绝")}; }
    };

    void validate(const ReopenDescriptor& descriptor) const override
    {
        if (descriptor.adapterID == QStringLiteral("refused"))
            throw Refusal();
    }
};

} // namespace sorvan::samples
