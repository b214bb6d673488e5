#pragma once

#include "foundation/VariantCase.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace sorvan {

// The state of one action button of a card (raise, close, lay out): the store decides it,
// the card shows it. Reasons and labels are display texts, resolved when the state was made.
class OverviewCardActionState {
public:
    // The action cannot run now, for the reason given.
    struct Disabled {
        QString reason;
        friend bool operator==(const Disabled&, const Disabled&) = default;
    };
    // The action is running; the label says so.
    struct InProgress {
        QString label;
        friend bool operator==(const InProgress&, const InProgress&) = default;
    };
    struct Enabled {
        friend bool operator==(const Enabled&, const Enabled&) = default;
    };
    using Case = std::variant<Disabled, InProgress, Enabled>;

    // One of the three cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    OverviewCardActionState(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static OverviewCardActionState disabled(QString reason) { return Disabled{std::move(reason)}; }
    static OverviewCardActionState inProgress(QString label) { return InProgress{std::move(label)}; }
    static OverviewCardActionState enabled() { return Enabled{}; }

    const Case& cases() const { return case_; }
    bool isEnabled() const { return std::holds_alternative<Enabled>(case_); }

    // The button's tooltip, in the language in effect now: "不可用：" and the reason, the
    // label of a running action as it is, or "可以执行".
    QString helpText() const;

    friend bool operator==(const OverviewCardActionState&, const OverviewCardActionState&) = default;

private:
    Case case_;
};

} // namespace sorvan
