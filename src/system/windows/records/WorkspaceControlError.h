#pragma once

#include "foundation/Error.h"
#include "system/windows/records/WorkspaceApplication.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace sorvan {

// The error of every window-control operation. Operation and detail are display texts,
// already in the language of the moment the error was made; the window part of the
// description is looked up whenever the description is read.
class WorkspaceControlError final : public Error {
public:
    QString operation;
    WorkspaceApplication application;
    // The token concerned; 0 for an application instance as a whole; absent when no window or
    // process is named (the permission error).
    std::optional<std::int32_t> windowID;
    QString detail;
    // What a person reads in place of a detail that is a trace (result codes, process
    // numbers); empty where the detail already reads as words. Made from the same fault as the
    // detail, so equality leaves it out.
    QString shownDetail;
    // The accessibility result code that caused the failure.
    std::optional<std::int32_t> rawAXError;
    // Only the missing accessibility permission sets it: callers offer the permission request
    // instead of a retry.
    bool requiresAccessibilityPermission = false;

    WorkspaceControlError() = default;
    WorkspaceControlError(QString operation, WorkspaceApplication application, std::optional<std::int32_t> windowID,
                          QString detail, std::optional<std::int32_t> rawAXError = std::nullopt,
                          bool requiresAccessibilityPermission = false);

    // "title · operation（窗口 7）：detail", in the language in effect now: the form for the log,
    // where the token tells the windows of one application apart.
    QString errorDescription() const;
    // "title · operation：detail": the form a person reads, with the shown detail where there is
    // one. A token or a result code means nothing to them.
    QString shownDescription() const;

    QString domain() const override;
    // The accessibility result code, 0 without one.
    long long code() const override;
    // The shown form.
    L10n::Message localizedDescription() const override;

    friend bool operator==(const WorkspaceControlError&, const WorkspaceControlError&);
};

// The description for a log line: a window-control or reopen-required error's log form with
// its token and numbers, any other error's localized description.
QString loggedDescription(const Error& error);

// Whether the error is window control's missing accessibility permission; false for none.
bool requiresAccessibilityPermission(const std::exception_ptr& error);

} // namespace sorvan
