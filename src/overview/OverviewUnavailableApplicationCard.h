#pragma once

#include "model/LiveProcessIdentity.h"

#include <QString>

namespace sorvan {

// A running application whose windows failed to be read, shown in place of its window
// cards. Identified by `process` (bundle identifier, pid and launch date together), so a
// relaunched application is another card.
struct OverviewUnavailableApplicationCard {
    LiveProcessIdentity process;
    QString applicationName;
    bool requiresAccessibilityPermission = false;
    QString diagnosticDescription; // display text of the source failure

    friend bool operator==(const OverviewUnavailableApplicationCard&, const OverviewUnavailableApplicationCard&) = default;
};

} // namespace sorvan
