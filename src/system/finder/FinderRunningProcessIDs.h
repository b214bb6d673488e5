#pragma once

#include "model/FinderWindowPreviewIdentity.h"
#include "platform/SystemWorkspace.h"
#include "system/finder/FinderWindowControlOperation.h"

#include <cstdint>
#include <vector>

namespace sorvan {

// The ids of the running file-manager processes, ascending.
std::vector<std::int32_t> finderRunningProcessIDs(const platform::SystemWorkspace& workspace);

// Before and after every action on a file-manager window: the file manager must still be the
// one process the window was found in. Throws FinderWindowControlFailure (finderProcessChanged,
// with the ids found: none when it does not run, several when more than one runs).
void checkFinderProcess(const platform::SystemWorkspace& workspace, const FinderWindowPreviewIdentity& identity,
                        FinderWindowControlOperation operation);

} // namespace sorvan
