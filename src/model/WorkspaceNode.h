#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceAxis.h"
#include "model/WorkspaceLayoutNodeDefinition.h"
#include "model/WorkspaceSizeTable.h"

#include <QUuid>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace sorvan {

// The split tree of a live Scene panel: panes, and splits that divide their rectangle between
// exactly two children. Nodes are immutable; copies share unchanged subtrees, and every edit
// builds new nodes along the path it changes.
class WorkspaceNode {
public:
    struct Pane {
        QUuid id;
        friend bool operator==(const Pane&, const Pane&) = default;
    };

    class Split {
    public:
        Split(QUuid id, WorkspaceAxis axis, double ratio, WorkspaceNode first, WorkspaceNode second);

        QUuid id;
        WorkspaceAxis axis;
        double ratio; // share of first along the axis
        const WorkspaceNode& first() const { return *m_first; }
        const WorkspaceNode& second() const { return *m_second; }

        // Ratios compare exactly.
        friend bool operator==(const Split& a, const Split& b);

    private:
        std::shared_ptr<const WorkspaceNode> m_first;
        std::shared_ptr<const WorkspaceNode> m_second;
    };

    WorkspaceNode(Pane pane) : m_case(std::move(pane)) {}
    WorkspaceNode(Split split) : m_case(std::move(split)) {}

    static WorkspaceNode pane(QUuid id) { return Pane{id}; }
    static WorkspaceNode split(QUuid id, WorkspaceAxis axis, double ratio, WorkspaceNode first, WorkspaceNode second);

    const std::variant<Pane, Split>& cases() const { return m_case; }
    const Pane* asPane() const { return std::get_if<Pane>(&m_case); }
    const Split* asSplit() const { return std::get_if<Split>(&m_case); }

    // The smallest tile this node needs: a pane its stored minimum window size plus the pane
    // header (the default tile size without one), a split both children plus the divider.
    WorkspaceSize minimumSize(const WorkspaceSizeTable& minimumWindowSizes) const;
    // The minimum size of every node of this tree with the number of nodes below and at it, in
    // pre-order, each computed once from its children's: one pass, whatever the tree's shape.
    struct SubtreeMinimum {
        WorkspaceSize size;
        std::size_t nodeCount = 1;
    };
    std::vector<SubtreeMinimum> subtreeMinimums(const WorkspaceSizeTable& minimumWindowSizes) const;

    // The extent of a split's first child along its axis in `rect`, in whole points: the ratio's
    // share, kept within both children's minimums; when the minimums do not fit, the space is
    // shared in proportion to them. 0 for a pane.
    double firstExtent(const WorkspaceRect& rect, const WorkspaceSizeTable& minimumWindowSizes) const;
    // The same rule for a split of `length` points along its axis, with its children's minimum
    // extents along that axis.
    static double firstExtent(double length, double ratio, double firstMinimum, double secondMinimum);

    struct Resized;
    // The tree whose panes get their tile size from `tileSizes` (none counts as 0 × 0), each
    // raised to its minimum, with every split's ratio set to share them. Returns the new tree
    // and the tile size it needs.
    Resized resized(const WorkspaceSizeTable& tileSizes, const WorkspaceSizeTable& minimumWindowSizes) const;

    // Panes in order, first before second.
    std::vector<QUuid> paneIDs() const;
    bool containsPane(const QUuid& paneID) const;

    // Every pane with that ID becomes `node`.
    WorkspaceNode replacing(const QUuid& paneID, const WorkspaceNode& node) const;
    // Without the pane: a split that loses a child gives way to its other child. Absent when
    // nothing remains.
    std::optional<WorkspaceNode> removing(const QUuid& paneID) const;
    // The two panes exchange their IDs; the shape stays.
    WorkspaceNode swapping(const QUuid& paneID, const QUuid& otherPaneID) const;
    // Every split with that ID gets the ratio, unclamped.
    WorkspaceNode settingRatio(double ratio, const QUuid& splitID) const;

    // The saved form: panes become members with the pane ID as leaf ID.
    WorkspaceLayoutNodeDefinition definition() const;

    friend bool operator==(const WorkspaceNode&, const WorkspaceNode&) = default;

private:
    std::variant<Pane, Split> m_case;
};

struct WorkspaceNode::Resized {
    WorkspaceNode node;
    WorkspaceSize size;
};

} // namespace sorvan
