#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceAxis.h"
#include "model/WorkspaceSplitTree.h"

#include <QUuid>

#include <vector>

namespace sorvan {

// A leaf of a Scene's saved split tree: a tile, occupied by the member with the same
// layoutLeafID.
struct WorkspaceLayoutNodeMember {
    QUuid layoutLeafID;
    friend bool operator==(const WorkspaceLayoutNodeMember&, const WorkspaceLayoutNodeMember&) = default;
};

// A node of a Scene's saved split tree: a leaf or a split of its area between two children.
// Children are immutable and may be shared between copies of a tree.
class WorkspaceLayoutNodeDefinition
    : public WorkspaceSplitTree<WorkspaceLayoutNodeDefinition, WorkspaceLayoutNodeMember,
                                &WorkspaceLayoutNodeMember::layoutLeafID> {
public:
    using Member = WorkspaceLayoutNodeMember;
    using WorkspaceSplitTree::WorkspaceSplitTree;

    static WorkspaceLayoutNodeDefinition member(QUuid layoutLeafID) { return Member{layoutLeafID}; }
    static WorkspaceLayoutNodeDefinition split(QUuid splitID, WorkspaceAxis axis, double ratio,
                                               WorkspaceLayoutNodeDefinition first,
                                               WorkspaceLayoutNodeDefinition second);

    const Member* asMember() const { return asLeaf(); }

    // Pre-order: a split's own ratio, then those of first, then those of second.
    std::vector<double> splitRatios() const;

    // Exactly one of the keys "member" and "split" counts; other keys are ignored.
    static WorkspaceLayoutNodeDefinition fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceLayoutNodeDefinition&, const WorkspaceLayoutNodeDefinition&) = default;
};

} // namespace sorvan
