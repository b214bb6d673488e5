#include "catalog/WindowCatalogTables.h"

#include <unordered_set>

namespace sorvan {

void WindowCatalogTables::reconcile(const LiveProcessIdentitySet& runningProcesses, std::uint64_t generation)
{
    // A newer refresh has started: its own reconcile judges with fresher facts.
    if (generation != latestGeneration_)
        return;
    std::unordered_map<LiveProcessIdentity, std::vector<LiveWindowID>, Hash> windowsByProcess;
    for (const auto& [id, window] : windowsByID_)
        windowsByProcess[window.process].push_back(id);
    // A running process whose launch date is unknown may be any catalogued process with its
    // number, whatever its bundle identifier.
    std::unordered_set<std::int32_t> undatedProcessIdentifiers;
    for (const LiveProcessIdentity& running : runningProcesses) {
        if (!running.launchDate)
            undatedProcessIdentifiers.insert(running.processIdentifier);
    }
    for (const auto& [process, ids] : windowsByProcess) {
        if (!process.launchDate || runningProcesses.contains(process)
            || undatedProcessIdentifiers.contains(process.processIdentifier))
            continue;
        for (const LiveWindowID& id : ids)
            removeWindow(id);
        const WindowCatalogSourceID source = WindowCatalogSourceID::application(process);
        sourceStates_.erase(source);
        sourceCoverage_.erase(source);
    }
}

} // namespace sorvan
