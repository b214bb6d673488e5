#pragma once

namespace sorvan {

// Whether closing a live Scene session also closes the windows it holds. Declared beside the
// coordinator; the session takes it, the coordinator's own operations do not.
enum class WorkspaceCloseWindowBehavior { keepOpen, close };

} // namespace sorvan
