#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace sorvan {

// What the raise sequence reads before and after each of its steps.
struct WorkspaceWindowRaiseState {
    std::optional<std::int32_t> foregroundPID;  // the frontmost application; none when there is none
    // The token of the target application's focused window when the control actor retains it.
    std::optional<std::int32_t> focusedToken;
    std::int32_t focusReadCode = 0;  // the accessibility result of the focused-window read

    // "foregroundPID=… focusedToken=… focusReadAXError=…", absent values as "无" in the
    // language in effect now.
    QString summary() const;

    friend bool operator==(const WorkspaceWindowRaiseState&, const WorkspaceWindowRaiseState&) = default;
};

} // namespace sorvan
