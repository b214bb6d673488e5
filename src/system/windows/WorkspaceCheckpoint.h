#pragma once

#include "foundation/Task.h"

#include <functional>

namespace sorvan {

// The caller's chance to stop a window change: run on the main actor immediately before each
// change, it throws when the caller wants to stop, and its error reaches the caller unchanged.
using WorkspaceCheckpoint = std::function<Task<void>()>;

// A checkpoint that returns at once.
WorkspaceCheckpoint emptyCheckpoint();

} // namespace sorvan
