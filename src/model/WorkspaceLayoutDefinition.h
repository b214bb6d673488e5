#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceLayoutNodeDefinition.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace sorvan {

// A tile's minimum size, in points.
struct WorkspaceMinimumSizeDefinition {
    QUuid layoutLeafID;
    double width = 0;
    double height = 0;

    static WorkspaceMinimumSizeDefinition fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMinimumSizeDefinition&, const WorkspaceMinimumSizeDefinition&) = default;
};

// The persisted layout of a Scene: its split tree (absent without tiles) and the minimum sizes
// of the leaves that have one.
struct WorkspaceLayoutDefinition {
    std::optional<WorkspaceLayoutNodeDefinition> root;
    std::vector<WorkspaceMinimumSizeDefinition> minimumSizes;

    static WorkspaceLayoutDefinition fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceLayoutDefinition&, const WorkspaceLayoutDefinition&) = default;
};

} // namespace sorvan
