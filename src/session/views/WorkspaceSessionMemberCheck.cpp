// Member windows that went away while the Scene lived: closed by their application, or with
// their process, or moved out of their panes (another Scene took them, a person dragged them
// off). The tick looks now and then, with one read of the window server's list; only a window
// that list misses is read in full, and a window found gone frees its pane. The same look
// brings the group back when a window the group minimised came back alone (its Dock entry).

#include "session/views/WorkspaceSessionController.h"

#include "foundation/Hash.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/PluralRules.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceFrameMatching.h"
#include "platform/MouseState.h"
#include "platform/WindowList.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionDesktop.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSessionTickFlow.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <QStringList>

#include <cmath>
#include <map>
#include <unordered_map>

#include <utility>
#include <vector>

namespace sorvan {

namespace {

// The pane holds no window any more; it stays in the layout.
void forgetMember(WorkspaceSessionController& session, const QUuid& pane)
{
    session.members().release(pane);
}

using ListedFrames = std::unordered_map<WorkspaceWindowID, WorkspaceRect, Hash>;

// What one look at the member windows found.
struct MemberLook {
    std::vector<WorkspaceWindowID> gone;
    // Where the window server shows each listed member now (its coordinates).
    ListedFrames listedFrames;
    // Windows the group minimised that are back on screen.
    bool groupWindowCameBack = false;
    // The first of them: the one the person brought back.
    std::optional<WorkspaceWindowID> cameBack;
};

struct Member {
    WorkspaceWindowID id;
    std::optional<std::uint32_t> number;
    bool minimizedByGroup = false;
};

// The window server's frame of each member it lists as its process's, in one read of its list.
ListedFrames listedFrames(WorkspaceWindowAccess& actor, const std::vector<Member>& members)
{
    std::map<std::uint32_t, const Member*> byNumber;
    for (const Member& member : members) {
        if (const std::optional<std::uint32_t> number = actor.lastExactWindowID(member.id); number && *number != 0)
            byNumber.emplace(*number, &member);
    }
    ListedFrames frames;
    if (byNumber.empty())
        return frames;
    std::vector<std::uint32_t> numbers;
    for (const auto& [number, member] : byNumber)
        numbers.push_back(number);
    const std::optional<platform::Value> answer =
        actor.environment().spaceAccess.system.windowList->createDescriptionFromArray(numbers);
    const platform::Value::Array* descriptions = answer ? answer->array() : nullptr;
    for (const platform::Value& description : descriptions ? *descriptions : platform::Value::Array{}) {
        const platform::Value* number = description.find(platform::WindowDescriptionKey::number);
        const platform::Value* owner = description.find(platform::WindowDescriptionKey::ownerPID);
        const platform::Value* bounds = description.find(platform::WindowDescriptionKey::bounds);
        if (!number || !number->number() || !owner || !owner->number() || !bounds)
            continue;
        const auto member = byNumber.find(number->number()->uint32Value());
        const std::optional<WorkspaceRect> frame = platform::rectFromDictionary(*bounds);
        if (member != byNumber.end() && member->second->id.pid == owner->number()->int32Value() && frame)
            frames.emplace(member->second->id, *frame);
    }
    return frames;
}

// A member moved by someone else than the session: not where its pane's pass left it.
bool movedFrom(const WorkspaceRect& now, const WorkspaceRect& placed)
{
    // The pass's own tolerance: what it accepts as placed is not a move. A NaN counts as moved.
    return !framesMatch(now, placed);
}

// A member that still has its size and its middle in its pane was nudged (a short drag that
// ended in the pane): it is fitted back. One resized, or whose middle left the pane, left the
// Scene.
bool nudgedWithinPane(const WorkspaceRect& now, const WorkspaceRect& placed, const WorkspaceRect& paneArea)
{
    const WorkspacePoint middle{now.minX() + now.width() / 2, now.minY() + now.height() / 2};
    return std::abs(now.width() - placed.width()) <= frameMatchSizeTolerance
        && std::abs(now.height() - placed.height()) <= frameMatchSizeTolerance
        && middle.x >= paneArea.minX() && middle.x <= paneArea.maxX() && middle.y >= paneArea.minY()
        && middle.y <= paneArea.maxY();
}

// The windows on show, which the panel goes behind once the Scene's windows were laid out
// elsewhere (another Scene's windows came over its place); `left` without the window list.
std::vector<std::uint32_t> windowsOnShow(const WorkspaceSessionController& session, std::vector<std::uint32_t> left)
{
    const std::optional<platform::Value> list = session.services().windowList
        ? session.services().windowList->copyWindowInfo(platform::WindowListOption::onScreenOnly
                                                        | platform::WindowListOption::excludeDesktopElements)
        : std::nullopt;
    const platform::Value::Array* windows = list ? list->array() : nullptr;
    for (const platform::Value& window : windows ? *windows : platform::Value::Array{}) {
        const platform::Value* number = window.find(platform::WindowDescriptionKey::number);
        if (number && number->number())
            left.push_back(number->number()->uint32Value());
    }
    return left;
}

// Members that left their panes: each pane is freed, and the status line says where the windows
// went, all those that left while it tells of them (another Scene's apply takes its windows one
// look apart); the panel goes behind the windows on show, where the person turned. A
// member only nudged within its pane is fitted back instead.
void handleMovedMembers(WorkspaceSessionController& session, const ListedFrames& frames)
{
    WorkspaceSessionMovedOut& movedOut = session.members().movedOut();
    bool left = false;
    bool leftHere = false;
    bool nudged = false;
    for (const QUuid& pane : session.layout().root ? session.layout().root->paneIDs() : std::vector<QUuid>{}) {
        const WorkspaceWindow* window = session.members().window(pane);
        const auto placed = session.members().actualBounds().find(pane);
        if (!window || placed == session.members().actualBounds().end() || session.members().isSuspended(pane)
            || session.members().minimizedByGroup().contains(pane))
            continue;
        const auto listed = frames.find(window->id);
        if (listed == frames.end() || !movedFrom(listed->second, placed->second))
            continue;
        const std::optional<WorkspaceRect> paneArea = session.accessibilityFrame(pane, session.layout());
        const bool hidden = WorkspaceSessionDesktop::liesOnHiddenDesktop(session, *window);
        if (!hidden && paneArea && nudgedWithinPane(listed->second, placed->second, *paneArea)) {
            logInfo(lcWorkspaceSession(), "member nudged pane=%1 frame=%2", pane.toString(QUuid::WithoutBraces),
                    L10n::argumentText(listed->second));
            nudged = true;
            continue;
        }
        const WorkspaceWindowID id = window->id;
        logInfo(lcWorkspaceSession(), "member moved out pane=%1 app=%2 pid=%3 window=%4 frame=%5%6",
                pane.toString(QUuid::WithoutBraces), id.application.rawValue, id.pid, id.windowID,
                L10n::argumentText(listed->second), hidden ? QStringLiteral(" on a desktop out of sight") : QString());
        if (!left)
            movedOut.continueFrom(session.panels().status());
        left = true;
        leftHere = leftHere || !hidden;
        movedOut.add(id.application.title, window->exactWindowID.value_or(0), hidden);
        forgetMember(session, pane);
    }
    if (left) {
        if (session.selected() && !session.members().holds(*session.selected()))
            session.selected().reset();
        const QString text = movedOut.text();
        session.setStatus(text, false);
        movedOut.noteShown(text);
        if (leftHere && session.panel()) {
            session.panel()->setLevel(0);
            session.panel()->orderBehind(windowsOnShow(session, movedOut.windowsHere()));
        }
        session.updateSurface();
    }
    if (nudged) {
        // As "重新贴合" does for these windows; panes a failed move suspended stay as they are.
        session.operation().begin();
        session.updateSurface();
        session.operation().track(spawn(
            session.services().main.executor(),
            WorkspaceSessionTasks::keepingAlive(session.shared_from_this(), session.commitLayout(session.layout()))));
    }
}

// Frees the pane of each member window found gone, as its application closed it or
// quit: the pane stays in the layout, empty, and the status line says so.
Task<void> checkMembers(WorkspaceSessionController& session)
{
    // In pane order: the message names the applications as the Scene shows them.
    std::vector<Member> members;
    // The group's windows are looked at only while the group is away with the panel.
    const bool groupAway = session.panel() && session.panel()->isMiniaturized();
    for (const QUuid& pane : session.layout().root ? session.layout().root->paneIDs() : std::vector<QUuid>{}) {
        if (const auto attached = session.members().attachments().find(pane);
            attached != session.members().attachments().end())
            members.push_back({attached->second.id, attached->second.exactWindowID,
                               groupAway && session.members().minimizedByGroup().contains(pane)});
    }
    // A window the window server lists as its process's exists: one read of the list for all.
    // Of the others, a window is gone when its process is, or when a read of it fails and
    // neither its application nor the window server lists it any more; a read that fails while
    // the window is still listed (a busy application) proves nothing.
    auto read = [members](WorkspaceWindowAccess& actor) {
        MemberLook look;
        look.listedFrames = listedFrames(actor, members);
        for (const Member& member : members) {
            if (!look.listedFrames.contains(member.id)) {
                bool missing = actor.isProcessGone(member.id);
                if (!missing) {
                    try {
                        actor.inspect(member.id);
                    } catch (...) {
                        missing = actor.isWindowGone(member.id, member.number, std::current_exception());
                    }
                }
                if (missing) {
                    look.gone.push_back(member.id);
                    continue;
                }
            }
            // Only while the group is away: one read of the minimised state of its windows.
            if (member.minimizedByGroup && !look.groupWindowCameBack) {
                try {
                    const WorkspaceWindow window = actor.inspect(member.id);
                    look.groupWindowCameBack = window.minimized && !*window.minimized;
                    if (look.groupWindowCameBack)
                        look.cameBack = member.id;
                } catch (...) {
                    // Read again by a later look.
                }
            }
        }
        return look;
    };
    MemberLook look;
    try {
        look = co_await session.windowAccess()->isolated(std::move(read));
    } catch (...) {
        // Looked at again on a later tick.
        session.memberChecks().forgetChange();
    }
    std::vector<WorkspaceWindowID>& gone = look.gone;
    session.memberChecks().ended();
    // An operation that began meanwhile (or a layout task) moves the same windows; the next
    // check looks again.
    if (session.operation().busy() || session.operation().layoutTask()) {
        session.memberChecks().forgetChange();
        co_return;
    }
    if (look.groupWindowCameBack && session.panel() && session.panel()->isMiniaturized()) {
        // The window's own Dock entry: the Scene comes back with it, as from the panel's.
        logInfo(lcWorkspaceSession(), "group window back alone; restoring the group");
        // The window the person asked for stays in front of the others, its application frontmost.
        if (look.cameBack)
            session.presentation().setRaisedLast(session.members().paneOf(*look.cameBack));
        session.show();
        co_return;
    }
    if (gone.empty()) {
        handleMovedMembers(session, look.listedFrames);
        co_return;
    }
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
