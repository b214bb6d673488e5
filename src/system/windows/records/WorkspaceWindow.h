#pragma once

#include "foundation/Geometry.h"
#include "model/WindowBooleanState.h"
#include "model/WindowListingEligibility.h"
#include "model/WorkspaceWindowMatch.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// What one inspection of a window found.
struct WorkspaceWindow {
    WorkspaceWindowID id;
    QString title; // the application's title when the window has none
    WorkspaceRect bounds; // top-left origin of the primary display, y down
    std::optional<bool> minimized; // absent when the read failed
    bool supportsClose = false;
    std::optional<bool> canMove;
    bool isStandard = false;
    std::optional<QString> unavailableReason; // why it cannot join a Scene; absent when it can
    WorkspaceWindowMatch windowMatch;
    WindowBooleanState minimizedState;
    WindowBooleanState hiddenState;
    std::optional<std::uint32_t> exactWindowID; // the window server's number, once established
    std::vector<QString> identityDiagnostics;
    WindowBooleanState userWindowState;
    WindowBooleanState orderedInState;

    // A standard window that can be moved and closed, every state read: not minimised, not
    // hidden, a user window in the display order.
    static WorkspaceWindow standard(WorkspaceWindowID id, QString title, WorkspaceRect bounds = {},
                                    std::optional<std::uint32_t> exactWindowID = std::nullopt);

    // The shared listing rule for this window. An inspection reads no on-screen state, so it
    // counts as unknown.
    WindowListingEligibility listingEligibility() const;
    // Whether the window may join a Scene as a selected member: besides what is listed, a
    // standard user window whose application is hidden, or that its application ordered out,
    // since presenting it again or the application can bring it back.
    WindowListingEligibility memberEligibility() const;
    // Known not minimised, known not hidden and known out of the display order: the
    // application took it away, and only the application can show it again.
    bool isOrderedOutOnly() const;

    // Field by field; bounds exactly, texts under canonical equivalence.
    friend bool operator==(const WorkspaceWindow& a, const WorkspaceWindow& b);
};

} // namespace sorvan
