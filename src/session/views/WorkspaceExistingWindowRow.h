#pragma once

#include "foundation/Message.h"
#include "session/views/WorkspaceApplicationPicking.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"

#include <QString>

#include <optional>
#include <vector>

namespace sorvan {

// One row of the picker's window list: a window of a running application, or a status row
// of the application (reading, read failure, no window) without one.
struct WorkspaceExistingWindowRow {
    WorkspaceApplication application;
    std::optional<WorkspaceWindow> window;
    L10n::Message detail;
};

// What one application's window read gave: its eligible windows, or the failure's description.
struct WorkspaceApplicationWindowRead {
    std::vector<WorkspaceWindow> windows;
    std::optional<QString> failure;
};

// Whether the picker may hand the window to the session: free, admitted and not in the Scene.
bool isChoosable(const WorkspaceWindow& window, const WorkspaceWindowIDSet& occupied,
                 const WorkspaceAdmissionRule& admission);

// The status row shown while an application's windows are read.
WorkspaceExistingWindowRow readingRow(const WorkspaceApplication& application);

// The rows of one application after its read, each saying why its window can or cannot join.
std::vector<WorkspaceExistingWindowRow> existingWindowRows(const WorkspaceApplication& application,
                                                           const WorkspaceApplicationWindowRead& read,
                                                           const WorkspaceWindowIDSet& occupied,
                                                           const WorkspaceAdmissionRule& admission);

} // namespace sorvan
