/*
 * Turns window and Space reads into Scene locations and moves windows to a Scene's desktop. The
 * asynchronous operations hop to the main actor and do their work in a matching `...OnMainActor`
 * method, where one read batch ties together the reads that must agree. The window check is the
 * base: the move runs it before, to see whether anything is to be done, and after, to see whether
 * the move took effect. Failures of checks, target resolution and moves are thrown, while showing
 * a desktop only logs them and the search for background windows returns them as text.
 */
#include "scenes/coordinator/WorkspaceSceneLocationChecker.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/PluralRules.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDesktopLabel.h"
#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceRuntimeSession.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "scenes/coordinator/WorkspaceLocationConstraintError.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace sorvan {

namespace {

// The keys are the Chinese sentences themselves, held as UTF-8 in the source, so they are decoded
// as such before the lookup.
QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// For a failure that lies with one window. It takes finished text, since some callers build theirs
// with a reason or a count. As it does not return, callers may dereference what they have just
// tested.
[[noreturn]] void memberUnavailable(const QString& detail)
{
    throw WorkspaceLifecycleError::memberUnavailable(detail);
}

// For a failure that lies with the Scene's target rather than a window; it takes the key and looks
// the text up itself.
[[noreturn]] void unavailable(const char* key)
{
    throw WorkspaceLifecycleError::unavailable(text(key));
}

// What keeps a window out of sight, when anything does: its listing eligibility's reason, or
// for a window its application took out of the display order, that fact.
std::optional<QString> visibilityProblem(const WorkspaceWindow& window)
{
    const WindowListingEligibility eligibility = window.memberEligibility();
    if (const auto* excluded = std::get_if<WindowListingEligibility::Excluded>(&eligibility.cases())) {
        return excluded->reason;
    }
    if (const auto* unknown = std::get_if<WindowListingEligibility::Unknown>(&eligibility.cases())) {
        return unknown->reason;
    }
    // Reached only when eligibility is neither excluded nor unknown, so a reason given there wins
    // over this one.
    if (window.isOrderedOutOnly()) {
        return text("窗口已移出显示序列");
    }
    return std::nullopt;
}

// The result points into `topology` and is valid only as long as that read is kept; null when no
// display has the ID.
const WorkspaceDisplaySnapshot* displayWithID(const WorkspaceSpaceTopology& topology, WorkspaceDisplayID id)
{
    const auto it = std::find_if(topology.displays.begin(), topology.displays.end(),
                                 [&](const WorkspaceDisplaySnapshot& display) { return display.id == id; });
    return it == topology.displays.end() ? nullptr : &*it;
}

// Looks only among the Spaces of the given display: a Space that exists on another display gives
// none, which is how the window check notices that a window's Space and display disagree.
std::optional<WorkspaceSpaceDescriptor> spaceOfDisplay(const WorkspaceSpaceTopology& topology, WorkspaceDisplayID display,
                                                       std::uint64_t spaceID)
{
    for (const WorkspaceSpaceDescriptor& space : topology.spacesForDisplay(display)) {
        if (space.id.rawValue == spaceID) {
            return space;
        }
    }
    return std::nullopt;
}

// The one display, besides the one holding most of the window, that has the window's Space
// among its own and holds part of the window. A window a move carried partly across a
// display's edge stays on its Space, and with it on that display, until it is moved back.
const WorkspaceDisplaySnapshot* otherDisplayOfSpace(const WorkspaceSpaceTopology& topology, WorkspaceDisplayID most,
                                                    std::uint64_t spaceID, const WorkspaceRect& bounds)
{
    const WorkspaceDisplaySnapshot* found = nullptr;
    // For a window mostly on display 1 with Space 7, display 2 is found when the window reaches
    // into it and Space 7 is among its Spaces. A display that the window does not touch is passed
    // over even if it lists Space 7.
    for (const WorkspaceDisplaySnapshot& display : topology.displays) {
        if (display.id == most || !display.frame.intersects(bounds) || !spaceOfDisplay(topology, display.id, spaceID)) {
            continue;
        }
        // A second match leaves no way to choose, so the answer is none rather than the first one
        // found.
        if (found) {
            return nullptr;
        }
        found = &display;
    }
    return found;
}

} // namespace

std::shared_ptr<WorkspaceSceneLocationChecker>
WorkspaceSceneLocationChecker::create(MainExecutor mainActor, std::shared_ptr<Clock> clock,
                                      std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess,
                                      WorkspaceSpaceAccess spaces,
                                      std::shared_ptr<const platform::SystemWorkspace> workspace)
{
    // Checked here once, as the methods use these pointers without testing them. The object must
    // be owned by a shared_ptr, because the operations call shared_from_this(), which throws
    // without one.
    if (!clock || !windowAccess || !workspace) {
        throw std::invalid_argument("WorkspaceSceneLocationChecker needs a clock, window control and the system workspace");
    }
    return std::shared_ptr<WorkspaceSceneLocationChecker>(new WorkspaceSceneLocationChecker(
        std::move(mainActor), std::move(clock), std::move(windowAccess), std::move(spaces), std::move(workspace)));
}

WorkspaceSceneLocationChecker::WorkspaceSceneLocationChecker(MainExecutor mainActor, std::shared_ptr<Clock> clock,
                                                             std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess,
                                                             WorkspaceSpaceAccess spaces,
                                                             std::shared_ptr<const platform::SystemWorkspace> workspace)
    : mainActor_(std::move(mainActor))
    , clock_(std::move(clock))
    , windowAccess_(std::move(windowAccess))
    , spaces_(std::move(spaces))
    , workspace_(std::move(workspace))
{
}

bool WorkspaceSceneLocationChecker::isOnSceneSpace(const WorkspaceLocationEvidence& window,
                                                   const WorkspaceLocationEvidence& scene)
{
    // Space 7 against Space 7 matches in the same session when either UUID is missing, and fails
    // when both are present and differ. An equal number from another session does not count.
    return window.runtimeSessionID == scene.runtimeSessionID && window.spaceID == scene.spaceID
        && (!window.spaceUUID || !scene.spaceUUID || *window.spaceUUID == *scene.spaceUUID);
}

// Made once per round of reads and handed to each read in it; its time is also what a window's
// evidence carries as its observation time.
WorkspaceSpaceReadBatch WorkspaceSceneLocationChecker::newBatch() const
{
    return WorkspaceSpaceReadBatch::make(clock_->now());
}

WorkspaceSpaceRead<WorkspaceSpaceTopology> WorkspaceSceneLocationChecker::readTopology()
{
    return spaces_.readTopology(mainActor_, newBatch());
}

Task<WorkspaceLocationEvidence> WorkspaceSceneLocationChecker::checkWindow(WorkspaceWindowID id)
{
    // The ID is moved into the closure because the caller's own may be gone by the time the main
    // actor runs it.
    return mainActor_.run([self = shared_from_this(), id = std::move(id)] { return self->checkWindowOnMainActor(id); });
}

Task<WorkspaceSceneTarget> WorkspaceSceneLocationChecker::resolveTarget(WorkspaceLocationBinding binding)
{
    return mainActor_.run(
        [self = shared_from_this(), binding = std::move(binding)] { return self->resolveTargetOnMainActor(binding); });
}

Task<bool> WorkspaceSceneLocationChecker::ensureWindowInSceneSpace(WorkspaceWindowID id,
                                                                   WorkspaceLocationEvidence sceneLocation)
{
    return mainActor_.run([self = shared_from_this(), id = std::move(id), sceneLocation = std::move(sceneLocation)] {
        return self->ensureWindowInSceneSpaceOnMainActor(id, sceneLocation);
    });
}

Task<void> WorkspaceSceneLocationChecker::showSceneSpace(WorkspaceSceneTarget target)
{
    return mainActor_.run([self = shared_from_this(), target = std::move(target)] { self->showSceneSpaceOnMainActor(target); });
}

void WorkspaceSceneLocationChecker::showSceneSpaceOnMainActor(const WorkspaceSceneTarget& target) const
{
    const WorkspaceSpaceRead<bool> shown = spaces_.showSpace(mainActor_, WorkspaceDisplayID{target.displayID},
                                                             WorkspaceSpaceID{target.position.spaceID}, newBatch());
    // A read with no value and a value of false both count as not shown. Neither is thrown, so the
    // caller goes on either way.
    if (!shown.value || !*shown.value) {
        logNotice(lcWorkspaceApply(), "scene desktop not shown display=%1 space=%2", target.displayID,
                  target.position.spaceID);
        logDiagnostics(lcWorkspaceApply(), "scene desktop not shown", shown.diagnostics);
    }
}

Task<std::optional<QString>>
WorkspaceSceneLocationChecker::discoverBackgroundDesktopWindows(QString bundleIdentifier,
                                                                std::vector<WorkspaceWindow> existingWindows)
{
    return mainActor_.run([self = shared_from_this(), bundleIdentifier = std::move(bundleIdentifier),
                           existingWindows = std::move(existingWindows)] {
        return self->discoverOnMainActor(bundleIdentifier, existingWindows);
    });
}

std::optional<QString>
WorkspaceSceneLocationChecker::discoverOnMainActor(const QString& bundleIdentifier,
                                                   const std::vector<WorkspaceWindow>& existingWindows) const
{
    // One bundle identifier can have several running processes, and a window of any of them
    // counts. Terminated ones are left out, so an application that has only those ends the search
    // below with nothing to find.
    std::set<std::int32_t> processes;
    for (const platform::RunningApplication& application : workspace_->runningApplications(bundleIdentifier)) {
        if (!application.isTerminated) {
            processes.insert(application.processIdentifier);
        }
    }
    if (processes.empty()) {
        return std::nullopt;
    }

    // Both reads below share this batch, since the candidates are asked for by the Space IDs that
    // the topology gave.
    const WorkspaceSpaceReadBatch batch = newBatch();
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> topology = spaces_.readTopology(mainActor_, batch);
    if (!topology.value) {
        return L10n::text(lifecycleError(topology.diagnostics, text("后台桌面发现范围未知")).localizedDescription());
    }
    // Spaces of every kind are asked about, not just ordinary desktops: a window on a special one
    // still shows that the application has windows.
    std::set<WorkspaceSpaceID> spaceIDs;
    for (const WorkspaceSpaceDescriptor& space : topology.value->allSpaces()) {
        spaceIDs.insert(space.id);
    }
    const WorkspaceSpaceRead<WorkspaceSpaceCandidateSnapshot> snapshot =
        spaces_.readSpaceWindowCandidates(spaceIDs, batch);
    if (!snapshot.value) {
        return L10n::text(lifecycleError(snapshot.diagnostics, text("后台桌面窗口候选读取失败")).localizedDescription());
    }

    std::set<std::uint32_t> knownWindows;
    for (const WorkspaceWindow& window : existingWindows) {
        // A known window without an exact ID cannot be matched to a candidate, so its own
        // candidate is counted as unknown below. That leans towards reporting doubt, not a missing
        // window.
        if (window.exactWindowID) {
            knownWindows.insert(*window.exactWindowID);
        }
    }
    std::size_t unknownWindows = 0;
    for (const WorkspaceSpaceWindowCandidate& candidate : snapshot.value->candidates) {
        // A candidate with no owner is skipped, while one with no layer is counted like layer 0.
        // With process 412 running and window 90 known, its candidates 90, 91 (layer 0), 92 (layer
        // 25) and 93 (no layer) give a count of 2: 91 and 93.
        if (candidate.ownerPID && processes.count(*candidate.ownerPID) != 0
            && knownWindows.count(candidate.windowID) == 0 && (!candidate.layer || *candidate.layer == 0)) {
            ++unknownWindows;
        }
    }
    // Tested before the coverage of the reads: one unknown candidate is enough to rule out a
    // missing window, however complete the reads were.
    if (unknownWindows > 0) {
        return L10n::text(L10n::counted(L10n::message("发现 ", unknownWindows,
                                                      " 个此应用的系统窗口候选，但尚未取得精确 AX 控制身份；不能按缺窗口处理"),
                                        0));
    }

    // No Space read claims a verified range; a clean read of unknown completeness is the best
    // there is. Without taking it as covering, an application running with no window could
    // never be confirmed empty, and its members would never be reopened.
    const auto covers = [](WorkspaceSpaceCompleteness completeness, const std::vector<WorkspaceSpaceDiagnostic>& diagnostics) {
        return diagnostics.empty()
            && (completeness == WorkspaceSpaceCompleteness::verifiedCoveredRange
                || completeness == WorkspaceSpaceCompleteness::unknown);
    };
    // Both reads must cover: a full list of windows proves nothing about a Space that the topology
    // may have left out.
    if (covers(topology.value->completeness, topology.diagnostics)
        && covers(snapshot.value->completeness, snapshot.diagnostics)) {
        return std::nullopt;
    }
    // The general sentence comes first and may stand alone, when a read's completeness failed the
    // test without any diagnostic. Topology diagnostics then precede those of the candidates.
    QStringList clauses{text("AX 未返回可用窗口，后台桌面发现覆盖范围仍待确认；不能据此确认缺窗口")};
    for (const auto* diagnostics : {&topology.diagnostics, &snapshot.diagnostics}) {
        for (const WorkspaceSpaceDiagnostic& diagnostic : *diagnostics) {
            clauses.append(diagnostic.summary());
        }
        logDiagnostics(lcWorkspaceApply(), "space read doubtful", *diagnostics);
    }
    return L10n::clauses(clauses);
}

// Narrows step by step: the window is the one asked for and visible, its frame gives a display,
// its system number gives a single Space, and that Space must be a user one belonging to the
// display. Each step throws its own reason, so the order decides which one a person reads when
// several apply.
Task<WorkspaceLocationEvidence> WorkspaceSceneLocationChecker::checkWindowOnMainActor(WorkspaceWindowID id)
{
    const WorkspaceWindow window = co_await windowAccess_->inspect(id);
    if (window.id != id || !window.isStandard) {
        memberUnavailable(text("所选精确窗口已变化，或不再是普通窗口"));
    }
    if (const std::optional<QString> problem = visibilityProblem(window)) {
        memberUnavailable(L10n::text(L10n::message("所选窗口尚未恢复显示：", *problem)));
    }
    // The Space read below goes by the system's window number, so without one the window cannot be
    // located; the identity diagnostics say why it is missing.
    if (!window.exactWindowID) {
        const QStringList diagnostics(window.identityDiagnostics.begin(), window.identityDiagnostics.end());
        throw WorkspaceLifecycleError::catalogIdentityUnavailable(L10n::clauses(diagnostics));
    }

    // Made after the inspection has returned, so that the time in the evidence is that of the
    // Space reads and not of the wait before them.
    const WorkspaceSpaceReadBatch batch = newBatch();
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> topology = spaces_.readTopology(mainActor_, batch);
    if (!topology.value) {
        throw lifecycleError(topology.diagnostics, text("屏幕和桌面拓扑未知"));
    }
    const std::optional<WorkspaceDisplayID> displayID = topology.value->displayForFrame(window.bounds);
    const WorkspaceDisplaySnapshot* display = displayID ? displayWithID(*topology.value, *displayID) : nullptr;
    // The UUID is required as well as the display, because the evidence identifies the display by
    // it.
    if (!display || !display->uuid) {
        memberUnavailable(text("窗口的屏幕无法唯一确定；窗口跨屏等量、离屏或屏幕身份未知"));
    }

    const WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> windowSpaces =
        spaces_.readWindowSpaces(*window.exactWindowID, id.pid, batch);
    if (!windowSpaces.value) {
        throw lifecycleError(windowSpaces.diagnostics, text("窗口桌面归属未知"));
    }
    // An empty set is a successful read that names no Space. It is reported as unknown, so that
    // nobody takes the window for closed.
    if (windowSpaces.value->empty()) {
        memberUnavailable(text("窗口桌面归属未知（系统返回空空间集合），不能按已关闭处理"));
    }
    // A Scene has one desktop, so a window on two or more has no single place to record.
    if (windowSpaces.value->size() > 1) {
        memberUnavailable(L10n::text(
            L10n::message("窗口同时属于 ", windowSpaces.value->size(), " 个桌面，不能加入固定单桌面的 Scene")));
    }
    const std::uint64_t spaceID = windowSpaces.value->begin()->rawValue;
    std::optional<WorkspaceSpaceDescriptor> space = spaceOfDisplay(*topology.value, display->id, spaceID);
    if (!space) {
        // The display with most of the window does not own its Space, so another display that does
        // may stand in. Display and Space are replaced together, keeping the evidence a matching
        // pair: a window mostly on display 1 but on display 2's Space 7 is recorded as display 2,
        // Space 7.
        if (const WorkspaceDisplaySnapshot* other = otherDisplayOfSpace(*topology.value, display->id, spaceID, window.bounds);
            other && other->uuid) {
            display = other;
            space = spaceOfDisplay(*topology.value, display->id, spaceID);
        }
    }
    if (!space) {
        // The system's numbers are for the log; a person reads what to do.
        logInfo(lcWorkspaceApply(), "window desktop not of its display pid=%1 space=%2", id.pid, spaceID);
        memberUnavailable(text("窗口桌面与屏幕拓扑不一致，请重试检查"));
    }
    // Comes after the fallback, so a Space found through the other display is held to the same
    // rule.
    if (!space->kind.isUser()) {
        memberUnavailable(text("全屏、分屏或特殊空间不能作为普通 Scene 位置"));
    }
    co_return WorkspaceLocationEvidence{currentRuntimeSessionID(),
                                        *display->uuid,
                                        spaceID,
                                        space->uuid,
                                        display->name,
                                        workspaceDesktopLabel(space->orderIndex),
                                        batch.observedAt};
}

// The binding picks a location out of the topology, and this method then confirms it against that
// same read before giving coordinates: one display with the UUID, and a user Space on it with the
// same number.
WorkspaceSceneTarget WorkspaceSceneLocationChecker::resolveTargetOnMainActor(const WorkspaceLocationBinding& binding)
{
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> read = spaces_.readTopology(mainActor_, newBatch());
    if (!read.value) {
        throw lifecycleError(read.diagnostics, text("屏幕和桌面拓扑未知"));
    }
    const WorkspaceSpaceTopology& topology = *read.value;
    const WorkspaceLocationEvidence location = binding.resolveTarget(topology);

    std::vector<const WorkspaceDisplaySnapshot*> displays;
    // These pointers lead into `read`, which has to stay alive until the target is built. Counting
    // the matches, instead of taking the first, tells a disconnected display (0) and a UUID shared
    // by two displays (2) from the one valid case.
    for (const WorkspaceDisplaySnapshot& display : topology.displays) {
        if (display.uuid && *display.uuid == location.displayUUID) {
            displays.push_back(&display);
        }
    }
    if (displays.size() != 1) {
        unavailable("Scene 目标屏幕已断开或身份不唯一，需要重新确认位置");
    }
    const WorkspaceDisplaySnapshot& display = *displays.front();
    const std::optional<WorkspaceSpaceDescriptor> space = spaceOfDisplay(topology, display.id, location.spaceID);
    // A UUID that either side does not know is not compared.
    if (!space || !space->kind.isUser() || (location.spaceUUID && space->uuid && *location.spaceUUID != *space->uuid)) {
        unavailable("Scene 目标桌面已消失、类型改变或身份不一致，需要重新确认位置");
    }

    const std::vector<platform::Screen> screens = spaces_.system.screens->screens();
    if (screens.empty()) {
        unavailable("无法读取布局坐标所需的主显示区域");
    }
    // The first screen is the primary one, whose frame starts at zero, so its top edge equals its
    // height. With a height of 1080, a visible frame 25 from the top and 1000 high ends up 1080 -
    // 25 - 1000 = 55 from the bottom.
    const double primaryDisplayHeight = screens.front().frame.maxY();
    // The topology gives the visible frame with the origin at the top left of the primary
    // display; the target holds it with the origin at its bottom left.
    return WorkspaceSceneTarget{location, display.id.rawValue, flipped(display.visibleFrame, primaryDisplayHeight),
                                primaryDisplayHeight, topology.separateSpaces};
}

Task<bool> WorkspaceSceneLocationChecker::ensureWindowInSceneSpaceOnMainActor(WorkspaceWindowID id,
                                                                              WorkspaceLocationEvidence sceneLocation)
{
    // Also acts as a gate: a window that is hidden, on several desktops or on a special one throws
    // here and is never moved.
    const WorkspaceLocationEvidence before = co_await checkWindowOnMainActor(id);
    if (isOnSceneSpace(before, sceneLocation)) {
        co_return false;
    }
    // Inspected again because the evidence carries no window number, which the move needs. The
    // number is tested again too, as the window may have changed since the check.
    const WorkspaceWindow window = co_await windowAccess_->inspect(id);
    if (!window.exactWindowID) {
        memberUnavailable(text("无法取得所选窗口的系统身份"));
    }
    // Only the number goes to the move; the session and UUID of the Scene's location are compared
    // by the check that follows it.
    const WorkspaceSpaceID target{sceneLocation.spaceID};
    const WorkspaceSpaceReadBatch batch = newBatch();
    const WorkspaceSpaceRead<bool> move =
        co_await spaces_.moveWindowToSpace(mainActor_, *clock_, *window.exactWindowID, target, id.pid, batch);
    if (!move.value || !*move.value) {
        throw lifecycleError(move.diagnostics, text("窗口未能移到 Scene 桌面"));
    }
    // A move reported as successful is not enough: the window is located afresh. If Space 9 was
    // asked for and the window is still found on 7, the error carries both locations.
    WorkspaceLocationEvidence after = co_await checkWindowOnMainActor(id);
    if (!isOnSceneSpace(after, sceneLocation)) {
        throw WorkspaceLocationConstraintError::mismatch(std::move(after), std::move(sceneLocation));
    }
    co_return true;
}

} // namespace sorvan
