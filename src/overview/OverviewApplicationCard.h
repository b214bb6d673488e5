#pragma once

#include "foundation/Geometry.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/LiveProcessIdentity.h"
#include "model/LiveWindowCapabilities.h"
#include "model/LiveWindowID.h"
#include "model/LiveWindowReadState.h"
#include "model/WindowServerWindowIdentity.h"

#include <QString>

#include <optional>

namespace sorvan {

// One catalogued window of a running application, with the live window's facts the card
// needs. Identified by `id`, compared on every field (a moved window is another value).
struct OverviewApplicationCard {
    LiveWindowID id;
    QString applicationName;
    QString windowTitle;
    LiveProcessIdentity process;
    LiveWindowReadState readState;
    // Raise and close need it.
    std::optional<AccessibilityWindowIdentity> accessibilityIdentity;
    // The scope filter and previews need it.
    std::optional<WindowServerWindowIdentity> windowServerIdentity;
    LiveWindowCapabilities capabilities;
    WorkspaceRect bounds;
    // In the Dock: a click on the card brings it back; it cannot be laid out meanwhile.
    bool isMinimized = false;

    friend bool operator==(const OverviewApplicationCard&, const OverviewApplicationCard&) = default;
};

} // namespace sorvan
