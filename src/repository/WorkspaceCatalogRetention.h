#pragma once

#include "model/WorkspaceCatalogDocument.h"

#include <cstddef>
#include <cstdint>

namespace sorvan {

// What a commit keeps of the catalog's history, so that the file, rewritten whole by every
// commit, stays small however long the program is used. Only commits prune; a load keeps
// whatever the file holds.
namespace WorkspaceCatalogRetention {

// What a receipt answers for as long as it is kept: a request repeated with its operation
// identifier gets the commit it made, not a second change. The window counts commits, not
// time nor requests: every commit of the catalog moves it, each progress record and
// verification of a running migration included, so a migration of many members can use up
// the whole window by itself. A request repeated within 64 commits of its own is answered from
// its receipt; one repeated later is judged as a new request, and only the checks of the Scene
// stand between it and a second change: an update names a revision that has moved on, a
// deletion finds no Scene, a creation finds its Scene there, but a creation whose Scene was
// deleted since is made again. A migration's completion receipt is kept with the migration
// instead (below).
inline constexpr std::uint64_t receiptWindow = 64;
// Enough finished migrations to look back on without the journal growing with every one.
inline constexpr std::size_t finishedMigrationsKept = 16;

// Drops from `document`, whose catalogRevision is the one it is about to be committed with and
// which replaces `previous`:
// - receipts more than receiptWindow revisions behind it, except the completion receipt of a
//   completed migration that stays;
// - completed migrations whose completion receipt goes (the two go together), and cancelled
//   ones, when they are not among the finishedMigrationsKept most recently finished.
// The most recently finished are first those the commit writes (new, or changed since
// `previous`), which always stay: a commit never drops what it writes, whatever the clock
// said when it was dated; then the others by the date of their last change, the later in the
// list when equal. A commit writes its own receipts at its own revision, inside the window.
// An active migration always stays, and everything kept keeps its order. A document that
// breaks the agreement of migrations and receipts is left for validation to refuse.
void prune(WorkspaceCatalogDocument& document, const WorkspaceCatalogDocument& previous);

} // namespace WorkspaceCatalogRetention

} // namespace sorvan
