/*
 * Checks the numbers behind the picker's drawing: the size of a cell, its place in its tile, and
 * the tiles' places in the picker. A tile is 104 x 68 with a margin of 4, which leaves an interior
 * of 96 x 60; cells share that by weight after gaps of 3 are taken off. The table covers sizes by
 * row and column, and the later tests cover numbering, indexes out of range, and the whole set of
 * cells without overlap.
 */
#include "layout-picker/views/WindowLayoutPickerGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan {
namespace {

namespace Geometry = WindowLayoutPickerGeometry;

struct CellSizeCase {
    const char* name;
    WindowLayoutTemplate layoutTemplate;
    // Row and column count from 0, unlike the single running index a selection uses.
    int row;
    int column;
    QSizeF size;
};

void PrintTo(const CellSizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class PickerCellSize : public ::testing::TestWithParam<CellSizeCase> {};

TEST_P(PickerCellSize, SharesTheTilesInteriorByWeightAfterTheGaps)
{
    const CellSizeCase& c = GetParam();
    EXPECT_EQ(Geometry::cellSize(c.layoutTemplate, c.row, c.column), c.size);
}

// Two columns leave 96 - 3 = 93, or 46.5 each; three leave 96 - 6 = 90, or 30 each. At 2:1 the 93
// split into 62 and 31. Rows work the same way: 60 - 3 = 57 gives 28.5 each when equal and 38 for
// the larger part at 2:1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerCellSize,
    ::testing::Values(CellSizeCase{"FullScreen", WindowLayoutTemplate::fullScreen, 0, 0, {96, 60}},
                      CellSizeCase{"TwoColumns", WindowLayoutTemplate::twoColumns, 0, 1, {46.5, 60}},
                      CellSizeCase{"ThreeColumns", WindowLayoutTemplate::threeColumns, 0, 2, {30, 60}},
                      CellSizeCase{"FourEqual", WindowLayoutTemplate::fourEqual, 1, 1, {46.5, 28.5}},
                      CellSizeCase{"LeftTwoThirds", WindowLayoutTemplate::leftTwoRightOne, 0, 0, {62, 60}},
                      CellSizeCase{"RightOneThird", WindowLayoutTemplate::leftTwoRightOne, 0, 1, {31, 60}},
                      CellSizeCase{"TopTwoThirds", WindowLayoutTemplate::topTwoBottomOne, 0, 0, {96, 38}},
                      CellSizeCase{"BottomTwoThirds", WindowLayoutTemplate::topOneBottomTwo, 1, 0, {96, 38}}),
    [](const ::testing::TestParamInfo<CellSizeCase>& info) { return std::string(info.param.name); });

TEST(PickerCellPlaces, NumbersCellsRowByRowFromTheTopLeft)
{
    const QRectF tile = Geometry::tileRect(WindowLayoutTemplate::fourEqual);
    EXPECT_EQ(Geometry::cellRect({WindowLayoutTemplate::fourEqual, 0}), QRectF(tile.x() + 4, tile.y() + 4, 46.5, 28.5));
    // The second column starts at 4 + 46.5 + 3 = 53.5 within the tile; the second row, used by
    // cell 3, starts at 4 + 28.5 + 3 = 35.5.
    EXPECT_EQ(Geometry::cellRect({WindowLayoutTemplate::fourEqual, 1}),
              QRectF(tile.x() + 53.5, tile.y() + 4, 46.5, 28.5))
        << "cell 1 is the top right";
    EXPECT_EQ(Geometry::cellRect({WindowLayoutTemplate::fourEqual, 3}),
              QRectF(tile.x() + 53.5, tile.y() + 35.5, 46.5, 28.5));
    const QRectF top = *Geometry::cellRect({WindowLayoutTemplate::topTwoBottomOne, 0});
    const QRectF bottom = *Geometry::cellRect({WindowLayoutTemplate::topTwoBottomOne, 1});
    EXPECT_EQ(bottom.top(), top.bottom() + 3) << "cell 1 of the 2:1 rows is the bottom one";
    // Four cells have the indexes 0 to 3, so 4 and -1 lie just outside either end and give no
    // rectangle.
    EXPECT_EQ(Geometry::cellRect({WindowLayoutTemplate::fourEqual, 4}), std::nullopt);
    EXPECT_EQ(Geometry::cellRect({WindowLayoutTemplate::fourEqual, -1}), std::nullopt);
}

TEST(PickerCellPlaces, TenTilesInTwoRowsOfFiveHoldTwentyThreeCellsThatFillTheirTiles)
{
    // Margins of 16, gaps of 8 between tiles and 14 between rows give 584 x 182.
    EXPECT_EQ(Geometry::pickerSize(), QSizeF(16 + 5 * 104 + 4 * 8 + 16, 16 + 68 + 14 + 68 + 16));
    EXPECT_EQ(Geometry::tileRect(WindowLayoutTemplate::fullScreen), QRectF(16, 16, 104, 68));
    // Tiles repeat every 104 + 8 = 112 across, so the fifth starts at 464; the second row starts
    // 68 + 14 = 82 further down, at 98.
    EXPECT_EQ(Geometry::tileRect(WindowLayoutTemplate::threeRows), QRectF(16 + 4 * 112, 16, 104, 68));
    EXPECT_EQ(Geometry::tileRect(WindowLayoutTemplate::fourEqual), QRectF(16, 16 + 82, 104, 68));

    const auto cells = Geometry::allCells();
    ASSERT_EQ(cells.size(), 23u);
    // Each cell must lie within its own tile's interior and must not intersect any other cell, of
    // the same tile or another.
    for (const auto& [selection, frame] : cells) {
        const QRectF interior = Geometry::tileRect(selection.layoutTemplate).adjusted(4, 4, -4, -4);
        EXPECT_TRUE(interior.contains(frame)) << WindowLayoutTemplate(selection.layoutTemplate).rawValue().toStdString();
        for (const auto& [other, otherFrame] : cells) {
            if (!(other == selection)) {
                EXPECT_FALSE(frame.intersects(otherFrame));
            }
        }
    }
    // The last cell of each template ends on the interior's far edges: weights and gaps add up.
    const QRectF last = *Geometry::cellRect({WindowLayoutTemplate::leftOneRightTwo, 1});
    // Across, the parts are 4 + 31 + 3 + 62 = 100, which is the tile's 104 less its margin. The
    // comparison allows for rounding, since the shares come from dividing by weights.
    const QRectF tile = Geometry::tileRect(WindowLayoutTemplate::leftOneRightTwo);
    EXPECT_DOUBLE_EQ(last.right(), tile.right() - 4);
    EXPECT_DOUBLE_EQ(last.bottom(), tile.bottom() - 4);
}

} // namespace
} // namespace sorvan
