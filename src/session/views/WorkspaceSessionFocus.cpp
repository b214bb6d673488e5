#include "session/views/WorkspaceSessionController.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/ArgumentText.h"
#include "platform/SystemWorkspace.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSessionTickFlow.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <algorithm>

namespace sorvan {

namespace {

std::optional<platform::RunningApplication> frontmostApplication(const WorkspaceSessionServices& services)
{
    if (!services.workspace)
        return std::nullopt;
    return services.workspace->frontmostApplication();
}

// The focus read's answer, if it still concerns the frontmost application.
void applyFocusedWindow(WorkspaceSessionController& session, std::int32_t pid,
                        const std::optional<WorkspaceWindowID>& focused)
{
    // The world may have moved on while the window was read.
    const std::optional<platform::RunningApplication> frontmost = frontmostApplication(session.services());
    if (!frontmost || frontmost->processIdentifier != pid || session.drags().dragStart() || session.operation().busy())
        return;
    std::optional<QUuid> pane;
    if (focused)
        pane = session.members().paneOf(*focused);
    if (session.panel())
        session.panel()->setLevel(pane ? 1 : 0);
    if (pane && session.selected() != pane) {
        session.selected() = pane;
        session.updateSurface();
    }
    session.focusReads().succeeded();
}

// Which of the Scene's windows the process focuses: its pane selected and the panel above
// the other windows, or the panel at their level when none. Each different failure is
// logged once.
Task<void> readFocus(WorkspaceSessionController& session, std::int32_t pid)
{
    std::optional<WorkspaceWindowID> focused;
    std::exception_ptr failure;
    try {
        auto read = [pid](WorkspaceWindowAccess& access) { return access.focusedWindow(pid); };
        focused = co_await session.windowAccess()->isolated(std::move(read));
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        session.focusReads().forgetChange();
        // Only logged: the log form keeps the window's token.
        const QString text = WorkspaceSessionErrorText::logged(failure);
        if (session.focusReads().noteFailure(text))
            sorvan::logError(lcWorkspaceSession(), "focus: %1", text);
    } else {
        applyFocusedWindow(session, pid, focused);
    }
    session.focusReads().ended();
}

// The presentation after a bring-to-front: the attached windows raised, then the panel
// ordered front and the layout logged. A cancelled presentation stops between windows and
// does neither.
Task<void> runPresentation(WorkspaceSessionController& session)
{
    const bool finished = co_await WorkspaceSessionPresentation::raiseMembers(
        session.layout(), session.members(), session.windowAccess(), session.panels(),
        session.presentation().raisedLast());
    if (!finished)
        co_return;
    session.presentation().setRaisedLast(std::nullopt);
    // A close that began meanwhile decides where the panel goes.
    if (session.panel() && !session.operation().closing())
        session.panel()->orderFront();
    session.logLayout(QStringLiteral("presented"));
}

} // namespace

namespace WorkspaceSessionTickFlow {

void updateFocusLevel(WorkspaceSessionController& session)
{
    const WorkspaceSessionServices& services = session.services();
    WorkspaceSessionPacedRead& reads = session.focusReads();
    // Whatever holds the level back now may have set it: the next chance reads afresh.
    if (!session.panel() || !session.panel()->isVisible() || session.panel()->isMiniaturized()) {
        reads.forgetChange();
        return;
    }
    if (session.drags().dragStart() || session.drags().preview() || session.operation().busy()) {
        reads.forgetChange();
        return;
    }
    // A presentation being torn down for a layout, close or snapshot step holds the level.
    if (session.presentation().isEnding()) {
        reads.forgetChange();
        return;
    }
    if (reads.task())
        return;
    // Neither the frontmost application nor its focused window can have changed while the
    // window server did not; an activation forgets the last read and reads at once anyway.
    if (!reads.claim(services.clock->uptime(), [&services] { return windowServerChangeCount(services); }))
        return;

    const std::optional<platform::RunningApplication> frontmost = frontmostApplication(services);
    if (!frontmost)
        return;
    if (services.ownProcessIdentifier != 0 && frontmost->processIdentifier == services.ownProcessIdentifier) {
        session.panel()->setLevel(session.picker() && session.picker()->isVisible() ? 0 : 1);
        return;
    }
    const std::int32_t pid = frontmost->processIdentifier;
    const bool holdsAWindowOfIt = std::ranges::any_of(
        session.members().attachments(), [pid](const auto& entry) { return entry.second.id.pid == pid; });
    if (!holdsAWindowOfIt || !session.windowAccess()) {
        session.panel()->setLevel(0);
        return;
    }
    reads.run(spawn(services.main.executor(),
                    WorkspaceSessionTasks::keepingAlive(session.shared_from_this(), readFocus(session, pid))));
}

} // namespace WorkspaceSessionTickFlow

void WorkspaceSessionController::bringToFront()
{
    if (operation_.closing() || drags_.snapshotDrag() || !panels_.panel() || panels_.panel()->isMiniaturized())
        return;
    if (panels_.backdrop())
        panels_.backdrop()->orderFront();
    panels_.panel()->setLevel(1);
    panels_.panel()->orderFront();
    if (!operation_.busy()) {
        presentation_.start([this] {
            return spawn(services_.main.executor(),
                         WorkspaceSessionTasks::keepingAlive(shared_from_this(), runPresentation(*this)));
        });
    }
}

} // namespace sorvan
