#pragma once

#include "catalog/LiveWindowObservation.h"
#include "catalog/LiveWindowSourceFailure.h"
#include "catalog/LiveWindowSourceIdentity.h"
#include "catalog/WindowEnumerationCoverage.h"
#include "foundation/Hash.h"
#include "system/windows/records/WorkspaceWindowDisappearance.h"

#include <QDateTime>
#include <QUuid>

#include <unordered_set>
#include <vector>

namespace sorvan {

using LiveWindowSourceIdentitySet = std::unordered_set<LiveWindowSourceIdentity, Hash>;

// One complete read of one source. The catalog takes in the observations, the coverage, the
// identities the source confirmed invalid and the windows the window-access layer confirmed
// gone; it records the failures as the source's state.
struct WindowEnumerationSnapshot {
    std::vector<LiveWindowObservation> observations; // in the order the source produced them
    WindowEnumerationCoverage coverage;
    QUuid batchID; // new for each read
    QDateTime observedAt;
    // Identities the source has confirmed no longer name a window.
    LiveWindowSourceIdentitySet confirmedInvalidIdentities;
    // Problems met during a read that still produced a result.
    std::vector<LiveWindowSourceFailure> failures;
    std::vector<WorkspaceWindowDisappearance> confirmedDisappearances;

    friend bool operator==(const WindowEnumerationSnapshot&, const WindowEnumerationSnapshot&) = default;
};

} // namespace sorvan
