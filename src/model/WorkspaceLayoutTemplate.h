#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceNode.h"

#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

namespace sorvan {

// The arrangements a Scene's layout starts from: two, three or four tiles. Identified by its
// raw value, the case name.
enum class WorkspaceLayoutTemplate {
    twoColumns,
    twoRows,
    threeColumns,
    threeRows,
    oneAboveTwoBelow,
    twoAboveOneBelow,
    fourEqual,
    topTwoBottomOne,
    topOneBottomTwo,
    leftTwoRightOne,
    leftOneRightTwo,
};

// Every template, in declaration order.
const std::array<WorkspaceLayoutTemplate, 11>& allWorkspaceLayoutTemplates();

QString rawValue(WorkspaceLayoutTemplate layoutTemplate);
// Exact, case-sensitive: "TwoColumns" names no template.
std::optional<WorkspaceLayoutTemplate> workspaceLayoutTemplate(const QString& rawValue);

int leafCount(WorkspaceLayoutTemplate layoutTemplate);
// The short name for the template menu, in the language in effect.
QString displayName(WorkspaceLayoutTemplate layoutTemplate);
// The leaves as rectangles in the unit square with the origin at the top left and y down, in
// leaf order; a layout whose tiles give these cells still is this template.
std::vector<WorkspaceRect> previewRects(WorkspaceLayoutTemplate layoutTemplate);

// The template's tree over `leafIDs`, taken in order, each split with a fresh ID. None when
// the list does not hold exactly leafCount IDs.
std::optional<WorkspaceNode> rootNode(WorkspaceLayoutTemplate layoutTemplate, const std::vector<QUuid>& leafIDs);

// The saved layout of the template over fresh leaf IDs, without minimum sizes.
WorkspaceLayoutDefinition makeLayoutDefinition(WorkspaceLayoutTemplate layoutTemplate);
// The same over the given leaf IDs (to keep a previous layout's leaves, so members keep their
// tiles); none when the list does not hold exactly leafCount IDs.
std::optional<WorkspaceLayoutDefinition> makeLayoutDefinition(WorkspaceLayoutTemplate layoutTemplate,
                                                              const std::vector<QUuid>& leafIDs);

} // namespace sorvan
