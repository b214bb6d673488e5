#pragma once

#include "CatalogSamples.h"

namespace sorvan::samples {

// The sample Scene at revision 2 alone, at catalog revision 1.
inline WorkspaceCatalogDocument sceneOnly()
{
    WorkspaceCatalogDocument document;
    document.catalogRevision = 1;
    document.workspaces = {fullDefinition()};
    return document;
}

// A migration of the sample Scene to display B in this run, pinning the Scene as it is saved,
// whose draft moves the layout's anchor.
inline WorkspaceMigrationIntent intentFor(int operationID)
{
    WorkspaceMigrationIntent intent = verifiedOperation(40, 41, WorkspaceMigrationStatus::active).intent;
    intent.operationID = uuid(operationID);
    intent.initialDraft.placement.normalizedAnchor = {0.25, 0.5};
    return intent;
}

// A member read back at the migration's target in this run.
inline WorkspaceMigrationMemberProgress arrived(int member, std::uint64_t version, std::uint64_t sequence)
{
    WorkspaceMigrationMemberProgress progress = reading(member, version, sequence, WorkspaceMigrationMemberPhase::verified);
    progress.observedPosition = migrationTarget();
    return progress;
}

inline WorkspaceMigrationViewpoint viewpointOf(const QUuid& run, int secondsAfter2024)
{
    WorkspaceMigrationViewpoint result = viewpoint(secondsAfter2024);
    result.runtimeSessionID = run;
    return result;
}

} // namespace sorvan::samples
