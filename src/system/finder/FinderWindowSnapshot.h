#pragma once

#include "model/FinderWindowPreviewIdentity.h"
#include "system/finder/FinderCGWindowMappingState.h"
#include "system/finder/FinderMetadataState.h"
#include "system/finder/FinderTagColor.h"
#include "system/finder/FinderVirtualLocation.h"
#include "system/finder/FinderWindowLocation.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sorvan {

// One file-manager browser window as read: each scripted property as its value or the failure
// that kept it unread, and the window's join to the window server's list. Identified by the
// file manager's own scripting id of the window.
struct FinderWindowSnapshot {
    std::int64_t sourceWindowID = 0;
    FinderMetadataState<QString> name;
    FinderMetadataState<FinderWindowLocation> location;
    // An available absent colour means the folder has no label.
    FinderMetadataState<std::optional<FinderTagColor>> tagColor;
    // Built as not evaluated; the mapper replaces it.
    FinderCGWindowMappingState cgWindowMapping;
    // Set when the window shows one of the file manager's places that are not folders.
    std::optional<FinderVirtualLocation> virtualLocation;
    // Absent: no reading was made.
    std::optional<FinderMetadataState<bool>> minimized;
    std::optional<FinderMetadataState<bool>> maximized;
    std::optional<FinderMetadataState<bool>> resizable;

    // The identity for lists and diffing.
    std::int64_t id() const { return sourceWindowID; }
    // The window with its verified window-server window; none unless the mapping is mapped.
    std::optional<FinderWindowPreviewIdentity> previewIdentity() const
    {
        const WindowServerWindow* window = cgWindowMapping.mappedWindow();
        if (!window)
            return std::nullopt;
        return FinderWindowPreviewIdentity{sourceWindowID, window->cgWindowID, window->ownerPID};
    }

    friend bool operator==(const FinderWindowSnapshot&, const FinderWindowSnapshot&) = default;
};

} // namespace sorvan
