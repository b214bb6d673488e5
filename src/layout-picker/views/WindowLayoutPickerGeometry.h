#pragma once

#include "model/WindowLayoutSelection.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>
#include <vector>

namespace sorvan {

// Where the template picker puts its tiles and cells, in points, origin at the top-left
// corner of the picker (which holds the padded grid). Each template is a tile of 104 × 68
// in a grid of five columns; inside a tile's padding of 4 its cells share 96 × 60 by their
// weights, 3 apart, numbered row by row like the template's own cells.
namespace WindowLayoutPickerGeometry {

inline constexpr qreal tileWidth = 104;
inline constexpr qreal tileHeight = 68;
inline constexpr qreal tilePadding = 4;
inline constexpr qreal cellSpacing = 3;
inline constexpr qreal tileCornerRadius = 7;
inline constexpr qreal cellCornerRadius = 3;
inline constexpr int columns = 5;
inline constexpr qreal columnSpacing = 8;
inline constexpr qreal rowSpacing = 14;
inline constexpr qreal gridPadding = 16;

// The whole picker.
QSizeF pickerSize();
// The tile of a template, by its place in the picker's order.
QRectF tileRect(WindowLayoutTemplate layoutTemplate);
// A cell's size from its template's weights, not rounded.
QSizeF cellSize(WindowLayoutTemplate layoutTemplate, int row, int column);
// A cell's rectangle in the picker; none for a cell outside its template.
std::optional<QRectF> cellRect(const WindowLayoutSelection& selection);
// Every cell of every template, templates in the picker's order, cells by number.
std::vector<std::pair<WindowLayoutSelection, QRectF>> allCells();

} // namespace WindowLayoutPickerGeometry

} // namespace sorvan
