#pragma once

#include "foundation/VariantCase.h"
#include "system/finder/NSErrorSnapshot.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <type_traits>
#include <variant>

namespace sorvan {

// Why the last raise or close of one application window failed, as its card shows it.
class OverviewWindowActionFailure {
public:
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

    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    OverviewWindowActionFailure(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static OverviewWindowActionFailure control(WorkspaceControlError error) { return Control{std::move(error)}; }
    static OverviewWindowActionFailure unexpected(NSErrorSnapshot error) { return Unexpected{std::move(error)}; }

    const Case& cases() const { return case_; }

    // The failure in words, in the language in effect now: window control's own description,
    // or the words of any other error. The banner's message and the card's tooltip both end
    // with it.
    QString detailText() const;
    // The same for the log: window control's description with its window, or the domain,
    // code, description and underlying errors of any other error.
    QString logText() const;

    friend bool operator==(const OverviewWindowActionFailure&, const OverviewWindowActionFailure&) = default;

private:
    Case case_;
};

} // namespace sorvan
