#pragma once

#include "model/WorkspaceCatalogDocument.h"

#include <cstddef>
#include <cstdint>

namespace sorvan {

// What a commit keeps of the catalog's history, so that the file, rewritten whole by every
// commit, stays small however long the program is used. Only commits prune; a load keeps
// whatever the file holds.
namespace WorkspaceCatalogRetention {

// A retry comes within one operation's run; 64 commits outlast any such run many times over.
inline constexpr std::uint64_t receiptWindow = 64;
// Enough finished migrations to look back on without the journal growing with every one.
inline constexpr std::size_t finishedMigrationsKept = 16;

// Drops from `document`, whose catalogRevision is the one it is about to be committed with:
// - receipts more than receiptWindow revisions behind it, except the completion receipt of a
//   completed migration that stays;
// - completed migrations whose completion receipt goes (the two go together), and cancelled
//   ones, when they are not among the finishedMigrationsKept most recently finished (by the
//   date of their last change, the later in the list when equal).
// An active migration always stays, and everything kept keeps its order. A document that
// breaks the agreement of migrations and receipts is left for validation to refuse.
void prune(WorkspaceCatalogDocument& document);

} // namespace WorkspaceCatalogRetention

} // namespace sorvan
