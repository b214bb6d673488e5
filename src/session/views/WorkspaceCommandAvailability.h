#pragma once

#include "foundation/Message.h"

#include <optional>

namespace sorvan {

// What the Scene panel's commands can do while the session is busy, and why one cannot.
// A launch waits for a window that may never come: closing or minimising the Scene ends it,
// as "取消当前操作" does. The other operations end on their own within moments.
struct WorkspaceCommandAvailability {
    // What the session is doing.
    enum class Activity { idle, launching, arranging };

    bool close = true;     // the close button and "关闭 Scene…"
    bool minimize = true;  // the minimise button
    bool change = true;    // zoom, add, the pane menus and "重新贴合"
    bool cancel = false;   // "取消当前操作"
    // Why what is disabled cannot act now; none when everything but cancel can.
    std::optional<L10n::Message> busyReason;
    // Why "取消当前操作" cannot act now.
    std::optional<L10n::Message> cancelReason;

    // `cancellable`: a launch, a drag or a snapshot drag runs, which cancelling ends.
    static WorkspaceCommandAvailability of(Activity activity, bool cancellable);

    friend bool operator==(const WorkspaceCommandAvailability&, const WorkspaceCommandAvailability&) = default;
};

} // namespace sorvan
