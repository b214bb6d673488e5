#pragma once

#include "foundation/Geometry.h"
#include "foundation/Hash.h"
#include "session/applications/WorkspaceApplicationChoice.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

namespace sorvan {

class WorkspaceWindowAccess;

// The application picker as the live session uses it: a window that offers the open windows
// and the launchable applications for one pane. The session makes a new one for each request,
// sets both callbacks, presents it and closes it when it is no longer wanted. Main actor only.
class WorkspaceApplicationPicking {
public:
    virtual ~WorkspaceApplicationPicking() = default;

    // Each called at most once, before the picker closes; the callbacks never replace the
    // session's picker while they run.
    std::function<void(const WorkspaceWindow& window)> onChooseWindow;
    std::function<void(const WorkspaceApplicationChoice& choice)> onLaunch;

    // Shows the picker centred on `around` (screen points, origin at the bottom left) and
    // makes it the key window.
    virtual void present(const WorkspaceRect& around) = 0;
    virtual void close() = 0;
    virtual bool isVisible() const = 0;
};

using WorkspaceWindowIDSet = std::unordered_set<WorkspaceWindowID, Hash>;
// An application's admission to a pane: a reason refuses it, none admits it.
using WorkspaceAdmissionRule = std::function<std::optional<QString>(const WorkspaceApplication& application)>;

// Makes a picker over window control that shows `occupied` as unavailable and applies the
// admission rule to every application it offers.
using WorkspaceApplicationPickerFactory = std::function<std::unique_ptr<WorkspaceApplicationPicking>(
    std::shared_ptr<WorkspaceWindowAccess> access, WorkspaceWindowIDSet occupied, WorkspaceAdmissionRule admission)>;

} // namespace sorvan
