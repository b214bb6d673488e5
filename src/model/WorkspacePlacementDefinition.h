#pragma once

#include "foundation/Geometry.h"
#include "foundation/Json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sorvan {

// Facts that recognise a screen again among the current screens.
struct WorkspaceScreenMatchHint {
    std::optional<QString> displayName;
    std::optional<std::uint32_t> vendorNumber;
    std::optional<std::uint32_t> modelNumber;
    std::optional<std::uint32_t> serialNumber; // 0 when the display has none
    std::optional<std::int64_t> pixelWidth;    // frame width times backing scale, truncated
    std::optional<std::int64_t> pixelHeight;

    static WorkspaceScreenMatchHint fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceScreenMatchHint&, const WorkspaceScreenMatchHint&);
};

// The screen a Scene's layout was saved for. capturedVisibleFrame is in the windowing
// system's global coordinates (origin at the lower left of the primary screen, y up).
struct WorkspacePlacementDefinition {
    WorkspaceSize containerSize;
    WorkspacePoint normalizedAnchor; // unit coordinates within the visible frame
    std::optional<WorkspaceScreenMatchHint> screenMatchHint;
    WorkspaceRect capturedVisibleFrame;

    static WorkspacePlacementDefinition fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspacePlacementDefinition&, const WorkspacePlacementDefinition&) = default;
};

} // namespace sorvan
