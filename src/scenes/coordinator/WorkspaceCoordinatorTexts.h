#pragma once

#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceSpaceDiagnostic.h"
#include "system/windows/records/WorkspaceApplication.h"

#include <QString>

#include <exception>
#include <vector>

namespace sorvan {

namespace platform {
class SystemWorkspace;
}

// The texts the coordinator's operations share for what they show and log.

// The application of a member's bundle identifier, titled with the name the file manager
// shows for its installed bundle, every ".app" in it removed; titled with the bundle
// identifier itself when no such application is installed. Main actor.
WorkspaceApplication applicationDisplayName(const platform::SystemWorkspace& workspace, const QString& bundleIdentifier);

// One line for any error, as a person reads it: its description. Sorvan's errors give their
// own (in the language in effect), a catalog that could not be written what failed in words;
// any other exception its what(); anything else "unknown error". Any thread.
QString errorDetailText(const std::exception_ptr& error);
QString errorDetailText(const std::exception& error);
// The same line for the log, with the error's domain and code after it:
// "description (domain, code)"; another exception's domain is its type's name and its code 1.
// Any thread.
QString errorLogText(const std::exception_ptr& error);
QString errorLogText(const std::exception& error);

// A place in one line, "display · desktop": the display's name or "屏幕 <UUID>", the
// desktop's label or "桌面 <Space number>", the fallbacks in the language in effect. A name
// or label present but empty is kept. Any thread.
QString displayDescription(const WorkspaceLocationEvidence& evidence);

// The error for a Space read that gave no value: unavailable with the texts of its
// diagnostics joined as the language joins clauses, or with the fallback when it has none; the
// diagnostics' domains and codes go to the log. Any thread.
WorkspaceLifecycleError lifecycleError(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics, const QString& fallback);

// A text without arguments in the language in effect; `key` is its Simplified Chinese text.
// Any thread.
QString localizedText(const QString& key);

// What an error says after the member's name, in the language in effect: a window-control
// error's words without its application and step (the line names the member once), any other
// error's detail text. Any thread.
QString memberErrorText(const std::exception_ptr& error);

// Names (applications' titles) in one list as the language in effect writes it in running text
// ("TextEdit, Safari and Notes"). Any thread.
QString namesList(const std::vector<QString>& names);

// The line of a member whose step failed, in the language in effect: the application's title,
// then memberErrorText ("Notes: …"). Logs the failure with its domain and code. Any thread.
QString memberFailureLine(const WorkspaceApplication& application, const std::exception_ptr& error);
// What an apply short of the accessibility permission left out and why, each said once, in
// the language in effect: the members not arranged (their applications' titles) in one line
// when there are any, then why Sorvan needs the permission and where to allow it, in the words
// of the drawer's permission prompt. Any thread.
std::vector<QString> accessibilityNotAllowedLines(const std::vector<QString>& notArranged);

// The line of a member whose failure ended the arranging of every later one, in the language
// in effect. Any thread.
QString arrangingStoppedLine(const WorkspaceApplication& application, const std::exception_ptr& error);
// The line of a member left unarranged because the arranging stopped before it, in the
// language in effect. Any thread.
QString leftUnarrangedLine(const WorkspaceApplication& application);

} // namespace sorvan
