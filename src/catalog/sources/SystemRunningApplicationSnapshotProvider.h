#pragma once

#include "catalog/sources/RunningApplicationSnapshotProviding.h"
#include "foundation/MainExecutor.h"
#include "platform/SystemWorkspace.h"

#include <memory>

namespace sorvan {

// The system's list of running applications, read on the main actor, where the system's
// application records may be read. Every application with a bundle identifier is listed, in
// the system's order: Sorvan itself, the file manager, accessory and background applications
// too; choosing among them is the caller's business.
class SystemRunningApplicationSnapshotProvider final : public RunningApplicationSnapshotProviding {
public:
    SystemRunningApplicationSnapshotProvider(std::shared_ptr<platform::SystemWorkspace> workspace,
                                             MainExecutor mainActor);

    // Callable from any task; the caller resumes on its own executor.
    Task<std::vector<RunningApplicationSnapshot>> snapshots() override;

private:
    std::shared_ptr<platform::SystemWorkspace> workspace_;
    MainExecutor mainActor_;
};

} // namespace sorvan
