#pragma once

#include "model/WorkspaceCatalogDocument.h"
#include "model/WorkspaceMigrationOperation.h"
#include "model/WorkspaceMigrationVerification.h"
#include "model/WorkspaceMigrationViewpoint.h"
#include "model/WorkspacePlacementDefinition.h"

namespace sorvan {

// The rules of the migration journal. Like the catalog rules, each call throws the first
// broken rule as a WorkspaceRepositoryError and changes nothing.
namespace WorkspaceMigrationValidation {

// The journal of a whole document: unique operation and completion identifiers, at most one
// active migration per Scene, no identifier shared with a receipt, every operation's own rules,
// and a receipt for exactly the completed operations.
void validateJournal(const WorkspaceCatalogDocument& document);

// Versions and the pinned members, locations and viewpoints, run sessions, both drafts, the
// progress records and the final verification of one operation.
void validateMigrationOperation(const WorkspaceMigrationOperation& operation);

// Whether `verification` belongs to the version and run of `operation`, and with
// `requireComplete` also whether it proves the viewpoint held and every member was verified
// in place. Fails with migrationNeedsVerification, except for a malformed viewpoint.
void validateVerification(const WorkspaceMigrationVerification& verification,
                          const WorkspaceMigrationOperation& operation, bool requireComplete);

void validateViewpoint(const WorkspaceMigrationViewpoint& viewpoint);

// Stricter than the rule for a saved Scene: every number finite, and the origin checked too.
void validatePlacementDraft(const WorkspacePlacementDefinition& placement);

} // namespace WorkspaceMigrationValidation

} // namespace sorvan
