#pragma once

#include "foundation/VariantCase.h"
#include "system/finder/NSErrorSnapshot.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <type_traits>
#include <variant>

namespace sorvan {

// Which action of one application window's card failed, and why, as its card shows it.
class OverviewWindowActionFailure {
public:
    // What the person asked for: a click on the card brings the window to the front, or
    // restores it when it is minimised; its close button closes it.
    enum class Action { bringToFront, restore, close };

    // Window control refused or failed the operation.
    struct Control {
        WorkspaceControlError error;
        friend bool operator==(const Control&, const Control&) = default;
    };
    // Any other error, copied for display.
    struct Unexpected {
        NSErrorSnapshot error;
        friend bool operator==(const Unexpected&, const Unexpected&) = default;
    };
    using Case = std::variant<Control, Unexpected>;

    // The action and one of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    OverviewWindowActionFailure(Action action, Alternative value)
        : action_(action)
        , case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static OverviewWindowActionFailure control(Action action, WorkspaceControlError error)
    {
        return {action, Control{std::move(error)}};
    }
    static OverviewWindowActionFailure unexpected(Action action, NSErrorSnapshot error)
    {
        return {action, Unexpected{std::move(error)}};
    }

    Action action() const { return action_; }
    const Case& cases() const { return case_; }

    // The failure in words, in the language in effect now: window control's own description,
    // or the words of any other error. The card's tooltip ends with it, after the action.
    QString detailText() const;
    // Only why it failed: window control's detail as a person reads it, without the
    // application and the step that failed (which, in a restore, is another action: bringing
    // the window to the front), or the words of any other error. The banner's message, which
    // names the window and the action the person asked for, ends with it.
    QString reasonText() const;
    // The same for the log: window control's description with its window, or the domain,
    // code, description and underlying errors of any other error.
    QString logText() const;

    friend bool operator==(const OverviewWindowActionFailure&, const OverviewWindowActionFailure&) = default;

private:
    Action action_;
    Case case_;
};

} // namespace sorvan
