#pragma once

#include "foundation/Unicode.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace sorvan {

// One running application as the system listed it, copied into a plain value that any task
// may use.
struct RunningApplicationSnapshot {
    QString bundleIdentifier;
    QString localizedName; // the bundle identifier when the system gives no name
    std::int32_t processIdentifier = 0;
    // False for accessory and background-only applications.
    bool hasRegularActivationPolicy = false;
    std::optional<QDateTime> launchDate;

    friend bool operator==(const RunningApplicationSnapshot& a, const RunningApplicationSnapshot& b)
    {
        return canonicallyEqual(a.bundleIdentifier, b.bundleIdentifier)
            && canonicallyEqual(a.localizedName, b.localizedName) && a.processIdentifier == b.processIdentifier
            && a.hasRegularActivationPolicy == b.hasRegularActivationPolicy && a.launchDate == b.launchDate;
    }
};

} // namespace sorvan
