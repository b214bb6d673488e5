// Member windows that went away while the Scene lived: closed by their application, or with
// their process. The tick looks now and then, with one read of the window server's list; only
// a window that list misses is read in full, and a window found gone frees its pane.

#include "session/views/WorkspaceSessionController.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/MouseState.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace sorvan {

namespace {

// How often, in seconds of uptime, the tick looks whether the member windows still exist.
constexpr double memberCheckSpacing = 1.0;

} // namespace

void WorkspaceSessionController::watchMembers()
{
    if (attachments.empty() || !windowAccess_ || memberCheckTask || busy || dragStart || snapshotDrag)
        return;
    // A held button may be a drag about to start, whose reads share the window actor.
    if (services_.mouseState && services_.mouseState->pressedMouseButtons() != 0)
        return;
    const double now = services_.clock->uptime();
    if (lastMemberCheck && !(now - *lastMemberCheck >= memberCheckSpacing))
        return;
    lastMemberCheck = now;
    memberCheckTask =
        spawn(services_.main.executor(), WorkspaceSessionTasks::keepingAlive(shared_from_this(), checkMembers()));
}

Task<void> WorkspaceSessionController::checkMembers()
{
    std::vector<WorkspaceWindowID> members;
    for (const auto& [pane, window] : attachments)
        members.push_back(window.id);
    // A window the window server lists as its process's exists. Of the others, a window is
    // gone when its process is, or when a read of it fails and the failure proves it gone; a
    // read that fails otherwise (a busy application) proves nothing.
    auto read = [members](WorkspaceWindowAccess& actor) {
        std::vector<WorkspaceWindowID> gone;
        for (const WorkspaceWindowID& id : actor.unlistedWindows(members)) {
            bool missing = actor.isProcessGone(id);
            if (!missing) {
                try {
                    actor.inspect(id);
                } catch (...) {
                    missing = actor.confirmDisappearance(id, std::current_exception()) == nullptr;
                }
            }
            if (missing)
                gone.push_back(id);
        }
        return gone;
    };
    std::vector<WorkspaceWindowID> gone;
    try {
        gone = co_await windowAccess_->isolated(std::move(read));
    } catch (...) {
        // Looked at again on a later tick.
    }
    memberCheckTask.reset();
    // An operation that began meanwhile sees the same windows; the next check frees them.
    if (gone.empty() || busy)
        co_return;
    QStringList names;
    for (const WorkspaceWindowID& id : gone) {
        const auto member = std::ranges::find_if(attachments, [&](const auto& entry) { return entry.second.id == id; });
        if (member == attachments.end())
            continue;
        const QUuid pane = member->first;
        logInfo(lcWorkspaceSession(), "member gone pane=%1 app=%2 pid=%3 window=%4", pane.toString(QUuid::WithoutBraces),
                id.application.rawValue, id.pid, id.windowID);
        names.append(id.application.title);
        forgetMember(pane);
    }
    if (names.isEmpty())
        co_return;
    if (selected && !attachments.contains(*selected))
        selected.reset();
    setStatus(L10n::text(L10n::message(names.join(QStringLiteral(", ")), " 的窗口已关闭，它的分区已空出，可放入其他窗口。")),
              false);
    updateSurface();
}

void WorkspaceSessionController::forgetMember(const QUuid& pane)
{
    attachments.erase(pane);
    actualBounds.erase(pane);
    minimizedByGroup.erase(pane);
    suspended.erase(pane);
}

} // namespace sorvan
