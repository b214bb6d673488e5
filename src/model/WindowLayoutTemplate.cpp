#include "model/WindowLayoutTemplate.h"

#include "foundation/Hash.h"
#include "foundation/Message.h"
#include "foundation/RawValueTable.h"
#include "localisation/L10n.h"

#include <cmath>
#include <cstddef>
#include <numeric>

namespace sorvan {

namespace {

using Case = WindowLayoutTemplate::Case;

constexpr auto rawValues = rawValueTable<Case>({
    {WindowLayoutTemplate::fullScreen, "fullScreen"},
    {WindowLayoutTemplate::twoColumns, "twoColumns"},
    {WindowLayoutTemplate::twoRows, "twoRows"},
    {WindowLayoutTemplate::threeColumns, "threeColumns"},
    {WindowLayoutTemplate::threeRows, "threeRows"},
    {WindowLayoutTemplate::fourEqual, "fourEqual"},
    {WindowLayoutTemplate::topTwoBottomOne, "topTwoBottomOne"},
    {WindowLayoutTemplate::topOneBottomTwo, "topOneBottomTwo"},
    {WindowLayoutTemplate::leftTwoRightOne, "leftTwoRightOne"},
    {WindowLayoutTemplate::leftOneRightTwo, "leftOneRightTwo"},
});

struct TemplateDefinition {
    std::vector<double> columnWeights;
    std::vector<double> rowWeights;
    const char* titleKey;
    std::vector<const char*> cellNameKeys;
};

const TemplateDefinition& definition(Case value)
{
    // Indexed by the case; the order of the enumeration.
    static const std::array<TemplateDefinition, 10> definitions{{
        {{1}, {1}, "全屏", {"铺满可用区域"}}, // fullScreen
        {{1, 1}, {1}, "左右 2 分", {"左半屏", "右半屏"}}, // twoColumns
        {{1}, {1, 1}, "上下 2 分", {"上半屏", "下半屏"}}, // twoRows
        {{1, 1, 1}, {1}, "左右 3 分", {"左侧", "中间", "右侧"}}, // threeColumns
        {{1}, {1, 1, 1}, "上下 3 分", {"顶部", "中间", "底部"}}, // threeRows
        {{1, 1}, {1, 1}, "四等分", {"左上角", "右上角", "左下角", "右下角"}}, // fourEqual
        {{1}, {2, 1}, "上下 2:1", {"上方三分之二", "下方三分之一"}}, // topTwoBottomOne
        {{1}, {1, 2}, "上下 1:2", {"上方三分之一", "下方三分之二"}}, // topOneBottomTwo
        {{2, 1}, {1}, "左右 2:1", {"左侧三分之二", "右侧三分之一"}}, // leftTwoRightOne
        {{1, 2}, {1}, "左右 1:2", {"左侧三分之一", "右侧三分之二"}}, // leftOneRightTwo
    }};
    return definitions[static_cast<std::size_t>(value)];
}

// Boundary `index` of `weights` laid over [start, start + length], rounded half away from
// zero. The outer boundaries are the rounded edges themselves, so that every template's
// cells tile exactly the same rounded rectangle whatever its weights' sum does to floating
// point.
double boundary(const std::vector<double>& weights, std::size_t index, double start, double length)
{
    if (index == 0)
        return std::round(start);
    if (index == weights.size())
        return std::round(start + length);
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    const double before = std::accumulate(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(index), 0.0);
    return std::round(start + length * before / total);
}

// Position of a window of `length` along one axis of its cell, in a template with `count`
// cells on that axis: the window hugs the outer edge, or is centred in a middle or only cell.
double alignedStart(std::size_t count, std::size_t index, double cellStart, double cellLength, double length)
{
    const double nearEdge = cellStart;
    const double farEdge = cellStart + cellLength - length;
    const double centre = cellStart + (cellLength - length) * 0.5;
    if (count == 1)
        return centre;
    if (count == 3)
        return index == 0 ? nearEdge : index == 1 ? centre : farEdge;
    return index == 0 ? nearEdge : farEdge;
}

// Column and row of a cell; nothing for a cell outside the template, which keeps a negative
// number from ever reaching an index.
struct CellPosition {
    std::size_t column = 0;
    std::size_t row = 0;
};

std::optional<CellPosition> cellPosition(const TemplateDefinition& layout, std::int64_t cell)
{
    const auto columns = static_cast<std::int64_t>(layout.columnWeights.size());
    const auto rows = static_cast<std::int64_t>(layout.rowWeights.size());
    if (cell < 0 || cell >= columns * rows)
        return std::nullopt;
    return CellPosition{static_cast<std::size_t>(cell % columns), static_cast<std::size_t>(cell / columns)};
}

} // namespace

const std::array<WindowLayoutTemplate, 10> WindowLayoutTemplate::allCases{
    fullScreen,      twoColumns,      twoRows,         threeColumns,    threeRows,
    fourEqual,       topTwoBottomOne, topOneBottomTwo, leftTwoRightOne, leftOneRightTwo,
};

QString WindowLayoutTemplate::rawValue() const
{
    return rawValues.rawValue(value_);
}

std::optional<WindowLayoutTemplate> WindowLayoutTemplate::fromRawValue(const QString& rawValue)
{
    if (const std::optional<Case> value = rawValues.value(rawValue))
        return WindowLayoutTemplate(*value);
    return std::nullopt;
}

std::vector<double> WindowLayoutTemplate::columnWeights() const
{
    return definition(value_).columnWeights;
}

std::vector<double> WindowLayoutTemplate::rowWeights() const
{
    return definition(value_).rowWeights;
}

std::int64_t WindowLayoutTemplate::cellCount() const
{
    const TemplateDefinition& layout = definition(value_);
    return static_cast<std::int64_t>(layout.columnWeights.size() * layout.rowWeights.size());
}

QString WindowLayoutTemplate::titleKey() const
{
    return QString::fromUtf8(definition(value_).titleKey);
}

QStringList WindowLayoutTemplate::cellNameKeys() const
{
    QStringList keys;
    for (const char* key : definition(value_).cellNameKeys)
        keys.append(QString::fromUtf8(key));
    return keys;
}

QString WindowLayoutTemplate::invalidCellNameKey()
{
    return QStringLiteral("无效分区");
}

QString WindowLayoutTemplate::title() const
{
    return L10n::text(L10n::Message(titleKey()));
}

QString WindowLayoutTemplate::title(AppLanguage language) const
{
    return L10n::text(L10n::Message(titleKey()), language);
}

std::optional<WorkspaceRect> WindowLayoutTemplate::cellFrame(std::int64_t cell, const WorkspaceRect& rect) const
{
    const TemplateDefinition& layout = definition(value_);
    const std::optional<CellPosition> position = cellPosition(layout, cell);
    if (!position)
        return std::nullopt;
    const WorkspaceRect area = rect.standardized();
    if (!area.isFinite() || area.width() == 0 || area.height() == 0)
        return std::nullopt;

    const double x0 = boundary(layout.columnWeights, position->column, area.minX(), area.width());
    const double x1 = boundary(layout.columnWeights, position->column + 1, area.minX(), area.width());
    const double y0 = boundary(layout.rowWeights, position->row, area.minY(), area.height());
    const double y1 = boundary(layout.rowWeights, position->row + 1, area.minY(), area.height());
    const WorkspaceRect frame(x0, y0, x1 - x0, y1 - y0);
    // A finite rectangle near the limits of double can still reach infinity at its far edge.
    if (!frame.isFinite())
        return std::nullopt;
    return frame;
}

std::optional<WorkspaceRect> WindowLayoutTemplate::alignedFrame(std::int64_t cell, const WorkspaceRect& rect,
                                                                 WorkspaceSize size) const
{
    const std::optional<WorkspaceRect> frame = cellFrame(cell, rect);
    if (!frame)
        return std::nullopt;
    if (!size.isFinite() || !(size.width > 0) || !(size.height > 0))
        return std::nullopt;

    // cellFrame has vouched for the cell, so its position exists.
    const TemplateDefinition& layout = definition(value_);
    const CellPosition position = *cellPosition(layout, cell);
    const double x = alignedStart(layout.columnWeights.size(), position.column, frame->minX(), frame->width(), size.width);
    const double y = alignedStart(layout.rowWeights.size(), position.row, frame->minY(), frame->height(), size.height);
    const WorkspaceRect aligned(std::round(x), std::round(y), size.width, size.height);
    if (!aligned.isFinite())
        return std::nullopt;
    return aligned;
}

std::size_t hashValue(WindowLayoutTemplate layoutTemplate)
{
    return Hasher().combine(layoutTemplate.rawValue()).finalize();
}

} // namespace sorvan
