/*
 * Supplies a checkpoint that lets a window change go ahead.
 */
#include "system/windows/WorkspaceCheckpoint.h"

namespace sorvan {

namespace {

Task<void> passes()
{
    co_return;
}

} // namespace

WorkspaceCheckpoint emptyCheckpoint()
{
    return passes;
}

} // namespace sorvan
