/*
 * Works out the picker's layout by plain arithmetic, without any state. A template's place in
 * allCases gives its tile, and its column and row weights divide the tile's inside into cells.
 * allCells joins the two into the list from which the picker builds its buttons. Fractions are
 * kept; rounding is left to the widgets.
 */
#include "layout-picker/views/WindowLayoutPickerGeometry.h"

#include <algorithm>
#include <numeric>

namespace sorvan::WindowLayoutPickerGeometry {

namespace {

// The template must be in allCases: for one that is not, the result is the list's size, a place
// past the last tile.
int indexOf(WindowLayoutTemplate layoutTemplate)
{
    const auto& all = WindowLayoutTemplate::allCases;
    return static_cast<int>(std::find(all.begin(), all.end(), layoutTemplate) - all.begin());
}

// The share of `length` that entry `index` of the weights takes, after the gaps between
// the entries.
qreal share(const std::vector<double>& weights, int index, qreal length)
{
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    // Two equal weights over 96 leave 96 - 3 = 93, so each takes 46.5. The weights need at least
    // one entry and a sum above zero.
    const qreal available = length - static_cast<qreal>(weights.size() - 1) * cellSpacing;
    return available * weights[static_cast<std::size_t>(index)] / total;
}

// Where entry `index` starts: the shares before it and their gaps.
qreal offset(const std::vector<double>& weights, int index, qreal length)
{
    // Entry 0 starts at 0; with two equal weights over 96, entry 1 starts at 46.5 + 3 = 49.5.
    qreal position = 0;
    for (int i = 0; i < index; ++i) {
        position += share(weights, i, length) + cellSpacing;
    }
    return position;
}

} // namespace

QSizeF pickerSize()
{
    // Division rounded up, so a part-filled last row counts: 10 templates give 14 / 5 = 2 rows, 11
    // give 15 / 5 = 3.
    constexpr int rows = (static_cast<int>(WindowLayoutTemplate::allCases.size()) + columns - 1) / columns;
    // With two rows this is 32 + 520 + 32 = 584 wide and 32 + 136 + 14 = 182 high.
    return {2 * gridPadding + columns * tileWidth + (columns - 1) * columnSpacing,
            2 * gridPadding + rows * tileHeight + (rows - 1) * rowSpacing};
}

QRectF tileRect(WindowLayoutTemplate layoutTemplate)
{
    const int index = indexOf(layoutTemplate);
    // Index 7 gives column 2 and row 1, so its tile starts at x = 16 + 2 * 112 = 240, y = 16 + 82
    // = 98.
    const int column = index % columns;
    const int row = index / columns;
    return {gridPadding + column * (tileWidth + columnSpacing), gridPadding + row * (tileHeight + rowSpacing),
            tileWidth, tileHeight};
}

QSizeF cellSize(WindowLayoutTemplate layoutTemplate, int row, int column)
{
    return {share(layoutTemplate.columnWeights(), column, tileWidth - 2 * tilePadding),
            share(layoutTemplate.rowWeights(), row, tileHeight - 2 * tilePadding)};
}

std::optional<QRectF> cellRect(const WindowLayoutSelection& selection)
{
    const WindowLayoutTemplate& layoutTemplate = selection.layoutTemplate;
    if (selection.cell < 0 || selection.cell >= layoutTemplate.cellCount()) {
        return std::nullopt;
    }
    const std::vector<double> columnWeights = layoutTemplate.columnWeights();
    const std::vector<double> rowWeights = layoutTemplate.rowWeights();
    const auto columnCount = static_cast<std::int64_t>(columnWeights.size());
    // Cells count along a row first: with two columns, cell 3 is column 1 of row 1. cellCount()
    // must not exceed columns times rows, or the row would run past rowWeights.
    const int column = static_cast<int>(selection.cell % columnCount);
    const int row = static_cast<int>(selection.cell / columnCount);
    const QRectF tile = tileRect(layoutTemplate);
    const qreal x = tile.x() + tilePadding + offset(columnWeights, column, tileWidth - 2 * tilePadding);
    const qreal y = tile.y() + tilePadding + offset(rowWeights, row, tileHeight - 2 * tilePadding);
    return QRectF(QPointF(x, y), cellSize(layoutTemplate, row, column));
}

std::vector<std::pair<WindowLayoutSelection, QRectF>> allCells()
{
    std::vector<std::pair<WindowLayoutSelection, QRectF>> cells;
    for (const WindowLayoutTemplate& layoutTemplate : WindowLayoutTemplate::allCases) {
        for (std::int64_t cell = 0; cell < layoutTemplate.cellCount(); ++cell) {
            const WindowLayoutSelection selection{layoutTemplate, cell};
            // The loop keeps to the range that cellRect accepts, so there is a rectangle to take.
            cells.emplace_back(selection, *cellRect(selection));
        }
    }
    return cells;
}

} // namespace sorvan::WindowLayoutPickerGeometry
