#pragma once

#include "foundation/Task.h"
#include "model/WorkspaceLayout.h"
#include "scenes/coordinator/WorkspaceCloseWindowBehavior.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace sorvan {

// What a live session's owner may decide or be told; each is unset until the owner sets it.
struct WorkspaceSessionOwnerHooks {
    // Awaited once a window joined its pane and the Scene's layout was kept.
    std::function<Task<void>(QUuid pane, WorkspaceWindow window, WorkspaceLayout layout)> onAttach;
    // The close sheet's answer, for an owner that closes the Scene itself.
    std::function<void(WorkspaceCloseWindowBehavior)> onRequestClose;
    // Why an application's windows may not join the Scene; none when they may.
    std::function<std::optional<QString>(const WorkspaceApplication&)> memberAdmissionReason;
};

} // namespace sorvan
