/*
 * Lists the running applications by hopping to the main actor, where the system's records are
 * turned into plain snapshots before anything is handed back. The caller therefore never holds a
 * system record, only copied values.
 */
#include "catalog/sources/SystemRunningApplicationSnapshotProvider.h"

#include <stdexcept>
#include <utility>

namespace sorvan {

namespace {

std::vector<RunningApplicationSnapshot> snapshotsOf(const std::vector<platform::RunningApplication>& applications)
{
    std::vector<RunningApplicationSnapshot> snapshots;
    snapshots.reserve(applications.size());
    for (const platform::RunningApplication& application : applications) {
        // The identifier is required in a snapshot and also stands in for a missing name, so a
        // record without one is skipped. The result can be shorter than the input, in the same
        // order.
        if (!application.bundleIdentifier)
            continue;
        // The values are positional and must follow the member order of
        // RunningApplicationSnapshot.
        snapshots.push_back(
            {*application.bundleIdentifier, application.localizedName.value_or(*application.bundleIdentifier),
             application.processIdentifier,
             application.activationPolicy == platform::ApplicationActivationPolicy::regular, application.launchDate});
    }
    return snapshots;
}

} // namespace

SystemRunningApplicationSnapshotProvider::SystemRunningApplicationSnapshotProvider(
    std::shared_ptr<platform::SystemWorkspace> workspace, MainExecutor mainActor)
    : workspace_(std::move(workspace))
    , mainActor_(std::move(mainActor))
{
    // Refused here, because snapshots() uses the pointer without a test.
    if (!workspace_)
        throw std::invalid_argument("SystemRunningApplicationSnapshotProvider needs the system workspace");
}

Task<std::vector<RunningApplicationSnapshot>> SystemRunningApplicationSnapshotProvider::snapshots()
{
    // The workspace is copied in, so the read does not depend on the provider outliving the hop.
    auto read = [workspace = workspace_] { return snapshotsOf(workspace->runningApplications()); };
    co_return co_await mainActor_.run(std::move(read));
}

} // namespace sorvan
