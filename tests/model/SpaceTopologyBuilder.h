#pragma once

#include "system/spaces/records/WorkspaceSpaceRead.h"
#include "system/spaces/records/WorkspaceSpaceTopology.h"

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
        m_topology.displays.push_back(snapshot);
        return *this;
    }

    SpaceTopologyBuilder& group(std::initializer_list<std::uint32_t> displayIDs,
                                std::vector<WorkspaceSpaceDescriptor> spaces, std::optional<std::uint64_t> current)
    {
        WorkspaceManagedDisplaySpaces group;
        group.managedDisplayIdentifier = QStringLiteral("group-%1").arg(m_topology.groups.size());
        for (std::uint32_t id : displayIDs)
            group.displayIDs.insert(WorkspaceDisplayID{id});
        group.spaces = std::move(spaces);
        if (current)
            group.currentSpaceID = WorkspaceSpaceID{*current};
        m_topology.groups.push_back(group);
        return *this;
    }

    SpaceTopologyBuilder& completeness(WorkspaceSpaceCompleteness value)
    {
        m_topology.completeness = value;
        return *this;
    }

    WorkspaceSpaceTopology build() const { return m_topology; }

private:
    WorkspaceSpaceTopology m_topology;
};

} // namespace sorvan::samples
