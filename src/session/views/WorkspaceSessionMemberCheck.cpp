// Member windows that went away while the Scene lived: closed by their application, or with
// their process. The tick looks now and then, with one read of the window server's list; only
// a window that list misses is read in full, and a window found gone frees its pane.

#include "session/views/WorkspaceSessionController.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/PluralRules.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "platform/MouseState.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSessionTickFlow.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace sorvan {

namespace {

// The pane holds no window any more; it stays in the layout.
void forgetMember(WorkspaceSessionController& session, const QUuid& pane)
{
    session.members().release(pane);
}

// Frees the pane of each member window found gone, as its application closed it or
// quit: the pane stays in the layout, empty, and the status line says so.
Task<void> checkMembers(WorkspaceSessionController& session)
{
    // In pane order: the message names the applications as the Scene shows them.
    std::vector<std::pair<WorkspaceWindowID, std::optional<std::uint32_t>>> members;
    for (const QUuid& pane : session.layout().root ? session.layout().root->paneIDs() : std::vector<QUuid>{}) {
        if (const auto attached = session.members().attachments().find(pane);
            attached != session.members().attachments().end())
            members.emplace_back(attached->second.id, attached->second.exactWindowID);
    }
    // A window the window server lists as its process's exists: one read of the list for all.
    // Of the others, a window is gone when its process is, or when a read of it fails and
    // neither its application nor the window server lists it any more; a read that fails while
    // the window is still listed (a busy application) proves nothing.
    auto read = [members](WorkspaceWindowAccess& actor) {
        std::vector<WorkspaceWindowID> ids;
        for (const auto& member : members)
            ids.push_back(member.first);
        const std::vector<WorkspaceWindowID> unlisted = actor.unlistedWindows(ids);
        std::vector<WorkspaceWindowID> gone;
        for (const auto& [id, number] : members) {
            if (std::ranges::find(unlisted, id) == unlisted.end())
                continue;
            bool missing = actor.isProcessGone(id);
            if (!missing) {
                try {
                    actor.inspect(id);
                } catch (...) {
                    missing = actor.isWindowGone(id, number, std::current_exception());
                }
            }
            if (missing)
                gone.push_back(id);
        }
        return gone;
    };
    std::vector<WorkspaceWindowID> gone;
    try {
        gone = co_await session.windowAccess()->isolated(std::move(read));
    } catch (...) {
        // Looked at again on a later tick.
        session.memberChecks().forgetChange();
    }
    session.memberChecks().ended();
    // An operation that began meanwhile sees the same windows; the next check frees them.
    if (session.operation().busy() && !gone.empty())
        session.memberChecks().forgetChange();
    if (gone.empty() || session.operation().busy())
        co_return;
    QStringList names;
    qint64 windows = 0;
    for (const WorkspaceWindowID& id : gone) {
        const std::optional<QUuid> member = session.members().paneOf(id);
        if (!member)
            continue;
        const QUuid pane = *member;
        logInfo(lcWorkspaceSession(), "member gone pane=%1 app=%2 pid=%3 window=%4", pane.toString(QUuid::WithoutBraces),
                id.application.rawValue, id.pid, id.windowID);
        if (!names.contains(id.application.title))
            names.append(id.application.title);
        ++windows;
        forgetMember(session, pane);
    }
    if (windows == 0)
        co_return;
    if (session.selected() && !session.members().holds(*session.selected()))
        session.selected().reset();
    const QString applications = L10n::separatedList(names, Localization::shared().resolved());
    const L10n::Message message =
        windows == 1 ? L10n::message(applications, " 的窗口已关闭，它的分区已空出，可放入其他窗口。")
                     : L10n::counted(L10n::message(applications, " 的 ", windows, " 个窗口已关闭，它们的分区已空出，可放入其他窗口。"), 1);
    session.setStatus(L10n::text(message), false);
    session.updateSurface();
}

} // namespace

namespace WorkspaceSessionTickFlow {

void watchMembers(WorkspaceSessionController& session)
{
    const WorkspaceSessionServices& services = session.services();
    WorkspaceSessionPacedRead& checks = session.memberChecks();
    if (session.members().empty() || !session.windowAccess() || checks.task() || session.operation().busy()
        || session.drags().dragStart() || session.drags().snapshotDrag())
        return;
    // A held button may be a drag about to start, whose reads share the window actor.
    if (services.mouseState && services.mouseState->pressedMouseButtons() != 0)
        return;
    // A window closed or its process gone changes the window server: while it stands still,
    // the members found last time are all still there.
    if (!checks.claim(services.clock->uptime(), [&services] { return windowServerChangeCount(services); }))
        return;
    checks.run(spawn(services.main.executor(),
                     WorkspaceSessionTasks::keepingAlive(session.shared_from_this(), checkMembers(session))));
}

} // namespace WorkspaceSessionTickFlow

} // namespace sorvan
