#pragma once

#include "model/WorkspaceWindowMatch.h"
#include "system/windows/selection/WorkspaceWindowMatching.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace sorvan {

// Which window a Scene member gets among its application's windows.
class WorkspaceWindowSelection {
public:
    // This window is the member's.
    struct Selected {
        WorkspaceWindowID window;
        friend bool operator==(const Selected&, const Selected&) = default;
    };
    // Several windows qualify: the user chooses.
    struct Choose {
        friend bool operator==(const Choose&, const Choose&) = default;
    };
    // No window of the application is free for the member.
    struct Unavailable {
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    using Case = std::variant<Selected, Choose, Unavailable>;

    static WorkspaceWindowSelection selected(WorkspaceWindowID window) { return WorkspaceWindowSelection(Selected{std::move(window)}); }
    static WorkspaceWindowSelection choose() { return WorkspaceWindowSelection(Choose{}); }
    static WorkspaceWindowSelection unavailable() { return WorkspaceWindowSelection(Unavailable{}); }

    const Case& cases() const { return case_; }
    // The selected window; none for the other cases.
    const WorkspaceWindowID* selectedWindow() const
    {
        const auto* selected = std::get_if<Selected>(&case_);
        return selected ? &selected->window : nullptr;
    }

    // The member's window among `windows` (of any application): the preferred one when it is
    // free; otherwise the one window its hints name, when free; otherwise the choice rules of
    // the overload below. `claimed` holds the windows not free for this member.
    static WorkspaceWindowSelection select(const QString& bundleIdentifier, const std::optional<WorkspaceWindowMatch>& match,
                                           const std::optional<WorkspaceWindowID>& preferred,
                                           const std::vector<WorkspaceWindow>& windows,
                                           const WorkspaceWindowIDSet& claimed);
    // Without hints: with a preferred window, that one when it is free, else the user chooses
    // (even between one); without, the only free window. Unavailable when none is free.
    static WorkspaceWindowSelection select(const std::optional<WorkspaceWindowID>& preferred,
                                           const std::vector<WorkspaceWindow>& candidates,
                                           const WorkspaceWindowIDSet& claimed);

    friend bool operator==(const WorkspaceWindowSelection&, const WorkspaceWindowSelection&) = default;

private:
    explicit WorkspaceWindowSelection(Case value) : case_(std::move(value)) {}

    Case case_;
};

} // namespace sorvan
