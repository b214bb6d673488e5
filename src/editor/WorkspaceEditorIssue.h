#pragma once

#include "foundation/Message.h"

#include <QString>

#include <exception>
#include <optional>
#include <variant>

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

// An issue as the editor shows it. Its words are read in the language in effect whenever it
// is shown, so a message shown before a change of language follows it. The code and the trace
// are never shown: they are in its one log line, next to the result the person read.
struct WorkspaceEditorIssueReport {
    L10n::Message result;                      // what failed
    std::optional<L10n::Message> shownContext;  // which windows failed and why, for an incomplete apply
    WorkspaceEditorIssueDescription description;
    QString trace;

    // The result, the context, the title and the recovery, one to a line.
    QString text() const;

    friend bool operator==(const WorkspaceEditorIssueReport&, const WorkspaceEditorIssueReport&) = default;
};

// What the editor's message area shows: a text, or an issue.
using WorkspaceEditorMessage = std::variant<L10n::Message, WorkspaceEditorIssueReport>;

// The message in the language in effect.
QString workspaceEditorMessageText(const WorkspaceEditorMessage& message);

// Writes the issue's log line, under a new trace, to the editor's log category and returns the
// issue to show. `context` (facts for the log, may be empty) stands for the cause in the log
// when there is no error; for an incomplete apply it is also shown, after the result: its
// lines are display texts that say which window failed. Main actor.
WorkspaceEditorIssueReport reportWorkspaceEditorIssue(WorkspaceEditorIssueKind kind, const L10n::Message& result,
                                                      const std::exception_ptr& error, const QString& context);

} // namespace sorvan
