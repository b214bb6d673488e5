#pragma once

#include "overview/OverviewApplicationCard.h"
#include "overview/OverviewCardActionState.h"
#include "overview/OverviewWindowActionFailure.h"
#include "overview/views/WindowOverviewCard.h"
#include "system/spaces/WorkspaceLocationPresentation.h"

#include <QString>

#include <optional>

namespace sorvan {

// An application window's card as the App list configures it from the store: the card,
// its location badges (empty outside the scope of all windows), the button states, the
// last layout failure and the last failure of its raise, restore or close. It draws as a
// WindowOverviewCard.
struct ApplicationOverviewCard {
    OverviewApplicationCard card;
    WorkspaceLocationPresentation location;
    OverviewCardActionState raiseAction = OverviewCardActionState::enabled();
    OverviewCardActionState closeAction = OverviewCardActionState::enabled();
    OverviewCardActionState layoutAction = OverviewCardActionState::enabled();
    std::optional<QString> layoutFailure;
    std::optional<OverviewWindowActionFailure> failure;

    // What the window card shows, in the language in effect now. The title falls back to the
    // application's name; a failure or a reading that is not current gives a status.
    WindowOverviewCard::Content content() const;
    // The failure's text, then the reason of a stale reading, one per line; none without either.
    std::optional<QString> diagnostic() const;

    friend bool operator==(const ApplicationOverviewCard&, const ApplicationOverviewCard&) = default;
};

} // namespace sorvan
