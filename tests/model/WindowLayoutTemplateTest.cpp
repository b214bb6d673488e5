/*
 * Checks the layout templates: their fixed data, the frame of each cell within a rectangle, and
 * the frame of a window of a given size aligned to its cell. Tables with worked values cover
 * rounding, negative sizes and input that has no result. A last test runs all templates over fixed
 * and pseudo-random rectangles and checks that the cells cover the rounded rectangle without gaps
 * or overlaps. It relies on roundedEdges() for the expected outline and on sampleRectangles() for
 * its input.
 */
#include "model/WindowLayoutTemplate.h"

#include "localisation/ArgumentText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace sorvan {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The expected data of one template. The rows are matched to allCases by index, so a new or moved
// template needs the same change in this table.
struct TemplateRow {
    WindowLayoutTemplate layoutTemplate;
    QString rawValue;
    std::vector<double> columnWeights;
    std::vector<double> rowWeights;
    QString titleKey;
    QStringList cellNameKeys;
};

// The picker grid's order, with every key exactly as the texts are written.
const std::vector<TemplateRow> templateRows{
    {WindowLayoutTemplate::fullScreen, "fullScreen", {1}, {1}, "全屏", {"铺满可用区域"}},
    {WindowLayoutTemplate::twoColumns, "twoColumns", {1, 1}, {1}, "左右 2 分", {"左半屏", "右半屏"}},
    {WindowLayoutTemplate::twoRows, "twoRows", {1}, {1, 1}, "上下 2 分", {"上半屏", "下半屏"}},
    {WindowLayoutTemplate::threeColumns, "threeColumns", {1, 1, 1}, {1}, "左右 3 分", {"左侧", "中间", "右侧"}},
    {WindowLayoutTemplate::threeRows, "threeRows", {1}, {1, 1, 1}, "上下 3 分", {"顶部", "中间", "底部"}},
    {WindowLayoutTemplate::fourEqual, "fourEqual", {1, 1}, {1, 1}, "四等分", {"左上角", "右上角", "左下角", "右下角"}},
    {WindowLayoutTemplate::topTwoBottomOne, "topTwoBottomOne", {1}, {2, 1}, "上下 2:1", {"上方三分之二", "下方三分之一"}},
    {WindowLayoutTemplate::topOneBottomTwo, "topOneBottomTwo", {1}, {1, 2}, "上下 1:2", {"上方三分之一", "下方三分之二"}},
    {WindowLayoutTemplate::leftTwoRightOne, "leftTwoRightOne", {2, 1}, {1}, "左右 2:1", {"左侧三分之二", "右侧三分之一"}},
    {WindowLayoutTemplate::leftOneRightTwo, "leftOneRightTwo", {1, 2}, {1}, "左右 1:2", {"左侧三分之一", "右侧三分之二"}},
};

TEST(WindowLayoutTemplate, ListsTheTenTemplatesWithTheirWeightsAndKeys)
{
    // The loop uses one index for both lists, so unequal sizes have to end the test before it
    // starts.
    ASSERT_EQ(WindowLayoutTemplate::allCases.size(), templateRows.size());
    for (std::size_t index = 0; index < templateRows.size(); ++index) {
        const TemplateRow& row = templateRows[index];
        const WindowLayoutTemplate layoutTemplate = WindowLayoutTemplate::allCases[index];
        SCOPED_TRACE(row.rawValue.toStdString());
        EXPECT_EQ(layoutTemplate, row.layoutTemplate);
        EXPECT_EQ(layoutTemplate.rawValue(), row.rawValue);
        EXPECT_EQ(layoutTemplate.id(), row.rawValue);
        EXPECT_EQ(layoutTemplate.columnWeights(), row.columnWeights);
        EXPECT_EQ(layoutTemplate.rowWeights(), row.rowWeights);
        // The cell count is columns times rows and must equal the number of names: fourEqual has 2
        // x 2 cells and four names.
        EXPECT_EQ(layoutTemplate.cellCount(), row.cellNameKeys.size());
        EXPECT_EQ(layoutTemplate.titleKey(), row.titleKey);
        EXPECT_EQ(layoutTemplate.cellNameKeys(), row.cellNameKeys);
        EXPECT_EQ(WindowLayoutTemplate::fromRawValue(row.rawValue), layoutTemplate);
    }
}

// The lookup depends on letter case, and text that names no template gives nullopt instead of a
// default.
TEST(WindowLayoutTemplate, RawValuesMatchExactly)
{
    EXPECT_EQ(WindowLayoutTemplate::fromRawValue("FullScreen"), std::nullopt);
    EXPECT_EQ(WindowLayoutTemplate::fromRawValue("fullscreen"), std::nullopt);
    EXPECT_EQ(WindowLayoutTemplate::fromRawValue(""), std::nullopt);
    EXPECT_EQ(WindowLayoutTemplate::fromRawValue("fullScreen"), WindowLayoutTemplate(WindowLayoutTemplate::fullScreen));
}

// Failures show rectangles as text.
QString describe(const std::optional<WorkspaceRect>& frame)
{
    return frame ? L10n::argumentText(*frame) : QStringLiteral("none");
}

// One cell lookup: a template, a cell number and the rectangle to divide. An empty frame means
// that no cell frame may be returned.
struct CellRow {
    const char* name;
    WindowLayoutTemplate layoutTemplate;
    std::int64_t cell;
    WorkspaceRect rect;
    std::optional<WorkspaceRect> frame;
};

// The edges of a cell are rounded and its size is the distance between them, so neighbours meet at
// the same value. A width of 801 has its boundary at 400.5, which becomes 401: the left half is
// 401 wide and the right half 400. With weights 2 to 1, a height of 944 from y = 38 has its
// boundary at 38 + 629.33 = 667.33, hence 667, and the rows are 629 and 315 high.
TEST(WindowLayoutTemplate, CellFrames)
{
    // There is no frame for a cell number outside the template, a zero width or height, or a value
    // that isn't finite. In the last row x and width are finite, but their sum of 2.7e308 exceeds
    // the range of double.
    const std::vector<CellRow> rows{
        // A boundary on a half point rounds away from zero.
        {"left half, boundary 400.5", WindowLayoutTemplate::twoColumns, 0, {0, 25, 801, 575}, WorkspaceRect{0, 25, 401, 575}},
        {"right half, boundary 400.5", WindowLayoutTemplate::twoColumns, 1, {0, 25, 801, 575}, WorkspaceRect{401, 25, 400, 575}},
        {"negative boundary -0.5", WindowLayoutTemplate::twoColumns, 0, {-3, 0, 5, 10}, WorkspaceRect{-3, 0, 2, 10}},
        {"right of boundary -0.5", WindowLayoutTemplate::twoColumns, 1, {-3, 0, 5, 10}, WorkspaceRect{-1, 0, 3, 10}},
        {"two thirds left", WindowLayoutTemplate::leftTwoRightOne, 0, {0, 0, 900, 600}, WorkspaceRect{0, 0, 600, 600}},
        {"one third right", WindowLayoutTemplate::leftTwoRightOne, 1, {0, 0, 900, 600}, WorkspaceRect{600, 0, 300, 600}},
        {"two thirds on top", WindowLayoutTemplate::topTwoBottomOne, 0, {0, 38, 512, 944}, WorkspaceRect{0, 38, 512, 629}},
        {"one third below", WindowLayoutTemplate::topTwoBottomOne, 1, {0, 38, 512, 944}, WorkspaceRect{0, 667, 512, 315}},
        {"fourEqual top left", WindowLayoutTemplate::fourEqual, 0, {100, 0, 800, 600}, WorkspaceRect{100, 0, 400, 300}},
        {"fourEqual top right", WindowLayoutTemplate::fourEqual, 1, {100, 0, 800, 600}, WorkspaceRect{500, 0, 400, 300}},
        {"fourEqual bottom left", WindowLayoutTemplate::fourEqual, 2, {100, 0, 800, 600}, WorkspaceRect{100, 300, 400, 300}},
        {"fourEqual bottom right", WindowLayoutTemplate::fourEqual, 3, {100, 0, 800, 600}, WorkspaceRect{500, 300, 400, 300}},
        {"middle third", WindowLayoutTemplate::threeColumns, 1, {0, 0, 900, 600}, WorkspaceRect{300, 0, 300, 600}},
        {"fractional edges are rounded", WindowLayoutTemplate::fullScreen, 0, {0.4, 24.5, 100.2, 50}, WorkspaceRect{0, 25, 101, 50}},
        // A negative height counts as its absolute value, the origin on the smaller edge.
        {"negative height", WindowLayoutTemplate::twoRows, 1, {0, 600, 800, -600}, WorkspaceRect{0, 300, 800, 300}},
        {"negative width", WindowLayoutTemplate::twoColumns, 0, {800, 0, -800, 600}, WorkspaceRect{0, 0, 400, 600}},
        {"cell -1", WindowLayoutTemplate::fourEqual, -1, {0, 0, 800, 600}, std::nullopt},
        {"cell equal to the count", WindowLayoutTemplate::fourEqual, 4, {0, 0, 800, 600}, std::nullopt},
        {"smallest cell number", WindowLayoutTemplate::threeRows, std::numeric_limits<std::int64_t>::min(), {0, 0, 800, 600}, std::nullopt},
        {"largest cell number", WindowLayoutTemplate::threeRows, std::numeric_limits<std::int64_t>::max(), {0, 0, 800, 600}, std::nullopt},
        {"width 0", WindowLayoutTemplate::fullScreen, 0, {0, 0, 0, 600}, std::nullopt},
        {"height 0", WindowLayoutTemplate::fullScreen, 0, {0, 0, 800, 0}, std::nullopt},
        {"NaN x", WindowLayoutTemplate::fullScreen, 0, {nan, 0, 800, 600}, std::nullopt},
        {"NaN height", WindowLayoutTemplate::fullScreen, 0, {0, 0, 800, nan}, std::nullopt},
        {"infinite width", WindowLayoutTemplate::fullScreen, 0, {0, 0, infinity, 600}, std::nullopt},
        {"infinite y", WindowLayoutTemplate::fullScreen, 0, {0, -infinity, 800, 600}, std::nullopt},
        {"far edge beyond double", WindowLayoutTemplate::twoColumns, 1, {1e308, 0, 1.7e308, 600}, std::nullopt},
    };
    for (const CellRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<WorkspaceRect> frame = row.layoutTemplate.cellFrame(row.cell, row.rect);
        // Both sides go through describe(), so a missing frame and a rectangle can be compared and
        // read in a failure message.
        EXPECT_EQ(describe(frame), describe(row.frame));
    }
}

// Adds to a cell lookup the size that the window really has. The expected frame carries that size,
// not the size of the cell.
struct AlignedRow {
    const char* name;
    WindowLayoutTemplate layoutTemplate;
    std::int64_t cell;
    WorkspaceRect rect;
    WorkspaceSize size;
    std::optional<WorkspaceRect> frame;
};

// The first of several columns or rows is flush with the near edge, the last with the far edge,
// and a middle or sole one is centred. On the 900 x 600 screen a 200 x 400 window in the middle
// column gets x = 450 - 100 = 350 and y = (600 - 400) / 2 = 100; in the right column x is 900 -
// 200 = 700.
TEST(WindowLayoutTemplate, AlignedFrames)
{
    const WorkspaceRect screen{0, 0, 900, 600};
    // A window larger than the screen is still centred and gets a negative origin: (900 - 1000) /
    // 2 = -50. A size that is zero, negative or not finite gives no frame, nor does a cell that
    // has no frame itself.
    const std::vector<AlignedRow> rows{
        {"middle column centres both ways", WindowLayoutTemplate::threeColumns, 1, screen, {200, 400}, WorkspaceRect{350, 100, 200, 400}},
        {"right column is flush right", WindowLayoutTemplate::threeColumns, 2, screen, {200, 400}, WorkspaceRect{700, 100, 200, 400}},
        {"left column is flush left", WindowLayoutTemplate::threeColumns, 0, screen, {200, 400}, WorkspaceRect{0, 100, 200, 400}},
        // Too wide for its cell: it keeps its size and overhangs towards the middle; the
        // centred y of 24.75 rounds to 25, the size stays unrounded.
        {"overhanging right half", WindowLayoutTemplate::twoColumns, 1, {0, 25, 801, 575}, {500, 575.5}, WorkspaceRect{301, 25, 500, 575.5}},
        {"full screen centres", WindowLayoutTemplate::fullScreen, 0, screen, {300, 200}, WorkspaceRect{300, 200, 300, 200}},
        {"top row is flush with the top", WindowLayoutTemplate::threeRows, 0, screen, {300, 100}, WorkspaceRect{300, 0, 300, 100}},
        {"middle row centres vertically", WindowLayoutTemplate::threeRows, 1, screen, {300, 100}, WorkspaceRect{300, 250, 300, 100}},
        {"bottom row is flush with the bottom", WindowLayoutTemplate::threeRows, 2, screen, {300, 100}, WorkspaceRect{300, 500, 300, 100}},
        {"lower of two rows is flush with the bottom", WindowLayoutTemplate::twoRows, 1, screen, {300, 100}, WorkspaceRect{300, 500, 300, 100}},
        {"bottom right corner", WindowLayoutTemplate::fourEqual, 3, screen, {300, 100}, WorkspaceRect{600, 500, 300, 100}},
        {"larger than the screen", WindowLayoutTemplate::fullScreen, 0, screen, {1000, 800}, WorkspaceRect{-50, -100, 1000, 800}},
        {"zero width", WindowLayoutTemplate::fullScreen, 0, screen, {0, 300}, std::nullopt},
        {"negative height", WindowLayoutTemplate::fullScreen, 0, screen, {300, -1}, std::nullopt},
        {"NaN width", WindowLayoutTemplate::fullScreen, 0, screen, {nan, 300}, std::nullopt},
        {"infinite height", WindowLayoutTemplate::fullScreen, 0, screen, {300, infinity}, std::nullopt},
        {"invalid cell with a valid size", WindowLayoutTemplate::twoColumns, 2, screen, {300, 300}, std::nullopt},
        {"negative cell with a valid size", WindowLayoutTemplate::twoColumns, -1, screen, {300, 300}, std::nullopt},
        {"no cell frame", WindowLayoutTemplate::fullScreen, 0, {0, 0, 0, 600}, {300, 300}, std::nullopt},
    };
    for (const AlignedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<WorkspaceRect> frame = row.layoutTemplate.alignedFrame(row.cell, row.rect, row.size);
        EXPECT_EQ(describe(frame), describe(row.frame));
    }
}

// The rectangle whose edges are the rounded edges of `rect` (in standard form).
WorkspaceRect roundedEdges(const WorkspaceRect& rect)
{
    // std::round takes halves away from zero, as the cell frames do. The size must come from the
    // rounded edges: for y = -0.5 and height 1 the edges -0.5 and 0.5 become -1 and 1, so the
    // height is 2, although the height itself would round to 1.
    const double left = std::round(rect.minX());
    const double top = std::round(rect.minY());
    return {left, top, std::round(rect.maxX()) - left, std::round(rect.maxY()) - top};
}

// Nine chosen rectangles followed by 200 generated ones. The chosen ones include negative origins,
// a negative height, edges on half points, and one so small that its rounded width is 0.
std::vector<WorkspaceRect> sampleRectangles()
{
    std::vector<WorkspaceRect> rects{
        {0, 25, 801, 575},   {0, 38, 512, 944},       {-1920, -300, 1920, 1080}, {0.5, 0.5, 7, 3},
        {-2.5, -0.5, 1, 1},  {100, 600, 800, -600},   {3, 4, 0.3, 0.2},          {0, 0, 1e7 + 0.5, 3e6 + 0.25},
        // Far edges on a half point, where x * 3 / 3 (and y * 3 / 3) is one unit in the last
        // place short of x: only the rectangle's own edge rounds the same way.
        {-3235.3137588710165, -1532.3268441719797, 1954.8137588710165, 1454.8268441719797},
    };
    // A fixed sequence, so every run checks the same rectangles.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    // Advances the state and returns a number from 0 up to, but not including, range. The unsigned
    // product wraps modulo 2^64, which is well defined. The shift by 11 leaves 53 bits, as many as
    // a double holds exactly, and the division by 2^53 brings them below 1.
    const auto next = [&state](double range) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53) * range;
    };
    // The values in a braced list are evaluated from left to right, so x, y, width and height take
    // their numbers in a fixed order. Widths run from -1500 to 1500 and heights from -1000 to
    // 1000, so rectangles with negative sizes are covered too.
    for (int i = 0; i < 200; ++i)
        rects.push_back({next(6000) - 3000, next(4000) - 2000, next(3000) - 1500, next(2000) - 1000});
    return rects;
}

// The first inner loop collects the frames of all cells, because the second compares a cell with
// its neighbours to the right and below, which come later in the numbering.
TEST(WindowLayoutTemplate, EveryTemplatesCellsTileTheRoundedRectangle)
{
    for (const WindowLayoutTemplate layoutTemplate : WindowLayoutTemplate::allCases) {
        const auto columns = static_cast<std::int64_t>(layoutTemplate.columnWeights().size());
        for (const WorkspaceRect& rect : sampleRectangles()) {
            // A rectangle without a width or height has no cell frames, so the has_value() check
            // below would fail.
            if (rect.isEmpty())
                continue;
            SCOPED_TRACE(layoutTemplate.rawValue().toStdString() + " in " + L10n::argumentText(rect).toStdString());
            const WorkspaceRect outer = roundedEdges(rect);
            std::vector<WorkspaceRect> cells;
            for (std::int64_t cell = 0; cell < layoutTemplate.cellCount(); ++cell) {
                const std::optional<WorkspaceRect> frame = layoutTemplate.cellFrame(cell, rect);
                ASSERT_TRUE(frame.has_value());
                // Zero is allowed: a rectangle from x = 3 to 3.3 has both edges rounded to 3, so
                // its cells are 0 wide.
                ASSERT_GE(frame->size.width, 0);
                ASSERT_GE(frame->size.height, 0);
                cells.push_back(*frame);
            }
            for (std::int64_t cell = 0; cell < layoutTemplate.cellCount(); ++cell) {
                const WorkspaceRect& frame = cells[static_cast<std::size_t>(cell)];
                // Cells are numbered row by row, so the remainder gives the column and the
                // quotient the row. In fourEqual, with two columns, cell 2 is in column 0 of row 1
                // and cell 3 in column 1 of row 1.
                const std::int64_t column = cell % columns;
                const std::int64_t row = cell / columns;
                // Outer cells sit on the rounded edges; inner edges are shared with the
                // neighbour, leaving no gap and no overlap.
                if (column == 0) {
                    EXPECT_EQ(frame.minX(), outer.minX());
                }
                if (column == columns - 1) {
                    EXPECT_EQ(frame.maxX(), outer.maxX());
                } else {
                    // Exact comparison works here because the edges are whole numbers, which
                    // doubles of this size add and subtract without error.
                    EXPECT_EQ(frame.maxX(), cells[static_cast<std::size_t>(cell + 1)].minX());
                }
                if (row == 0) {
                    EXPECT_EQ(frame.minY(), outer.minY());
                }
                // The cell below is numbered cell + columns; if that passes the end, this is the
                // bottom row. In fourEqual 2 + 2 reaches 4, so cell 2 must end at the outer edge.
                if (cell + columns >= layoutTemplate.cellCount()) {
                    EXPECT_EQ(frame.maxY(), outer.maxY());
                } else {
                    EXPECT_EQ(frame.maxY(), cells[static_cast<std::size_t>(cell + columns)].minY());
                }
                // A whole row shares its top and bottom, a whole column its sides.
                EXPECT_EQ(frame.minY(), cells[static_cast<std::size_t>(row * columns)].minY());
                // row * columns is the first cell of the row, and column is the top cell of the
                // column. Cell 3 of fourEqual is thus compared with cell 2 for its top and bottom
                // and with cell 1 for its sides.
                EXPECT_EQ(frame.maxY(), cells[static_cast<std::size_t>(row * columns)].maxY());
                EXPECT_EQ(frame.minX(), cells[static_cast<std::size_t>(column)].minX());
                EXPECT_EQ(frame.maxX(), cells[static_cast<std::size_t>(column)].maxX());
            }
        }
    }
}

} // namespace
} // namespace sorvan
