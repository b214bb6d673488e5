/*
 * Exercises the tree of panes and splits: listing, removing, replacing, swapping, changing ratios,
 * comparing and folding. The editing calls return a new tree and leave the one they are called on
 * as it was, so one tree can serve several expectations. Most results are compared as text from
 * describe(), which shows axis, ratio and pane order but no split IDs; where those matter, a test
 * compares nodes or IDs directly.
 */
#include "LayoutDescription.h"

#include "model/WorkspaceNode.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

using namespace sorvan::testkit;

// columns(0.3, A, rows(0.6, B, C))
WorkspaceNode threePanes()
{
    return columns(0.3, pane(A), rows(0.6, pane(B), pane(C)));
}

TEST(WorkspaceNode, PaneIDsListFirstBeforeSecond)
{
    // The panes are nested out of alphabetical order, so C, A, B can only come from walking the
    // first child before the second.
    const WorkspaceNode tree = rows(0.5, columns(0.5, pane(C), pane(A)), pane(B));
    EXPECT_EQ(tree.paneIDs(), (std::vector<QUuid>{C, A, B}));
    EXPECT_TRUE(tree.containsPane(A));
    EXPECT_FALSE(tree.containsPane(X));
}

TEST(WorkspaceNode, RemovingAPaneLetsItsSiblingTakeTheSplitsPlace)
{
    // Removing the only pane leaves no tree, hence nullopt. Removing a pane that is not there
    // returns the tree unchanged, so nullopt does not mean "not found".
    EXPECT_EQ(pane(A).removing(A), std::nullopt);
    EXPECT_EQ(describe(pane(A).removing(B)), "A");
    EXPECT_EQ(describe(threePanes().removing(A)), "rows(0.6, B, C)");
    EXPECT_EQ(describe(threePanes().removing(C)), "columns(0.3, A, B)");
    EXPECT_EQ(describe(threePanes().removing(X)), "columns(0.3, A, rows(0.6, B, C))");
}

TEST(WorkspaceNode, RemovingKeepsTheSurvivingSubtreeWhole)
{
    // Compares whole nodes, because a survivor rebuilt with a new split ID would look the same in
    // describe().
    const WorkspaceNode tree = threePanes();
    const WorkspaceNode& survivor = tree.asSplit()->second();
    EXPECT_EQ(tree.removing(A), survivor) << "split ID, axis and ratio of the survivor kept";
}

TEST(WorkspaceNode, ReplacingSwappingAndSettingRatioKeepTheShape)
{
    const WorkspaceNode tree = threePanes();
    EXPECT_EQ(describe(tree.replacing(B, columns(0.5, pane(D), pane(E)))),
              "columns(0.3, A, rows(0.6, columns(0.5, D, E), C))");
    EXPECT_EQ(describe(tree.swapping(A, C)), "columns(0.3, C, rows(0.6, B, A))");
    // X is not in the tree, so A simply becomes X and is gone from the result.
    EXPECT_EQ(describe(tree.swapping(A, X)), "columns(0.3, X, rows(0.6, B, C))");

    // The ratio is addressed by split ID, so only the inner split goes from 0.6 to 1.5 and the
    // outer one keeps 0.3.
    const QUuid inner = tree.asSplit()->second().asSplit()->id;
    EXPECT_EQ(describe(tree.settingRatio(1.5, inner)), "columns(0.3, A, rows(1.5, B, C))") << "unclamped";
    // An ID that names no split changes nothing.
    EXPECT_EQ(tree.settingRatio(0.9, X), tree);
}

TEST(WorkspaceNode, EqualityComparesIDsAxesAndExactRatios)
{
    const QUuid split = QUuid::createUuid();
    // Reuses one split ID, so that two results differ only in the ratio or axis passed in. Ratios
    // compare without tolerance: 0.5 and 0.5000001 are unequal.
    const auto make = [&](double ratio, WorkspaceAxis axis) {
        return WorkspaceNode::split(split, axis, ratio, pane(A), pane(B));
    };
    EXPECT_EQ(make(0.5, WorkspaceAxis::columns), make(0.5, WorkspaceAxis::columns));
    EXPECT_NE(make(0.5, WorkspaceAxis::columns), make(0.5000001, WorkspaceAxis::columns));
    EXPECT_NE(make(0.5, WorkspaceAxis::columns), make(0.5, WorkspaceAxis::rows));
    EXPECT_NE(make(0.5, WorkspaceAxis::columns), columns(0.5, pane(A), pane(B))) << "another split ID";
    EXPECT_NE(pane(A), make(0.5, WorkspaceAxis::columns));
}

TEST(WorkspaceNode, DefinitionKeepsIDsAxesRatiosAndOrder)
{
    const WorkspaceNode tree = threePanes();
    const WorkspaceLayoutNodeDefinition saved = tree.definition();
    EXPECT_EQ(describe(saved), "columns(0.3, A, rows(0.6, B, C))");
    // The text above shows no split IDs, so they are checked at both levels here.
    EXPECT_EQ(saved.asSplit()->id, tree.asSplit()->id);
    EXPECT_EQ(saved.asSplit()->second().asSplit()->id, tree.asSplit()->second().asSplit()->id);
}

TEST(WorkspaceNode, SubtreeValuesListEveryNodeOnceInPreOrderWithItsChildrenFound)
{
    // Lopsided on both sides, so a child's position depends on its sibling's node count.
    const WorkspaceNode tree = columns(0.3, rows(0.6, pane(A), columns(0.5, pane(B), pane(C))), pane(D));
    int leafCalls = 0;
    // Folds from the leaves up: the second callback receives the finished values of both children.
    // The list is in pre-order all the same, and nodeCount includes the node itself, so the root
    // counts 4 panes and 3 splits, 7 in all.
    const auto values = tree.subtreeValues<std::string>(
        [&](const WorkspaceNode::Pane& leaf) {
            ++leafCalls;
            return nameOf(leaf.id).toStdString();
        },
        [](const WorkspaceNode::Split& split, const std::string& first, const std::string& second) {
            return axisText(split.axis).toStdString() + "(" + first + ", " + second + ")";
        });

    std::vector<std::pair<std::string, std::size_t>> listed;
    for (const auto& value : values)
        listed.emplace_back(value.value, value.nodeCount);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::size_t>>{{"columns(rows(A, columns(B, C)), D)", 7},
                                                                       {"rows(A, columns(B, C))", 5},
                                                                       {"A", 1},
                                                                       {"columns(B, C)", 3},
                                                                       {"B", 1},
                                                                       {"C", 1},
                                                                       {"D", 1}}));
    EXPECT_EQ(leafCalls, 4);
    // The first child follows its parent directly, and the second comes after the whole first
    // subtree. For the root that is 0 + 1 = 1 and 1 + 5 = 6, as the first child counts 5 nodes.
    // The positions asked about are all splits.
    EXPECT_EQ(WorkspaceNode::childPositions(values, 0), (std::pair<std::size_t, std::size_t>{1, 6}));
    EXPECT_EQ(WorkspaceNode::childPositions(values, 1), (std::pair<std::size_t, std::size_t>{2, 3}));
    EXPECT_EQ(WorkspaceNode::childPositions(values, 3), (std::pair<std::size_t, std::size_t>{4, 5}));
}

} // namespace
} // namespace sorvan
