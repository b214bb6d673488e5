/*
 * Moves a batch of windows to new origins and measures each step of doing so. A first pass writes
 * all positions, a second reads the resulting frames back, and both fill the same timing entry per
 * window by index. Must run on the actor. A control error is logged with the stage it struck in
 * and passed on, so the observation is returned only for a batch that went through completely.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowOperationWords.h"

#include <cmath>

namespace sorvan {

using platform::AccessibilityElement;

namespace {

// Takes two uptimes in seconds: from 10.250 to 10.262 gives 12 ms.
double milliseconds(double from, double to)
{
    return (to - from) * 1000.0;
}

} // namespace

WorkspaceMoveObservation WorkspaceWindowAccess::moveWindows(const std::vector<WindowMove>& moves,
                                                            const QString& traceID, std::int64_t sequence)
{
    requireOnActor("moveWindows");
    const Clock& clock = *environment_.clock;
    WorkspaceMoveObservation observation;
    observation.startedAt = clock.uptime();
    for (const WindowMove& move : moves) {
        // One entry per move, in the same order, before anything can fail. Both passes rely on
        // index i meaning the same window in moves and in windows.
        observation.windows.push_back(WorkspaceMoveTiming{move.first});
    }

    // Where the batch is, for the log line of a failure: the stage name stays that of the last
    // step begun, so an encoding failure after a write reports "position-write".
    const WorkspaceWindowID* current = nullptr;
    const char* stage = "prepare";
    double stageStart = observation.startedAt;
    // Name and start time change together, so the duration in a failure line belongs to the stage
    // named there.
    const auto begin = [&](const char* name) {
        stage = name;
        stageStart = clock.uptime();
    };

    try {
        // Every write before any read-back, so that the windows move together.
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const auto& [id, origin] = moves[i];
            WorkspaceMoveTiming& timing = observation.windows[i];
            current = &id;
            // Encoded just before its own write, not for the batch up front, so a point that fails
            // here leaves the windows before it already moved.
            const std::optional<platform::AccessibilityValue> value = environment_.accessibility->createPointValue(origin);
            if (!value) {
                failControl(windowError(L10n::Message(QStringLiteral("移动窗口")), id, L10n::message("无法编码位置：", origin)));
            }
            begin("resolve-before-write");
            const AccessibilityElement element = resolveElement(id);
            // Added up because each window is resolved in both passes: 2 ms before the write and 3
            // ms before the read give 5 ms.
            timing.resolveMilliseconds += milliseconds(stageStart, clock.uptime());
            begin("position-write");
            controlError(element->setAttributeValue(platform::AXAttribute::position, *value), id,
                         L10n::text(attributeChangeWords(platform::AXAttribute::position)));
            timing.writeMilliseconds = milliseconds(stageStart, clock.uptime());
        }
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const auto& [id, origin] = moves[i];
            WorkspaceMoveTiming& timing = observation.windows[i];
            current = &id;
            begin("resolve-before-read");
            const AccessibilityElement element = resolveElement(id);
            timing.resolveMilliseconds += milliseconds(stageStart, clock.uptime());
            begin("bounds-read");
            const WorkspaceRect bounds = frame(id, element);
            timing.readMilliseconds = milliseconds(stageStart, clock.uptime());
            // Distance between the requested and the actual origin. Asked for (100, 100) and found
            // at (103, 104), a window has an error of 5; it is reported and does not fail the
            // move.
            timing.positionError = std::hypot(bounds.minX() - origin.x, bounds.minY() - origin.y);
            // Keyed by window, so if one occurs twice in the batch the later read replaces the
            // earlier, while the timings keep an entry for each.
            observation.bounds[id] = bounds;
        }
    } catch (const WorkspaceControlError& error) {
        // Nothing is undone: windows already moved stay where they went.
        logError(lcWorkspaceControl(),
                 "drag-timing error trace=%1 seq=%2 stage=%3 pid=%4 token=%5 stage_ms=%6 original=%7", traceID, sequence,
                 QString::fromLatin1(stage), current ? current->pid : 0, current ? current->windowID : 0,
                 QString::number(milliseconds(stageStart, clock.uptime()), 'f', 6), error.errorDescription());
        throw;
    }
    observation.finishedAt = clock.uptime();
    return observation;
}

} // namespace sorvan
