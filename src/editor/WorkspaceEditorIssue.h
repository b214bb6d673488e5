#pragma once

#include "foundation/Message.h"

#include <QString>

#include <exception>

namespace sorvan {

// What kind of failure an editor issue reports.
enum class WorkspaceEditorIssueKind {
    windowsUnreadable,
    windowUnavailable,
    windowAlreadyAssigned,
    // An apply ended with windows not in their places; the context says which and why.
    applyIncomplete,
    internalFailure,
};

// The stable code of an issue and what it tells the user: what went wrong and what to do.
struct WorkspaceEditorIssueDescription {
    QString code;
    L10n::Message title;
    L10n::Message recovery;

    friend bool operator==(const WorkspaceEditorIssueDescription&, const WorkspaceEditorIssueDescription&) = default;
};

// The description of an issue of `kind` caused by `error` (null: none). A window-control
// error that requires the Accessibility permission is described as that, whatever the kind.
WorkspaceEditorIssueDescription workspaceEditorIssueDescription(WorkspaceEditorIssueKind kind,
                                                                const std::exception_ptr& error);

// Writes the issue's log line, under a new trace, to the editor's log category and returns the
// text to show in the language in effect: `result` (what failed, display text), then the title
// with the code and trace, then the recovery. `context` (facts for the log, may be empty)
// stands for the cause in the log when there is no error; for an incomplete apply it is also
// shown, after the result: its lines are display texts that say which window failed. Main actor.
QString reportWorkspaceEditorIssue(WorkspaceEditorIssueKind kind, const QString& result,
                                   const std::exception_ptr& error, const QString& context);

} // namespace sorvan
