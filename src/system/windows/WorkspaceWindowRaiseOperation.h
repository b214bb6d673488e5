#pragma once

#include "foundation/Task.h"
#include "system/windows/records/WorkspaceWindowID.h"
#include "system/windows/records/WorkspaceWindowRaiseState.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace sorvan {

// The decisions of a raise, apart from the system: it reads who is in front, raises the
// window, activates its application when the raise alone is not enough, waits for the
// application to come to the front, raises once more and waits for the window to show, and
// succeeds only when a read shows the target in front. Every contact with the system is an
// injected operation, each of which moves to the executor it needs. Every phase and result is
// recorded as a trace line, for the log; on failure the error says in words what failed and
// what to do (a missing permission: where to grant it; a window or application gone: that it
// went). Only its log form (the detail) names the request, under which the trace is filed,
// with the step that failed.
struct WorkspaceWindowRaiseOperation {
    // What became of the target, read once a step has failed.
    enum class Presence { present, windowClosed, applicationQuit };


    WorkspaceWindowID target;
    // The request the log's trace lines are filed under.
    QString requestID;
    std::function<Task<WorkspaceWindowRaiseState>()> readState;
    // One raise of the target window; the accessibility result code.
    std::function<Task<std::int32_t>()> performRaise;
    // Asks the target's application to come to the front; whether the system accepted.
    std::function<Task<bool>()> activate;
    std::function<void(const QString&)> record;
    // The wait between two reads; ends with CancellationError when the task is cancelled.
    std::function<Task<void>()> pause;
    // Whether the target window and its application are still there; absent: taken as present.
    std::function<Task<Presence>()> readPresence;

    // Throws WorkspaceControlError (never flagged as a permission error), CancellationError,
    // or any other error of the operations unchanged. A control error is named as the raise
    // a person asked for (operationName()), whichever step failed: the step is the trace's.
    Task<void> run() const;

    // "Bring the window to the front", in the language in effect now.
    static QString operationName();
};

} // namespace sorvan
