/*
 * Assembles WorkspaceSpaceTopology values for tests through chained calls. display(), group() and
 * completeness() change the one topology held by the builder and return the builder itself, while
 * build() hands out a copy. space() makes the descriptors that group() takes.
 */
#pragma once

#include "model/WorkspaceSpaceRead.h"
#include "model/WorkspaceSpaceTopology.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace sorvan::samples {

inline WorkspaceSpaceDescriptor space(std::uint64_t id, std::optional<QString> uuid, int orderIndex,
                                      WorkspaceSpaceKind kind = WorkspaceSpaceKind::user())
{
    return {WorkspaceSpaceID{id}, std::move(uuid), kind, orderIndex};
}

// A display and Space topology described in a few lines.
class SpaceTopologyBuilder {
public:
    SpaceTopologyBuilder& display(std::uint32_t id, std::optional<QString> uuid, QString name)
    {
        WorkspaceDisplaySnapshot snapshot;
        snapshot.id = WorkspaceDisplayID{id};
        snapshot.uuid = std::move(uuid);
        snapshot.name = std::move(name);
        topology_.displays.push_back(snapshot);
        return *this;
    }

    // The display IDs aren't checked against display(), so a group may name a display that the
    // topology doesn't list.
    SpaceTopologyBuilder& group(std::initializer_list<std::uint32_t> displayIDs,
                                std::vector<WorkspaceSpaceDescriptor> spaces, std::optional<std::uint64_t> current)
    {
        WorkspaceManagedDisplaySpaces group;
        // Numbered by the groups already present, before this one is added: the first is group-0,
        // the second group-1.
        group.managedDisplayIdentifier = QStringLiteral("group-%1").arg(topology_.groups.size());
        for (std::uint32_t id : displayIDs)
            group.displayIDs.insert(WorkspaceDisplayID{id});
        group.spaces = std::move(spaces);
        // With no current space the field keeps its default value.
        if (current)
            group.currentSpaceID = WorkspaceSpaceID{*current};
        topology_.groups.push_back(group);
        return *this;
    }

    SpaceTopologyBuilder& completeness(WorkspaceSpaceCompleteness value)
    {
        topology_.completeness = value;
        return *this;
    }

    WorkspaceSpaceTopology build() const { return topology_; }

private:
    WorkspaceSpaceTopology topology_;
};

} // namespace sorvan::samples
