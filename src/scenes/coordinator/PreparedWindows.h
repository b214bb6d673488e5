#pragma once

#include "system/windows/records/WorkspaceWindow.h"

#include <QString>

#include <optional>
#include <vector>

namespace sorvan {

// What the preparation of one application found of its windows. Absent windows mean the
// list is not confirmed (the windows were not read with certainty); an empty list means it is
// confirmed that the application has no usable window. Callers keep the two apart.
struct PreparedWindows {
    std::optional<std::vector<WorkspaceWindow>> windows;  // the candidates, in order
    bool reopened = false;                                // the application was launched for them
    std::optional<QString> unavailableReason;             // why the list is not confirmed
    bool reopenRequired = false;                          // a read asked for the application to be reopened
    bool windowLate = false;  // the application was opened, but no usable window came within the bound
    bool accessibilityNotAllowed = false;  // the windows could not be read without the permission
};

} // namespace sorvan
