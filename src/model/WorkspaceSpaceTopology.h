#pragma once

#include "foundation/Geometry.h"
#include "model/SpaceIdentifiers.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace sorvan {

struct WorkspaceSpaceDescriptor {
    WorkspaceSpaceID id;
    std::optional<QString> uuid;
    WorkspaceSpaceKind kind;
    // Position in its group's list as delivered; dropped entries keep their positions.
    int orderIndex = 0;

    friend bool operator==(const WorkspaceSpaceDescriptor&, const WorkspaceSpaceDescriptor&) = default;
};

struct WorkspaceManagedDisplaySpaces {
    QString managedDisplayIdentifier;
    std::set<WorkspaceDisplayID> displayIDs;
    std::vector<WorkspaceSpaceDescriptor> spaces;
    std::optional<WorkspaceSpaceID> currentSpaceID;

    friend bool operator==(const WorkspaceManagedDisplaySpaces&, const WorkspaceManagedDisplaySpaces&) = default;
};

// One connected screen; both rectangles in the global top-left coordinate space.
struct WorkspaceDisplaySnapshot {
    WorkspaceDisplayID id;
    std::optional<QString> uuid;
    QString name;
    WorkspaceRect frame;
    WorkspaceRect visibleFrame;

    friend bool operator==(const WorkspaceDisplaySnapshot&, const WorkspaceDisplaySnapshot&) = default;
};

struct WorkspaceSpaceTopology {
    bool separateSpaces = false;
    std::vector<WorkspaceDisplaySnapshot> displays;
    std::vector<WorkspaceManagedDisplaySpaces> groups;
    WorkspaceSpaceCompleteness completeness = WorkspaceSpaceCompleteness::unknown;

    friend bool operator==(const WorkspaceSpaceTopology&, const WorkspaceSpaceTopology&) = default;

    // Spaces of all groups in order, first occurrence of each id only.
    static std::vector<WorkspaceSpaceDescriptor> allSpaces(const std::vector<WorkspaceManagedDisplaySpaces>& groups);
    // Same, over the groups that hold the display; empty when none does.
    static std::vector<WorkspaceSpaceDescriptor> spacesForDisplay(WorkspaceDisplayID display,
                                                                  const std::vector<WorkspaceManagedDisplaySpaces>& groups);
    // The current Space of a display, only when every group holding it agrees on one.
    static std::optional<WorkspaceSpaceID> currentSpaceForDisplay(WorkspaceDisplayID display,
                                                                  const std::vector<WorkspaceManagedDisplaySpaces>& groups);
    // The display whose frame overlaps the given frame most; a tie (within 0.001) is no answer.
    static std::optional<WorkspaceDisplayID> displayForFrame(const WorkspaceRect& frame,
                                                             const std::vector<WorkspaceDisplaySnapshot>& displays);

    std::vector<WorkspaceSpaceDescriptor> allSpaces() const { return allSpaces(groups); }
    std::vector<WorkspaceSpaceDescriptor> spacesForDisplay(WorkspaceDisplayID display) const
    {
        return spacesForDisplay(display, groups);
    }
    std::optional<WorkspaceSpaceID> currentSpaceForDisplay(WorkspaceDisplayID display) const
    {
        return currentSpaceForDisplay(display, groups);
    }
    std::optional<WorkspaceDisplayID> displayForFrame(const WorkspaceRect& frame) const
    {
        return displayForFrame(frame, displays);
    }
};

} // namespace sorvan
