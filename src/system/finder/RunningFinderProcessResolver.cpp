/*
 * Finds the one running process that has the configured bundle identifier. resolve() sends the
 * lookup to the main actor, where the application list is read and its size decides the result:
 * none and several are both unavailable, each with its own cause. No process is picked from
 * several.
 */
#include "system/finder/RunningFinderProcessResolver.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sorvan {

namespace {

FinderProcessResolutionResult resolveAmong(const QString& bundleIdentifier,
                                           const std::vector<platform::RunningApplication>& applications)
{
    std::vector<std::int32_t> ids;
    for (const platform::RunningApplication& application : applications)
        ids.push_back(application.processIdentifier);
    // Sorting makes the ambiguous result independent of the order in which applications are
    // listed: 812 and 345 are reported as 345, 812.
    std::sort(ids.begin(), ids.end());
    if (ids.empty())
        return FinderProcessResolutionResult::unavailable(WindowServerInventoryFailure::FinderProcessNotFound{bundleIdentifier});
    if (ids.size() == 1)
        return FinderProcessResolutionResult::available(ids.front());
    // At least two ids remain here, and the whole list moves into the failure.
    return FinderProcessResolutionResult::unavailable(WindowServerInventoryFailure::FinderProcessAmbiguous{std::move(ids)});
}

} // namespace

RunningFinderProcessResolver::RunningFinderProcessResolver(QString finderBundleIdentifier,
                                                           std::shared_ptr<platform::SystemWorkspace> workspace,
                                                           MainExecutor mainActor)
    : finderBundleIdentifier_(std::move(finderBundleIdentifier))
    , workspace_(std::move(workspace))
    , mainActor_(std::move(mainActor))
{
}

Task<FinderProcessResolutionResult> RunningFinderProcessResolver::resolve()
{
    // Copies, so that the read does not depend on the resolver outliving the hop.
    auto read = [workspace = workspace_, bundleIdentifier = finderBundleIdentifier_] {
        return resolveAmong(bundleIdentifier, workspace->runningApplications(bundleIdentifier));
    };
    // The lambda owns the workspace pointer and the identifier, and the decision is made on the
    // main actor together with the read.
    co_return co_await mainActor_.run(std::move(read));
}

} // namespace sorvan
