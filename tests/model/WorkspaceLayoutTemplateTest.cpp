/*
 * Checks that each layout template's tree, preview cells, raw value, name and leaf count agree
 * with one another. The EveryTemplate tests run once for each entry of
 * allWorkspaceLayoutTemplates(), building a node tree from leaf IDs and measuring its tiles, while
 * the plain tests pin exact texts, trees and frames for chosen templates. Leaf order ties the
 * parts together: the ID, the tile and the preview cell at one index must all mean the same pane.
 */
#include "LayoutDescription.h"

#include "localisation/L10n.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "model/WorkspaceLayoutTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace sorvan {
namespace {

using namespace sorvan::testkit;

// A count of zero or less gives an empty list, since the loop body then never runs.
std::vector<QUuid> freshIDs(int count)
{
    std::vector<QUuid> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(QUuid::createUuid());
    return ids;
}

class EveryTemplate : public ::testing::TestWithParam<WorkspaceLayoutTemplate> {};

// The two descriptions of a template, its tree and its preview cells, must agree: the editor
// recognises a template by comparing a layout's tiles with the cells.
TEST_P(EveryTemplate, TilesOfItsTreeInTheUnitSquareAreItsPreviewCells)
{
    const WorkspaceLayoutTemplate layoutTemplate = GetParam();
    const std::vector<QUuid> ids = freshIDs(leafCount(layoutTemplate));
    const std::optional<WorkspaceNode> root = rootNode(layoutTemplate, ids);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->paneIDs(), ids);

    const std::vector<WorkspaceTile> unitTiles = tiles(root->definition(), {0, 0, 1, 1});
    const std::vector<WorkspaceRect> cells = previewRects(layoutTemplate);
    ASSERT_EQ(unitTiles.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Tiles have their origin at the bottom left, cells at the top left. The upper half of the
        // unit square is the tile (0, 0.5, 1, 0.5); 1 - maxY = 0 turns it into the cell (0, 0, 1,
        // 0.5).
        const WorkspaceRect& t = unitTiles[i].frame;
        EXPECT_EQ(unitTiles[i].id, ids[i]);
        // y up to y down.
        const WorkspaceRect flippedTile{t.minX(), 1 - t.maxY(), t.width(), t.height()};
        EXPECT_NEAR(flippedTile.origin.x, cells[i].origin.x, 0.001) << "leaf " << i;
        EXPECT_NEAR(flippedTile.origin.y, cells[i].origin.y, 0.001) << "leaf " << i;
        EXPECT_NEAR(flippedTile.size.width, cells[i].size.width, 0.001) << "leaf " << i;
        EXPECT_NEAR(flippedTile.size.height, cells[i].size.height, 0.001) << "leaf " << i;
    }
}

TEST_P(EveryTemplate, ReadsBackFromItsRawValue)
{
    EXPECT_EQ(workspaceLayoutTemplate(rawValue(GetParam())), GetParam());
}

TEST_P(EveryTemplate, RefusesALeafListOfTheWrongLength)
{
    // The smallest templates have 2 leaves, so count - 1 still gives at least one ID and the empty
    // list is a case of its own.
    const int count = leafCount(GetParam());
    EXPECT_EQ(rootNode(GetParam(), freshIDs(count - 1)), std::nullopt);
    EXPECT_EQ(rootNode(GetParam(), freshIDs(count + 1)), std::nullopt);
    EXPECT_EQ(rootNode(GetParam(), {}), std::nullopt);
    EXPECT_EQ(makeLayoutDefinition(GetParam(), freshIDs(count + 1)), std::nullopt);
}

TEST_P(EveryTemplate, MakesALayoutOverFreshDistinctLeaves)
{
    const WorkspaceLayoutDefinition first = makeLayoutDefinition(GetParam());
    const WorkspaceLayoutDefinition second = makeLayoutDefinition(GetParam());
    ASSERT_TRUE(first.root && second.root);
    EXPECT_TRUE(first.minimumSizes.empty());
    const std::vector<QUuid> leaves = first.root->leafIDs();
    // The set drops repeats, so a leaf ID used twice would make it smaller than the leaf count.
    EXPECT_EQ(std::set<QUuid>(leaves.begin(), leaves.end()).size(), std::size_t(leafCount(GetParam())));
    EXPECT_NE(first.root, second.root) << "new leaf and split IDs every time";
    EXPECT_EQ(first.root->splitRatios(), second.root->splitRatios());
}

// The raw value becomes part of the test's name, so raw values must be unique and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(All, EveryTemplate, ::testing::ValuesIn(allWorkspaceLayoutTemplates()),
                         [](const auto& info) { return rawValue(info.param).toStdString(); });

TEST(WorkspaceLayoutTemplate, RawValuesNamesAndLeafCounts)
{
    struct Expected {
        const char* rawValue;
        int leafCount;
        const char* name;
    };
    // Rows are matched by index, so they must stand in the order of allWorkspaceLayoutTemplates().
    // A new template needs its row at the same place.
    const std::vector<Expected> expected{
        {"twoColumns", 2, "左右 2 分"},       {"twoRows", 2, "上下 2 分"},          {"threeColumns", 3, "左右 3 分"},
        {"threeRows", 3, "上下 3 分"},        {"oneAboveTwoBelow", 3, "上 1 下 2"}, {"twoAboveOneBelow", 3, "上 2 下 1"},
        {"fourEqual", 4, "左 2 右 2（4 等分）"}, {"topTwoBottomOne", 2, "上下 2:1"},   {"topOneBottomTwo", 2, "上下 1:2"},
        {"leftTwoRightOne", 2, "左右 2:1"},    {"leftOneRightTwo", 2, "左右 1:2"},
    };
    const auto& all = allWorkspaceLayoutTemplates();
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]), QLatin1String(expected[i].rawValue));
        EXPECT_EQ(leafCount(all[i]), expected[i].leafCount) << expected[i].rawValue;
        EXPECT_EQ(displayName(all[i]), L10n::text(L10n::Message(QString::fromUtf8(expected[i].name))))
            << expected[i].rawValue;
    }
    // The lookup is exact: another letter case or a null string gives nullopt, not a near match.
    EXPECT_EQ(workspaceLayoutTemplate(QStringLiteral("TwoColumns")), std::nullopt);
    EXPECT_EQ(workspaceLayoutTemplate(QStringLiteral("twocolumns")), std::nullopt);
    EXPECT_EQ(workspaceLayoutTemplate(QString()), std::nullopt);
}

TEST(WorkspaceLayoutTemplate, TreesOverGivenLeaves)
{
    EXPECT_EQ(describe(*rootNode(WorkspaceLayoutTemplate::fourEqual, {A, B, C, D})),
              "columns(0.5, rows(0.5, A, B), rows(0.5, C, D))");
    EXPECT_EQ(describe(*rootNode(WorkspaceLayoutTemplate::twoAboveOneBelow, {A, B, C})),
              "rows(0.5, columns(0.5, A, B), C)");
    // A ratio is the first child's share of its parent. A takes 1/3, and B and C halve the
    // remaining 2/3, which gives three equal rows.
    EXPECT_EQ(describe(*rootNode(WorkspaceLayoutTemplate::threeRows, {A, B, C})), "rows(0.3333, A, rows(0.5, B, C))");
    const auto saved = makeLayoutDefinition(WorkspaceLayoutTemplate::leftTwoRightOne, {B, A});
    ASSERT_TRUE(saved && saved->root);
    EXPECT_EQ(describe(*saved->root), "columns(0.6667, B, A)");
    // Compared as exact doubles, because the described text above shows only four decimals.
    EXPECT_EQ(saved->root->splitRatios(), std::vector<double>{2.0 / 3.0});
}

TEST(SavedLayoutTiles, ShareTheRectangleByRatioWithoutRounding)
{
    const auto threeColumns = rootNode(WorkspaceLayoutTemplate::threeColumns, {A, B, C})->definition();
    // The outer split gives 300 / 3 = 100 to A, and the inner one halves the remaining 200. The
    // tolerance allows for thirds that binary cannot hold exactly.
    const std::vector<WorkspaceTile> result = tiles(threeColumns, {0, 0, 300, 100});
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].frame.origin.x, 0);
    for (const WorkspaceTile& tile : result)
        EXPECT_NEAR(tile.frame.size.width, 100, 1e-9);

    const auto twoRows = rootNode(WorkspaceLayoutTemplate::topTwoBottomOne, {A, B})->definition();
    // With y up, the top row A lies above B: B gets 90 / 3 = 30 from y 20, and A the other 60 from
    // y 50.
    EXPECT_EQ(describe(tiles(twoRows, {10, 20, 301, 90})), "A(10 50 301 60) B(10 20 301 30)");
}

} // namespace
} // namespace sorvan
