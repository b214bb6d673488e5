#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceAxis.h"

#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace sorvan {

// The extent of `size` along `axis`: its width for columns, its height for rows.
inline double alongAxis(const WorkspaceSize& size, WorkspaceAxis axis)
{
    return axis == WorkspaceAxis::columns ? size.width : size.height;
}

// The size of two children side by side (columns) or stacked (rows), `gap` between them.
inline WorkspaceSize combinedSize(const WorkspaceSize& a, const WorkspaceSize& b, WorkspaceAxis axis, double gap)
{
    if (axis == WorkspaceAxis::columns)
        return {a.width + b.width + gap, std::max(a.height, b.height)};
    return {std::max(a.width, b.width), a.height + b.height + gap};
}

// What the live split tree of a Scene panel (WorkspaceNode) and the saved one
// (WorkspaceLayoutNodeDefinition) share: a node is a leaf or a split that divides its
// rectangle between exactly two children along an axis. Nodes are immutable; copies share
// their children. `Node` is the tree type deriving from this, `Leaf` its leaf record and
// `leafID` the member naming a leaf.
template <class Node, class Leaf, QUuid Leaf::*leafID>
class WorkspaceSplitTree {
public:
    class Split {
    public:
        Split(QUuid id, WorkspaceAxis axis, double ratio, Node first, Node second)
            : id(id)
            , axis(axis)
            , ratio(ratio)
            , first_(std::make_shared<const Node>(std::move(first)))
            , second_(std::make_shared<const Node>(std::move(second)))
        {
        }

        QUuid id;
        WorkspaceAxis axis;
        double ratio; // share of first along the axis
        const Node& first() const { return *first_; }
        const Node& second() const { return *second_; }

        // Ratios compare exactly.
        friend bool operator==(const Split& a, const Split& b)
        {
            return a.id == b.id && a.axis == b.axis && a.ratio == b.ratio && a.first() == b.first()
                && a.second() == b.second();
        }

    private:
        std::shared_ptr<const Node> first_;
        std::shared_ptr<const Node> second_;
    };

    WorkspaceSplitTree(Leaf leaf) : case_(std::move(leaf)) {}
    WorkspaceSplitTree(Split split) : case_(std::move(split)) {}

    const std::variant<Leaf, Split>& cases() const { return case_; }
    const Leaf* asLeaf() const { return std::get_if<Leaf>(&case_); }
    const Split* asSplit() const { return std::get_if<Split>(&case_); }

    // The leaves' IDs depth-first, first before second.
    std::vector<QUuid> leafIDs() const
    {
        std::vector<QUuid> ids;
        appendLeafIDs(*this, ids);
        return ids;
    }

    // A value of a node computed from its children's, with the number of nodes at and below it.
    template <class Value>
    struct Subtree {
        Value value{};
        std::size_t nodeCount = 1;
    };

    // The value of every node of this tree in pre-order, each computed once: `leafValue(leaf)`
    // for a leaf, `splitValue(split, firstValue, secondValue)` for a split. One pass, whatever
    // the tree's shape; childPositions finds a split's children in the list.
    template <class Value, class LeafValue, class SplitValue>
    std::vector<Subtree<Value>> subtreeValues(const LeafValue& leafValue, const SplitValue& splitValue) const
    {
        std::vector<Subtree<Value>> values;
        appendSubtreeValues(*this, leafValue, splitValue, values);
        return values;
    }

    // Where the children of the split at `index` of a subtreeValues list sit in it.
    template <class Value>
    static std::pair<std::size_t, std::size_t> childPositions(const std::vector<Subtree<Value>>& values,
                                                              std::size_t index)
    {
        return {index + 1, index + 1 + values[index + 1].nodeCount};
    }

    friend bool operator==(const WorkspaceSplitTree&, const WorkspaceSplitTree&) = default;

private:
    static void appendLeafIDs(const WorkspaceSplitTree& node, std::vector<QUuid>& out)
    {
        if (const Leaf* leaf = node.asLeaf()) {
            out.push_back(leaf->*leafID);
            return;
        }
        const Split& split = *node.asSplit();
        appendLeafIDs(split.first(), out);
        appendLeafIDs(split.second(), out);
    }

    template <class Value, class LeafValue, class SplitValue>
    static void appendSubtreeValues(const WorkspaceSplitTree& node, const LeafValue& leafValue,
                                    const SplitValue& splitValue, std::vector<Subtree<Value>>& out)
    {
        const std::size_t slot = out.size();
        out.emplace_back();
        const Split* split = node.asSplit();
        if (!split) {
            out[slot].value = leafValue(*node.asLeaf());
            return;
        }
        appendSubtreeValues(split->first(), leafValue, splitValue, out);
        const std::size_t firstCount = out[slot + 1].nodeCount;
        appendSubtreeValues(split->second(), leafValue, splitValue, out);
        const std::size_t secondCount = out[slot + 1 + firstCount].nodeCount;
        out[slot].value = splitValue(*split, out[slot + 1].value, out[slot + 1 + firstCount].value);
        out[slot].nodeCount = 1 + firstCount + secondCount;
    }

    std::variant<Leaf, Split> case_;
};

} // namespace sorvan
