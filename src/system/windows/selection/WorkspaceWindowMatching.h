#pragma once

#include "foundation/Hash.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <optional>
#include <unordered_set>
#include <vector>

namespace sorvan {

using WorkspaceWindowIDSet = std::unordered_set<WorkspaceWindowID, Hash>;

// The windows whose identity hints name the given title and document, in list order. A
// document URL narrows to its windows first, and the title picks one of them only when it
// names exactly one; without a document the title alone decides, and without either nothing
// matches. Texts compare canonically; document URLs in their comparison form.
std::vector<WorkspaceWindow> matchingWindows(const std::optional<QString>& title,
                                             const std::optional<QString>& documentURL,
                                             const std::vector<WorkspaceWindow>& windows);

// The windows a just-launched application offers for a pane, in list order: those not already
// attached (`excluding`), preferring the ones that did not exist before the launch.
std::vector<WorkspaceWindow> launchedWindowCandidates(const std::vector<WorkspaceWindow>& windows,
                                                      const WorkspaceWindowIDSet& excluding,
                                                      const WorkspaceWindowIDSet& preferringAbsentFrom);

} // namespace sorvan
