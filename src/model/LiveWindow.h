#pragma once

#include "foundation/Geometry.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/LiveProcessIdentity.h"
#include "model/LiveWindowCapabilities.h"
#include "model/LiveWindowDesktopMembership.h"
#include "model/LiveWindowID.h"
#include "model/LiveWindowReadState.h"
#include "model/WindowBooleanState.h"
#include "model/WindowListingEligibility.h"
#include "model/WindowServerWindowIdentity.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace sorvan {

class Clock;

enum class LiveWindowKind {
    finder,      // a Finder browser window
    application, // a window of any other application
};

// One catalogued live window: a plain value, compared on all its fields.
struct LiveWindow {
    LiveWindowID id; // the catalog's identifier; the record's identity in lists
    LiveWindowKind kind;
    LiveProcessIdentity process;
    QString applicationName;
    QString title;
    // In the window server's global coordinates: origin at the top-left corner of the main
    // display, y downwards.
    WorkspaceRect bounds;
    LiveWindowDesktopMembership desktopMembership;
    LiveWindowCapabilities capabilities; // empty unless the window is eligible
    LiveWindowReadState readState;
    std::optional<AccessibilityWindowIdentity> accessibilityIdentity;
    std::optional<WindowServerWindowIdentity> windowServerIdentity;
    WindowBooleanState minimizedState;
    WindowBooleanState hiddenState; // whether the window's application is hidden
    WindowBooleanState onScreenState;
    QDateTime observedAt; // when the facts were read
    WindowListingEligibility listingEligibility; // evaluated for the facts of this reading

    // The facts that every source establishes, in field order. The three yes/no facts start
    // unknown as not yet read (the reasons resolved now, in the language in effect) and the
    // reading is dated `observedAt`; a source that reads them sets them afterwards.
    LiveWindow(LiveWindowID id, LiveWindowKind kind, LiveProcessIdentity process, QString applicationName,
               QString title, WorkspaceRect bounds, LiveWindowDesktopMembership desktopMembership,
               LiveWindowCapabilities capabilities, LiveWindowReadState readState,
               std::optional<AccessibilityWindowIdentity> accessibilityIdentity,
               std::optional<WindowServerWindowIdentity> windowServerIdentity,
               WindowListingEligibility listingEligibility, QDateTime observedAt);
    // The same, dated by the clock's now.
    LiveWindow(LiveWindowID id, LiveWindowKind kind, LiveProcessIdentity process, QString applicationName,
               QString title, WorkspaceRect bounds, LiveWindowDesktopMembership desktopMembership,
               LiveWindowCapabilities capabilities, LiveWindowReadState readState,
               std::optional<AccessibilityWindowIdentity> accessibilityIdentity,
               std::optional<WindowServerWindowIdentity> windowServerIdentity,
               WindowListingEligibility listingEligibility, const Clock& clock);

    friend bool operator==(const LiveWindow&, const LiveWindow&);
};

} // namespace sorvan
