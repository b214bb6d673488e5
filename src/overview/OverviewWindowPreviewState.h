#pragma once

#include "foundation/VariantCase.h"
#include "overview/OverviewPreviewFrame.h"
#include "system/finder/WindowPreviewFailure.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace sorvan {

// The preview state of one card, as its view shows it. Not compared: frames have no equality.
class OverviewWindowPreviewState {
public:
    // A frame of the card's current window; it stays shown while the window is captured again.
    struct Available {
        OverviewPreviewFrame frame;
    };
    // The latest capture failed, or the scheduler refused it (two cards share one window).
    struct Unavailable {
        WindowPreviewFailure failure;
    };
    // The card has no verified window-server identity; the text says why, in the user's language.
    struct IdentityUnavailable {
        QString reason;
    };
    // Nothing shown and nothing pending.
    struct Idle {};
    // Screen recording is not allowed, so nothing is captured.
    struct PermissionRequired {};
    // A capture of the card's window is under way.
    struct Loading {};
    using Case = std::variant<Available, Unavailable, IdentityUnavailable, Idle, PermissionRequired, Loading>;

    OverviewWindowPreviewState() : case_(Idle{}) {}
    // One of the six cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    OverviewWindowPreviewState(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }

private:
    Case case_;
};

} // namespace sorvan
