#pragma once

#include "foundation/Hash.h"
#include "model/LiveProcessIdentity.h"

#include <QString>

#include <cstdint>
#include <set>
#include <unordered_set>

namespace sorvan {

using LiveProcessIdentitySet = std::unordered_set<LiveProcessIdentity, Hash>;

// How far a read can be trusted to list every window. Only verified proves that a window
// missing from the read is gone; partial and unknown prove nothing about missing windows.
enum class WindowEnumerationCompleteness {
    verified,
    partial,
    unknown,
};

// What one read covered: how complete it is, the process instances whose windows it claims to
// list, the Spaces it covered and a user text on it.
struct WindowEnumerationCoverage {
    WindowEnumerationCompleteness completeness = WindowEnumerationCompleteness::unknown;
    LiveProcessIdentitySet processes;
    std::set<std::uint64_t> spaceIDs;
    QString reason;

    // The coverage of a read that came without one: unknown, nothing covered. Built at its
    // first use and kept for the rest of the run, so its reason keeps the language in effect
    // then.
    static const WindowEnumerationCoverage& unknownDefault();

    friend bool operator==(const WindowEnumerationCoverage& a, const WindowEnumerationCoverage& b)
    {
        return a.completeness == b.completeness && a.processes == b.processes && a.spaceIDs == b.spaceIDs
            && canonicallyEqual(a.reason, b.reason);
    }
};

} // namespace sorvan
