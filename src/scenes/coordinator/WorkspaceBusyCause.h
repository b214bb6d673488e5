#pragma once

namespace sorvan {

// What keeps a Scene busy: an apply of it, a migration of its windows, or the update of its
// saved location after its desktop was deleted.
enum class WorkspaceBusyCause { applying, migrating, relocating };

} // namespace sorvan
