#pragma once

#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <cstdint>

namespace sorvan {

// A retained token whose window is confirmed gone: its accessibility reference became invalid
// and the window server has no record of its window number.
struct WorkspaceWindowDisappearance {
    WorkspaceWindowID id;
    std::uint32_t windowServerID = 0;  // the number that was checked
    WorkspaceControlError originalError;  // the read that found the reference invalid
    QString verification;  // how the disappearance was confirmed, for logs and the catalog

    friend bool operator==(const WorkspaceWindowDisappearance&, const WorkspaceWindowDisappearance&) = default;
};

} // namespace sorvan
