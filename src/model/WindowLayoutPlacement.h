#pragma once

#include "foundation/Geometry.h"
#include "foundation/Message.h"
#include "foundation/Task.h"
#include "model/WindowLayoutObservation.h"
#include "model/WindowLayoutSelection.h"

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace sorvan {

class Clock;

// Why a placement gave up on its own account (not an error of one of its operations).
struct WindowLayoutPlacementFailure {
    L10n::Message operation; // the phase that did not settle, or "计算布局对齐"
    L10n::Message detail;    // "请求=%1$@；%2$@": the frame sought and the last observation

    friend bool operator==(const WindowLayoutPlacementFailure&, const WindowLayoutPlacementFailure&) = default;
};

// Puts one window into one cell of a single-window template and proves it got there: reads
// the window, waits out a running animation, moves it clear of the screen edge when the new
// size would not fit, resizes it, aligns it in the cell by the size it actually took, and
// waits until its accessibility frame and window-server frame agree, sit at the aligned
// frame and stay still for five reads.
//
// It touches the window only through the five operations its owner supplies, each of which
// hops to whatever owns the window, so the placement itself runs on the caller's task and
// is bound to no actor. All frames are in the top-left-origin space of the primary display.
struct WindowLayoutPlacement {
    using Read = std::function<Task<WindowLayoutObservation>()>;
    using Resize = std::function<Task<void>(WorkspaceSize)>;
    using Move = std::function<Task<void>(WorkspacePoint)>; // the new top-left corner
    using Record = std::function<void(const QString&)>;    // one diagnostic line; never fails
    using Pause = std::function<Task<void>()>;             // one polling interval; cancellable
    using MakeError = std::function<std::exception_ptr(const WindowLayoutPlacementFailure&)>;

    // The error thrown when the placement itself fails. The window's owner builds it, naming
    // the window (window control: a WorkspaceControlError with the failure's operation and
    // detail, the window's application and token, no accessibility code).
    MakeError makeError;
    WorkspaceRect requested; // the cell frame
    WorkspaceRect available; // the visible frame of the window's screen
    WindowLayoutSelection selection;
    Read read;
    Resize resize;
    Move move;
    Record record;
    Pause pause;

    // The polling interval between reads while waiting for a frame to settle.
    static constexpr std::chrono::milliseconds settlePollInterval{25};
    // A pause of settlePollInterval on `clock`, which must outlive every run that uses it.
    static Pause clockPause(Clock& clock);

    // Returns the window's final accessibility frame. Errors of the operations, cancellation
    // among them, pass through unchanged and leave the window where it is; the placement's
    // own failures are thrown as makeError made them. The placement is copied, so the caller
    // need not keep it alive.
    Task<WorkspaceRect> run() const;

    // Reads until five consecutive observations are identical, agree within 1.0 pt and lie
    // within 10.0 pt of `expected` (when given), pausing between reads; fails after 80
    // pauses with `phase` (display text of the step) as operation.
    Task<WindowLayoutObservation> waitForSettledFrame(std::optional<WorkspaceRect> expected,
                                                      L10n::Message phase) const;

private:
    static Task<WorkspaceRect> runPlacement(WindowLayoutPlacement placement);
    static Task<WindowLayoutObservation> settle(WindowLayoutPlacement placement, std::optional<WorkspaceRect> expected,
                                                L10n::Message phase);
    [[noreturn]] void fail(const WindowLayoutPlacementFailure& failure) const;
};

} // namespace sorvan
