#pragma once

#include "model/FinderWindowPreviewIdentity.h"
#include "model/WindowServerWindowIdentity.h"
#include "system/finder/WindowPreviewFailureCause.h"
#include "system/finder/WindowPreviewStage.h"

#include <QString>

#include <optional>

namespace sorvan {

// A failed preview capture of any application's window.
struct WindowPreviewFailure {
    WindowPreviewStage stage;
    WindowServerWindowIdentity identity;
    WindowPreviewFailureCause cause;

    // The one-line message for the log, in the language in effect now: "stage title失败
    // （CGWindowID 7, PID 42）：" and what the cause says, a system error with its domain and code.
    QString localizedMessage() const;
    // What a person reads under "Preview unavailable": what failed in words, or where to allow
    // screen recording; nothing for a window the capture could not tell apart, which the
    // heading says well enough.
    std::optional<QString> shownMessage() const;

    friend bool operator==(const WindowPreviewFailure&, const WindowPreviewFailure&) = default;
};

// A failed preview capture of a file-manager window. It has no user message of its own.
struct FinderWindowPreviewFailure {
    WindowPreviewStage stage;
    FinderWindowPreviewIdentity identity;
    FinderWindowPreviewFailureCause cause;

    friend bool operator==(const FinderWindowPreviewFailure&, const FinderWindowPreviewFailure&) = default;
};

} // namespace sorvan
