#pragma once

#include "model/ReopenDescriptorValidating.h"
#include "model/WorkspaceCatalogDocument.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceLocationEvidence.h"

namespace sorvan {

// The rules a catalog document must pass as a whole before the repository keeps it: at load,
// at reload and before every commit. Each call throws the first broken rule as a
// WorkspaceRepositoryError (reason texts resolved now) and never changes or repairs anything.
namespace WorkspaceCatalogValidation {

// Schema, unique identifiers, every Scene, the journal (see WorkspaceMigrationValidation) and
// its agreement with the receipts, and the receipts' revisions.
void validateDocument(const WorkspaceCatalogDocument& document, const ReopenDescriptorValidating& descriptorValidator);

// Name, revision, location, members, layout, placement and cover reference of one Scene; each
// member's reopen descriptor is also judged by `descriptorValidator`.
void validateWorkspaceDefinition(const WorkspaceDefinition& definition,
                                 const ReopenDescriptorValidating& descriptorValidator);

void validateLocationBinding(const WorkspaceLocationBinding& binding);
void validateLocationEvidence(const WorkspaceLocationEvidence& evidence);

} // namespace WorkspaceCatalogValidation

} // namespace sorvan
