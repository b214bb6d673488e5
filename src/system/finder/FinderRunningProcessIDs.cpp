/*
 * Lists the processes running under the file manager's bundle identifier and checks that a
 * window's process is still the sole one.
 */
#include "system/finder/FinderRunningProcessIDs.h"

#include "platform/FinderScripting.h"
#include "system/finder/FinderWindowControlFailure.h"

#include <algorithm>

namespace sorvan {

std::vector<std::int32_t> finderRunningProcessIDs(const platform::SystemWorkspace& workspace)
{
    std::vector<std::int32_t> ids;
    for (const platform::RunningApplication& application :
         workspace.runningApplications(platform::FinderScripting::bundleIdentifier))
        ids.push_back(application.processIdentifier);
    // Sorting makes the list independent of the order in which the workspace reports the
    // processes.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void checkFinderProcess(const platform::SystemWorkspace& workspace, const FinderWindowPreviewIdentity& identity,
                        FinderWindowControlOperation operation)
{
    std::vector<std::int32_t> ids = finderRunningProcessIDs(workspace);
    // A second process fails the check even when the expected one still runs: for 412, the list
    // {412, 900} throws and carries both ids.
    if (ids.size() == 1 && ids.front() == identity.finderPID)
        return;
    throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                     FinderWindowControlFailureCause::FinderProcessChanged{identity.finderPID, std::move(ids)});
}

} // namespace sorvan
