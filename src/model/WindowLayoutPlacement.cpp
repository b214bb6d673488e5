/*
 * Drives a window into a template cell through a fixed sequence: read, wait if the two frame
 * readings differ, shift it so the new size fits, resize, align by the size reached, verify. Each
 * wait runs through settle, whose accepted observation feeds the next step. The public entry
 * points copy the placement into static coroutines. Failures decided here leave through fail,
 * while exceptions from the supplied operations simply propagate.
 */
#include "model/WindowLayoutPlacement.h"

#include "foundation/Clock.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sorvan {

namespace {

// The two readings of one observation describe the same frame.
constexpr double agreementTolerance = 1.0;
// A frame counts as at its target (and a size as reached).
constexpr double closenessTolerance = 10.0;
// A pre-resize move smaller than this is not worth a write.
constexpr double preMoveThreshold = 1.0;
// Steady reads needed before the one that is accepted: with the first read, which has
// nothing to compare with, five identical reads in all.
constexpr int steadyReadsBeforeAccepting = 3;
// Counted afresh by each settle call, so every phase has its own budget: with clockPause, 80 × 25
// ms is 2 seconds plus the time the reads take.
constexpr int maximumPauses = 80;

bool within(double a, double b, double tolerance)
{
    // Written so that a NaN difference fails.
    return std::fabs(a - b) <= tolerance;
}

// Comparing all four edges also catches a size difference: equal origins with widths 3 points
// apart put maxX 3 apart, which fails.
bool framesAgree(const WindowLayoutObservation& observation)
{
    const WorkspaceRect& a = observation.accessibility;
    const WorkspaceRect& b = observation.windowServer;
    return within(a.minX(), b.minX(), agreementTolerance) && within(a.minY(), b.minY(), agreementTolerance)
           && within(a.maxX(), b.maxX(), agreementTolerance) && within(a.maxY(), b.maxY(), agreementTolerance);
}

// Origin and size are judged separately, so the far edge may be off by more: x and width each 8
// too large still pass, with maxX off by 16.
bool isClose(const WorkspaceRect& frame, const WorkspaceRect& target)
{
    return within(frame.minX(), target.minX(), closenessTolerance)
           && within(frame.minY(), target.minY(), closenessTolerance)
           && within(frame.width(), target.width(), closenessTolerance)
           && within(frame.height(), target.height(), closenessTolerance);
}

// Pushed inside the available range at its near edge, then pulled back so that `length`
// ends no further than its far edge; the far edge wins when both apply.
double preResizeStart(double current, double availableMin, double availableMax, double length)
{
    // For a range of 0 to 1440 and length 720, a window at 900 starts at 720. With length 1600 the
    // result is -160, overhanging the near edge.
    return std::min(std::max(current, availableMin), availableMax - length);
}

QString rectText(const WorkspaceRect& rect)
{
    return L10n::argumentText(rect);
}

QString expectedText(const std::optional<WorkspaceRect>& expected)
{
    return expected ? QStringLiteral("Optional(") + rectText(*expected) + QStringLiteral(")") : QStringLiteral("nil");
}

L10n::Message requestDetail(const WorkspaceRect& sought, const WindowLayoutObservation& observation)
{
    return L10n::message("请求=", sought, "；", observation.logDescription());
}

} // namespace

// The pause captures the clock by reference, so every copy of the placement sleeps on the same
// clock.
WindowLayoutPlacement::Pause WindowLayoutPlacement::clockPause(Clock& clock)
{
    return [&clock] { return clock.sleep(settlePollInterval); };
}

Task<WorkspaceRect> WindowLayoutPlacement::run() const
{
    // Passing *this by value stores a copy in the coroutine frame; a member coroutine would keep
    // only the pointer.
    return runPlacement(*this);
}

Task<WindowLayoutObservation> WindowLayoutPlacement::waitForSettledFrame(std::optional<WorkspaceRect> expected,
                                                                         L10n::Message phase) const
{
    return settle(*this, std::move(expected), std::move(phase));
}

void WindowLayoutPlacement::fail(const WindowLayoutPlacementFailure& failure) const
{
    // An empty makeError is handled like one that returns null, since calling an empty
    // std::function would throw bad_function_call instead.
    std::exception_ptr error = makeError ? makeError(failure) : std::exception_ptr();
    // Rethrowing a null pointer is undefined behaviour.
    if (!error)
        throw std::logic_error("WindowLayoutPlacement: makeError gave no error");
    std::rethrow_exception(error);
}

Task<WorkspaceRect> WindowLayoutPlacement::runPlacement(WindowLayoutPlacement placement)
{
    const std::optional<WorkspaceRect> noExpectation;
    const WorkspaceRect requested = placement.requested;

    co_await checkCancellation();
    WindowLayoutObservation observation = co_await placement.read();
    placement.record(QStringLiteral("phase=initial requested=") + rectText(requested) + QStringLiteral(" ")
                     + observation.logDescription());

    // The size is measured next, so readings that differ must settle first. When they already
    // agree, this single read is enough to go on.
    if (!framesAgree(observation)) {
        const L10n::Message phase(QStringLiteral("等待已有动画"));
        observation = co_await settle(placement, noExpectation, phase);
    }

    // A window 712 wide for a request of 720 is left unresized; the alignment below then works
    // with 712.
    const bool needsResize = !within(observation.accessibility.width(), requested.width(), closenessTolerance)
                             || !within(observation.accessibility.height(), requested.height(), closenessTolerance);
    if (needsResize) {
        const WorkspaceRect current = observation.accessibility;
        const WorkspaceRect& available = placement.available;
        const WorkspacePoint origin{
            preResizeStart(current.minX(), available.minX(), available.maxX(), requested.width()),
            preResizeStart(current.minY(), available.minY(), available.maxY(), requested.height()),
        };
        if (!within(origin.x, current.minX(), preMoveThreshold) || !within(origin.y, current.minY(), preMoveThreshold)) {
            co_await checkCancellation();
            co_await placement.move(origin);
            // The move should leave the size alone, so the old size is expected at the new origin.
            // If that never settles, fail throws and no resize is sent.
            const std::optional<WorkspaceRect> expected = WorkspaceRect(origin, current.size);
            const L10n::Message phase(QStringLiteral("准备缩放位置"));
            observation = co_await settle(placement, expected, phase);
        }
        // Cancellation is checked right before each write, so a cancelled run does not start
        // another change to the window.
        co_await checkCancellation();
        const WorkspaceSize size{requested.width(), requested.height()};
        co_await placement.resize(size);
        const L10n::Message phase(QStringLiteral("等待缩放完成"));
        // No frame is expected here because the application may refuse the requested size; any
        // size that holds still is accepted.
        observation = co_await settle(placement, noExpectation, phase);
    }

    // Aligned by the size the window took, which its application may have limited.
    const std::optional<WorkspaceRect> aligned = placement.selection.layoutTemplate.alignedFrame(
        placement.selection.cell, placement.available, observation.accessibility.size);
    // Happens for a cell outside the template, an unusable available area or a window size that is
    // not finite and positive. fail does not return, so *aligned is valid below.
    if (!aligned) {
        const WindowLayoutPlacementFailure failure{L10n::Message(QStringLiteral("计算布局对齐")),
                                                   requestDetail(requested, observation)};
        placement.fail(failure);
    }

    // aligned carries the observed size, so only the origin can differ here.
    if (!isClose(observation.accessibility, *aligned)) {
        co_await checkCancellation();
        const WorkspacePoint origin = aligned->origin;
        co_await placement.move(origin);
    }

    const L10n::Message phase(QStringLiteral("核验最终布局"));
    // Runs even when no move was needed, because the observation so far was not checked against
    // the aligned frame.
    const WindowLayoutObservation settled = co_await settle(placement, aligned, phase);
    placement.record(QStringLiteral("result=verified requested=") + rectText(requested) + QStringLiteral(" aligned=")
                     + rectText(*aligned) + QStringLiteral(" ") + settled.logDescription());
    // The observed frame is returned, which may differ from the aligned one by up to 10 points per
    // value.
    co_return settled.accessibility;
}

Task<WindowLayoutObservation> WindowLayoutPlacement::settle(WindowLayoutPlacement placement,
                                                            std::optional<WorkspaceRect> expected, L10n::Message phase)
{
    std::optional<WindowLayoutObservation> previous;
    int steadyReads = 0;
    int pauses = 0;
    for (;;) {
        co_await checkCancellation();
        const WindowLayoutObservation observation = co_await placement.read();
        // The first read has no predecessor and is never steady.
        const bool steady = previous && framesAgree(observation)
                            && (!expected || isClose(observation.accessibility, *expected))
                            && observation == *previous;
        // With identical reads, steadyReads is 0, 1, 2, 3 at reads two to five, so the fifth is
        // accepted after four pauses.
        if (steady && steadyReads >= steadyReadsBeforeAccepting) {
            placement.record(QStringLiteral("phase=") + L10n::text(phase) + QStringLiteral(" expected=")
                             + expectedText(expected) + QStringLiteral(" ") + observation.logDescription());
            co_return observation;
        }
        // One unsteady read discards the whole streak, but it becomes the new previous and can
        // begin the next one.
        const int nextSteadyReads = steady ? steadyReads + 1 : 0;

        co_await placement.pause();
        ++pauses;
        // Tested after the pause, so read 80 is the last that can succeed.
        if (pauses >= maximumPauses) {
            const L10n::Message detail = requestDetail(expected.value_or(placement.requested), observation);
            placement.record(QStringLiteral("result=failed phase=") + L10n::text(phase) + QStringLiteral(" ")
                             + L10n::text(detail));
            const WindowLayoutPlacementFailure failure{phase, detail};
            placement.fail(failure);
        }

        previous = observation;
        steadyReads = nextSteadyReads;
    }
}

} // namespace sorvan
