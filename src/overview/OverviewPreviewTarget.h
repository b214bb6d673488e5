#pragma once

#include "model/OverviewCategory.h"
#include "model/WindowServerWindowIdentity.h"
#include "overview/OverviewPreviewCardID.h"

#include <QString>

#include <optional>

namespace sorvan {

// What the preview scheduler is asked to preview for one card.
struct OverviewPreviewTarget {
    OverviewPreviewCardID cardID;
    OverviewCategory category; // the tab the card belongs to
    // The card window's verified window-server identity; absent when none was established.
    std::optional<WindowServerWindowIdentity> identity;
    // Display text saying why the identity is absent; without it the scheduler shows its own.
    std::optional<QString> identityUnavailableReason;

    friend bool operator==(const OverviewPreviewTarget&, const OverviewPreviewTarget&) = default;
};

} // namespace sorvan
