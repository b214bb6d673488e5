/*
 * Moves and resizes a window into a cell of a layout template and returns the frame it ends up
 * with. A request first passes the checks for full screen and for movable and resizable, then the
 * window is brought forward, its frame and the screens are read, and the target cell is computed.
 * The placement runs through closures that come back to the actor for each write and each read.
 * Those reads are tied to one window-server number, verified before the first write, so that the
 * result is measured on the same window throughout.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/ExceptionDescription.h"
#include "foundation/Log.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WindowLayoutPlacement.h"
#include "system/spaces/FinderWindowScreen.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowTiming.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <chrono>

namespace sorvan {

using platform::AccessibilityElement;
using platform::Value;

namespace {

// A window-list number equal to `expected`; anything that is not a number is not equal.
bool numberEquals(const Value* value, std::int64_t expected)
{
    const std::optional<platform::Number> number = value ? value->number() : std::nullopt;
    if (!number) {
        return false;
    }
    // The number may be stored as a real or as an integer. A real 42.0 equals 42, while 42.5 does
    // not, because the comparison is made in doubles without truncating.
    return number->isReal() ? number->doubleValue() == static_cast<double>(expected) : number->int64Value() == expected;
}

// The log line follows the awaited write, so it appears just for a write that did not throw; that
// is why the error code in it is a fixed 0.
Task<void> resizeStep(std::shared_ptr<WorkspaceWindowAccess> access, WorkspaceWindowID id, QString requestID,
                      WorkspaceSize size)
{
    co_await access->layoutResize(size, id);
    logNotice(lcWorkspaceControl(), "window-layout request=%1 phase=resize AXError=0 requested=%2", requestID,
              L10n::argumentText(size));
}

// Logs after the write in the same way as resizeStep, with the requested point and not the
// position the window really took.
Task<void> moveStep(std::shared_ptr<WorkspaceWindowAccess> access, WorkspaceWindowID id, QString requestID,
                    WorkspacePoint point)
{
    co_await access->layoutMove(point, id);
    logNotice(lcWorkspaceControl(), "window-layout request=%1 phase=move AXError=0 requested=%2", requestID,
              L10n::argumentText(point));
}

// From here on every failure, the steps' included, is logged once before it is thrown.
Task<WorkspaceRect> runPlacement(WindowLayoutPlacement placement, QString requestID)
{
    std::optional<WorkspaceRect> placed;
    std::exception_ptr failure;
    try {
        placed = co_await placement.run();
    } catch (...) {
        // Kept for after the handler, so that every kind of exception goes through the one logging
        // path below and is rethrown unchanged.
        failure = std::current_exception();
    }
    if (failure) {
        logError(lcWorkspaceControl(), "window-layout failed request=%1 error=%2", requestID, describeException(failure, ExceptionRendering::debug,
                                                                          [](const Error& error) {
                                                                              return loggedDescription(error);
                                                                          }));
        std::rethrow_exception(failure);
    }
    // Has a value here: the run either assigned it or left a failure, which was rethrown above.
    co_return *placed;
}

// The token of a layout request, once the window is known to be movable and resizable.
WorkspaceWindowID layoutTarget(WorkspaceWindowAccess& access, const AccessibilityWindowIdentity& identity)
{
    // The identity held by the caller is turned into the token that every later step of the layout
    // uses.
    const WorkspaceWindowID id = access.retainedElement(identity);
    const AccessibilityElement element = access.resolveElement(id);
    const L10n::Message operation(QStringLiteral("调整布局"));
    // Refused before anything about the window changes.
    const std::optional<platform::AccessibilityValue> fullScreen =
        access.optionalAttribute(element, platform::AXAttribute::fullScreen, id);
    // An absent or non-boolean answer is taken as not full screen, as in inspect.
    if (fullScreen && fullScreen->boolean().value_or(false)) {
        failControl(windowError(operation, id, L10n::Message(QStringLiteral("请先退出此窗口的系统全屏模式"))));
    }
    const bool positionSettable = access.isAttributeSettable(element, platform::AXAttribute::position, id);
    const bool sizeSettable = access.isAttributeSettable(element, platform::AXAttribute::size, id);
    // The same restriction rule that inspect uses for its unavailable reason, so a window shown as
    // unavailable for this cause is refused here with the same words.
    if (const std::optional<L10n::Message> restriction = placementRestriction(positionSettable, sizeSettable)) {
        failControl(windowError(operation, id, *restriction));
    }
    return id;
}

// Returned as a pair because the placement is run later, by runPlacement, which needs the same
// identifier for its failure line.
struct LayoutPlacement {
    WindowLayoutPlacement placement;
    QString requestID;  // ties the log lines of one layout together
};

// The placement into the cell on the screen that holds most of `current`, pinned to the
// element's window-server window.
LayoutPlacement layoutPlacement(WorkspaceWindowAccess& access, const WorkspaceWindowID& id,
                                const WindowLayoutSelection& selection, const WorkspaceRect& current,
                                const std::vector<FinderWindowScreen>& screens)
{
    // No matching screen and no frame for the cell both leave the cell empty and end in the same
    // error below.
    const std::optional<WorkspaceRect> available = FinderWindowScreen::bestScreen(current, screens);
    const std::optional<WorkspaceRect> cell =
        available ? selection.layoutTemplate.cellFrame(selection.cell, *available) : std::nullopt;
    if (!cell) {
        failControl(windowError(L10n::Message(QStringLiteral("调整布局")), id,
                                L10n::Message(QStringLiteral("无法确定窗口所在屏幕的可用区域"))));
    }

    // Every later read is pinned to the one window-server window behind the element.
    const AccessibilityElement element = access.resolveElement(id);
    // Read before any write of the placement, so a window whose number cannot be verified is left
    // at its current frame.
    const WorkspaceSpaceRead<std::uint32_t> identityRead =
        access.environment().spaceAccess.verifyAccessibilityWindow(element, id.pid, newReadBatch(access.environment()));
    if (!identityRead.value) {
        logDiagnostics(lcWorkspaceControl(), "layout window identity unverified", identityRead.diagnostics);
        failControl(WorkspaceControlError(L10n::text(L10n::Message(QStringLiteral("核验布局窗口身份"))), id.application,
                                          id.windowID, summaryClauses(identityRead.diagnostics)));
    }
    const std::uint32_t windowServerID = *identityRead.value;

    // Made after the checks above, so a layout refused by them has no request identifier in the
    // log.
    const QString requestID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    logNotice(lcWorkspaceControl(), "window-layout begin request=%1 app=%2 pid=%3 token=%4 cgID=%5 requested=%6",
              requestID, id.application.rawValue, id.pid, id.windowID, windowServerID, L10n::argumentText(*cell));

    // The placement holds the actor until it is done; each step hops onto the actor itself.
    const std::shared_ptr<WorkspaceWindowAccess> self = access.shared_from_this();
    // Hands back an exception pointer instead of throwing, which leaves it to the placement when
    // to raise it. The token supplies the application and window for the message.
    auto makeError = [id](const WindowLayoutPlacementFailure& failure) {
        const WorkspaceControlError error(L10n::text(failure.operation), id.application, id.windowID,
                                          L10n::text(failure.detail));
        logError(lcWorkspaceControl(), "%1", error.errorDescription());
        return std::make_exception_ptr(error);
    };
    // Goes through isolated because windowServerBounds insists on running on the actor.
    auto read = [self, id, windowServerID] {
        return self->isolated(
            [id, windowServerID](WorkspaceWindowAccess& access) { return access.windowServerBounds(id, windowServerID); });
    };
    auto resize = [self, id, requestID](WorkspaceSize size) { return resizeStep(self, id, requestID, size); };
    auto move = [self, id, requestID](WorkspacePoint point) { return moveStep(self, id, requestID, point); };
    auto record = [requestID](const QString& line) {
        logNotice(lcWorkspaceControl(), "window-layout request=%1 %2", requestID, line);
    };
    auto pause = [clock = access.environment().clock] { return clock->sleep(WorkspaceWindowTiming::stepPause); };
    // The closures hold copies and a shared pointer to the access object, so they stay usable
    // after this function has returned and its locals are gone.
    return LayoutPlacement{WindowLayoutPlacement{std::move(makeError), *cell, *available, selection, std::move(read),
                                                 std::move(resize), std::move(move), std::move(record), std::move(pause)},
                           requestID};
}

// The layout's write: the display state checked, then one write.
Task<void> layoutWriteOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID id, QString attribute,
                              std::optional<platform::AccessibilityValue> value, L10n::Message operation,
                              L10n::Message detail)
{
    // Repeated for each write, since the window may have been hidden or minimised between two
    // steps of the placement.
    co_await verifyDisplayStateOnActor(access, id, std::nullopt);
    // The value was made up front; an unencodable one is reported only after the display
    // state, as the write would have been.
    if (!value) {
        failControl(windowError(operation, id, detail));
    }
    writeFrameAttribute(access, id, attribute, *value);
}

Task<WorkspaceRect> layoutWindowOnActor(WorkspaceWindowAccess& access, WindowLayoutSelection selection,
                                        AccessibilityWindowIdentity identity)
{
    // Comes before the presentation steps, so a refused window is neither unhidden nor raised.
    const WorkspaceWindowID id = layoutTarget(access, identity);
    // The window comes forward before its frame is read: unhidden, restored, raised.
    co_await preparePresentationOnActor(access, id, std::nullopt);
    co_await raiseOnActor(access, id, emptyCheckpoint());

    // This frame decides which screen the cell is computed for, so it has to be the one the window
    // has after being restored and raised.
    const WorkspaceRect current = readFrame(access, id);
    // Without a screen source the list is empty, and the choice of the screen in layoutPlacement
    // has nothing to pick from.
    auto readScreens = [main = access.environment().mainExecutor, screens = access.environment().spaceAccess.system.screens] {
        return screens ? FinderWindowScreen::currentScreens(main, *screens) : std::vector<FinderWindowScreen>();
    };
    const std::vector<FinderWindowScreen> screens = co_await access.environment().mainExecutor.run(std::move(readScreens));
    LayoutPlacement layout = layoutPlacement(access, id, selection, current, screens);
    // Awaited here so that the access object and the request stay in use until the last step has
    // finished.
    const WorkspaceRect placed = co_await runPlacement(std::move(layout.placement), std::move(layout.requestID));
    co_return placed;
}

} // namespace

Task<WorkspaceRect> WorkspaceWindowAccess::layoutWindow(WindowLayoutSelection selection,
                                                        AccessibilityWindowIdentity identity)
{
    return onActor([self = shared_from_this(), selection, identity = std::move(identity)]() mutable {
        return layoutWindowOnActor(*self, selection, std::move(identity));
    });
}

// Observes the window from both sides: its accessibility frame and the rectangle the window server
// lists for the number. Must run on the actor. It returns only with both present; otherwise it
// fails, and no partial observation gets out.
WindowLayoutObservation WorkspaceWindowAccess::windowServerBounds(const WorkspaceWindowID& id,
                                                                  std::uint32_t windowServerID)
{
    requireOnActor("windowServerBounds");
    WindowLayoutObservation observation;
    observation.accessibility = readFrame(*this, id);

    const std::shared_ptr<platform::WindowList>& windowList = environment_.spaceAccess.system.windowList;
    // A missing window list and a failed copy are treated alike: there are no entries, and the
    // error at the end is raised.
    const std::optional<Value> list =
        windowList ? windowList->copyWindowInfo(platform::WindowListOption::includingWindow, windowServerID)
                   : std::nullopt;
    const Value::Array* entries = list ? list->array() : nullptr;
    // One entry that is not a dictionary discards the whole list. An empty array passes this test,
    // but the loop then finds nothing and the error below follows.
    const bool allDictionaries =
        entries && std::all_of(entries->begin(), entries->end(), [](const Value& entry) { return entry.map() != nullptr; });
    if (allDictionaries) {
        for (const Value& entry : *entries) {
            // The list was requested for this number, yet each entry is still checked, so a
            // rectangle of another window is not taken for this one.
            if (!numberEquals(entry.find(platform::WindowDescriptionKey::number), windowServerID)) {
                continue;
            }
            // The first entry of the number decides: a later one is not tried.
            const Value* bounds = entry.find(platform::WindowDescriptionKey::bounds);
            const std::optional<WorkspaceRect> rect = bounds ? platform::rectFromDictionary(*bounds) : std::nullopt;
            // The owner must match as well as the number: with pid 500 expected, an entry owned by
            // 501 is rejected even if its bounds are valid.
            if (numberEquals(entry.find(platform::WindowDescriptionKey::ownerPID), id.pid) && rect) {
                observation.windowServer = *rect;
                return observation;
            }
            break;
        }
    }
    // Reached for every cause alike: no list, a malformed entry, no entry of this number, another
    // owner or unreadable bounds.
    failControl(tracedWindowError(L10n::Message(QStringLiteral("读取布局实际位置")), id,
                                  L10n::message("CGWindowListCopyWindowInfo 未返回匹配的有效矩形；CGWindowID=",
                                                windowServerID, "，PID=", id.pid),
                                  L10n::Message(QStringLiteral("这个窗口已不在当前窗口列表中；请刷新窗口后重试"))));
}

Task<void> WorkspaceWindowAccess::layoutResize(WorkspaceSize size, WorkspaceWindowID id)
{
    return onActor([self = shared_from_this(), size, id = std::move(id)]() mutable {
        // May be empty if the size cannot be encoded; layoutWriteOnActor turns that into an error
        // after its display-state check.
        std::optional<platform::AccessibilityValue> value = self->environment().accessibility->createSizeValue(size);
        return layoutWriteOnActor(*self, std::move(id), platform::AXAttribute::size, std::move(value),
                                        L10n::Message(QStringLiteral("窗口布局缩放")),
                                        L10n::message("无法编码尺寸：", size));
    });
}

Task<void> WorkspaceWindowAccess::layoutMove(WorkspacePoint point, WorkspaceWindowID id)
{
    return onActor([self = shared_from_this(), point, id = std::move(id)]() mutable {
        // Encoded before the check and judged after it, as for the size, so a hidden or minimised
        // window is reported ahead of a bad point.
        std::optional<platform::AccessibilityValue> value = self->environment().accessibility->createPointValue(point);
        return layoutWriteOnActor(*self, std::move(id), platform::AXAttribute::position, std::move(value),
                                        L10n::Message(QStringLiteral("窗口布局移动")),
                                        L10n::message("无法编码位置：", point));
    });
}

} // namespace sorvan
