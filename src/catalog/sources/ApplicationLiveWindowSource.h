#pragma once

#include "catalog/LiveWindowObservation.h"
#include "catalog/sources/ApplicationLiveWindowSourcing.h"
#include "catalog/sources/RunningApplicationSnapshotProviding.h"
#include "foundation/Clock.h"
#include "foundation/Hash.h"
#include "system/finder/WindowServerInventoryProviding.h"
#include "system/windows/WorkspaceWindowAccessing.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace sorvan {

// The windows of other applications, read through the window-control actor one application
// process after another, each checked against the process instance it meant to read and
// completed from the window server's list. Only ordinary applications are read: a regular
// activation policy, not the file manager, not Sorvan itself. When the accessibility read of an
// application fails, its windows in the window server's list still give a result, marked as
// unverified. No read claims to have seen every desktop: every coverage is partial.
//
// A value without state of its own: a read copies what it uses, so it does not depend on the
// source outliving it, and concurrent reads do not interfere.
class ApplicationLiveWindowSource final : public ApplicationLiveWindowSourcing {
public:
    struct Environment {
        std::shared_ptr<WorkspaceWindowAccessing> access;
        std::shared_ptr<RunningApplicationSnapshotProviding> applications;
        std::shared_ptr<WindowServerInventoryProviding> inventoryProvider;
        std::int32_t selfPID = 0;
        std::unordered_set<QString, Hash> selfBundleIDs;
        // Dates the reads and the windows.
        std::shared_ptr<const Clock> clock;
    };

    explicit ApplicationLiveWindowSource(Environment environment);

    // Chooses the applications in order of bundle identifier, then process id; reads the
    // window server's list once for all of them; then reads each, and awaits onResult with its
    // result before the next one starts. Every chosen application gets exactly one result.
    Task<ApplicationLiveWindowRead> loadObservations(std::optional<LiveProcessIdentitySet> processes,
                                                     ResultCallback onResult) override;

    // One window the accessibility interface listed for the process: current, under its
    // accessibility identity, with its window-server identity when its exact number is known.
    static LiveWindowObservation accessibilityObservation(const WorkspaceWindow& window,
                                                          const LiveProcessIdentity& process,
                                                          const QString& applicationName,
                                                          const WindowServerInventoryResult& inventory,
                                                          const Clock& clock);
    // The process's windows in the window server's list that have bounds, in the list's
    // order; none when the list is unavailable.
    static std::vector<LiveWindowObservation> windowServerCandidates(const LiveProcessIdentity& process,
                                                                     const QString& applicationName,
                                                                     const WindowServerInventoryResult& inventory,
                                                                     const Clock& clock);
    // One window of the list, known only from there: unavailable, without capabilities.
    // None unless the process owns it and it has bounds.
    static std::optional<LiveWindowObservation> windowServerObservation(const WindowServerWindow& window,
                                                                        const LiveProcessIdentity& process,
                                                                        const QString& applicationName,
                                                                        const Clock& clock);

private:
    Environment environment_;
};

} // namespace sorvan
