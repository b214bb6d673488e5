#pragma once

#include "editor/views/WorkspaceEditorLocationChoices.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan::test {

// Four displays as the location picker sees them: "A" (desktops 11 and 12, full-screen 13,
// showing 11), "B" (desktops 21 to 23, showing 22), "C" (only full-screen 31) and one known
// only by its runtime key (desktop 41). Each display numbers its own desktops: 21 is "桌面 1".
inline WorkspaceSpaceTopology locationTopology()
{
    const auto display = [](std::uint32_t id, std::optional<QString> uuid, double x) {
        return WorkspaceDisplaySnapshot{WorkspaceDisplayID{id}, std::move(uuid),
                                        QStringLiteral("Display %1").arg(id), WorkspaceRect{x, 0, 1000, 800},
                                        WorkspaceRect{x, 25, 1000, 775}};
    };
    // The window server's place of the Space on its display is the last digit of its number, less one.
    const auto space = [](std::uint64_t id, WorkspaceSpaceKind kind) {
        return WorkspaceSpaceDescriptor{WorkspaceSpaceID{id}, QStringLiteral("space-%1").arg(id), kind,
                                        static_cast<int>(id % 10) - 1};
    };
    const auto group = [](QString name, std::uint32_t display, std::vector<WorkspaceSpaceDescriptor> spaces,
                          std::uint64_t current) {
        return WorkspaceManagedDisplaySpaces{std::move(name), {WorkspaceDisplayID{display}}, std::move(spaces),
                                             WorkspaceSpaceID{current}};
    };
    const WorkspaceSpaceKind user = WorkspaceSpaceKind::user();
    const WorkspaceSpaceKind fullScreen = WorkspaceSpaceKind::fullscreen();
    WorkspaceSpaceTopology topology;
    topology.separateSpaces = true;
    topology.completeness = WorkspaceSpaceCompleteness::verifiedCoveredRange;
    topology.displays = {display(1, QStringLiteral("A"), 0), display(2, QStringLiteral("B"), 1000),
                         display(3, QStringLiteral("C"), 2000), display(4, std::nullopt, 3000)};
    topology.groups = {group(QStringLiteral("A"), 1, {space(11, user), space(12, user), space(13, fullScreen)}, 11),
                       group(QStringLiteral("B"), 2, {space(21, user), space(22, user), space(23, user)}, 22),
                       group(QStringLiteral("C"), 3, {space(31, fullScreen)}, 31),
                       group(QStringLiteral("R"), 4, {space(41, user)}, 41)};
    return topology;
}

// What the editor holds after a clean read of `topology`, shown on display `editorDisplay`.
struct LocationRead {
    WorkspaceLocationContext context;
    std::optional<WorkspaceSpaceTopology> topology;
};

inline LocationRead locationRead(const WorkspaceSpaceTopology& topology = locationTopology(),
                                 std::optional<QString> editorDisplay = QStringLiteral("A"))
{
    return {WorkspaceLocationContext::fromTopology(topology, std::move(editorDisplay), true, std::nullopt), topology};
}

} // namespace sorvan::test
