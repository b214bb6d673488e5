/*
 * Builds a filled migration operation for tests, together with the smaller parts it is made of.
 * viewpoint, reading and verification each return one piece, and fullOperation joins them with the
 * sample Scene. They all use uuid(91) as the session and count times in seconds through at, so the
 * pieces fit together and come out the same on each call.
 */
#pragma once

#include "WorkspaceSamples.h"

#include "model/WorkspaceMigrationOperation.h"

namespace sorvan::samples {

// The second display has no space UUID, so both forms of that optional part occur in one
// viewpoint.
inline WorkspaceMigrationViewpoint viewpoint(int secondsAfter2024, const char* frontmost = "com.example.editor")
{
    return {uuid(91),
            {{QStringLiteral("DISPLAY-UUID"), 7, QStringLiteral("SPACE-UUID")}, {QStringLiteral("DISPLAY-B"), 12, std::nullopt}},
            QString::fromUtf8(frontmost),
            at(secondsAfter2024)};
}

inline WorkspaceMigrationMemberProgress reading(int member, std::uint64_t version, std::uint64_t sequence,
                                                WorkspaceMigrationMemberPhase phase)
{
    WorkspaceMigrationMemberProgress progress;
    progress.memberID = uuid(member);
    progress.operationVersion = version;
    progress.runtimeSessionID = uuid(91);
    progress.sequence = sequence;
    progress.phase = phase;
    // The time follows from the sequence number, so a later reading gets a later time: sequence 1
    // gives at(301).
    progress.observedAt = at(300 + int(sequence));
    return progress;
}

// The same second is used for the check and for the viewpoint inside it.
inline WorkspaceMigrationVerification verification(std::uint64_t version, int secondsAfter2024)
{
    return {version, uuid(91), at(secondsAfter2024), viewpoint(secondsAfter2024), true};
}

// A migration of the two-member sample Scene in its second version, with every optional
// part filled.
inline WorkspaceMigrationOperation fullOperation()
{
    const WorkspaceDefinition scene = fullDefinition();
    // Starts as a copy of the usual evidence and changes only the display and the space, to the
    // pair that viewpoint lists second.
    WorkspaceLocationEvidence target = evidence();
    target.displayUUID = QStringLiteral("DISPLAY-B");
    target.spaceID = 12;

    WorkspaceMigrationOperation operation;
    // A reference, so the lines below fill the intent inside operation directly.
    WorkspaceMigrationIntent& intent = operation.intent;
    intent.operationID = uuid(40);
    intent.workspaceID = scene.workspaceID;
    intent.baseWorkspaceRevision = scene.revision;
    intent.source = scene.location;
    intent.target = target;
    intent.members = {{uuid(10), uuid(20), evidence()}, {uuid(11), uuid(21), evidence()}};
    intent.initialDraft = {scene.layout, scene.placement};
    intent.initialViewpoint = viewpoint(200);
    intent.createdAt = at(200);

    operation.operationVersion = 2;
    operation.completionOperationID = uuid(41);
    // Copied before the anchor is changed, so initialDraft keeps the Scene's own placement while
    // the current draft has a new one.
    operation.draft = intent.initialDraft;
    operation.draft.placement.normalizedAnchor = {0.25, 0.5};
    operation.target = target;
    operation.status = WorkspaceMigrationStatus::cancelled;
    operation.executionSessionID = uuid(91);
    operation.viewpointBefore = viewpoint(250);

    WorkspaceMigrationMemberProgress moved = reading(10, 2, 1, WorkspaceMigrationMemberPhase::movedAwaitingLayout);
    moved.observedPosition = target;
    WorkspaceMigrationMemberProgress failed = reading(11, 2, 1, WorkspaceMigrationMemberPhase::failed);
    // The first diagnostic fills its optional parts and the second leaves them empty, so both
    // cases are present.
    failed.diagnostics = {{QStringLiteral("SLSMoveWindowsToManagedSpace"), QStringLiteral("SkyLight"), -25204,
                           QStringLiteral("窗口无法移动"), uuid(92), QStringLiteral("14.5"), evidence(), target},
                          {QStringLiteral("AXUIElementCopyAttributeValue"), QStringLiteral("AXError"), std::nullopt,
                           QStringLiteral("no value"), std::nullopt, QStringLiteral("14.5"), std::nullopt, std::nullopt}};
    // Member 10 appears twice, once for version 1 and once for version 2, so a reader of progress
    // has to look at the version as well as the member.
    operation.progress = {reading(10, 1, 1, WorkspaceMigrationMemberPhase::notStarted), moved, failed};
    // Equal to the last entry of the history below, and its time is also the time of updatedAt.
    operation.finalVerification = verification(2, 400);
    operation.verificationHistory = {verification(1, 280), verification(2, 400)};
    operation.updatedAt = at(400);
    return operation;
}

} // namespace sorvan::samples
