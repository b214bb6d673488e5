#pragma once

#include "foundation/Geometry.h"
#include "localisation/AppLanguage.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// One of the ten fixed ways to divide a screen's usable area for a single window. Distinct
// from the Scene templates of the model: these never nest and hold one window in one cell.
//
// Geometry is in the top-left-origin space of the primary display (y down): row 0 is the
// top row. Cells are numbered row by row: cell n is column n mod C, row n div C.
class WindowLayoutTemplate {
public:
    enum Case {
        fullScreen,
        twoColumns,
        twoRows,
        threeColumns,
        threeRows,
        fourEqual,
        topTwoBottomOne,
        topOneBottomTwo,
        leftTwoRightOne,
        leftOneRightTwo,
    };

    // The picker grid's order.
    static const std::array<WindowLayoutTemplate, 10> allCases;

    constexpr WindowLayoutTemplate(Case value) : value_(value) {}

    Case value() const { return value_; }

    // The case name; exact, case-sensitive: "FullScreen" names no template.
    QString rawValue() const;
    QString id() const { return rawValue(); }
    static std::optional<WindowLayoutTemplate> fromRawValue(const QString& rawValue);

    // Left to right, and top to bottom.
    std::vector<double> columnWeights() const;
    std::vector<double> rowWeights() const;
    std::int64_t cellCount() const;

    // Message keys of the template's name and of its cells' names, cell 0 first.
    QString titleKey() const;
    QStringList cellNameKeys() const;
    // The key for a cell number outside the template.
    static QString invalidCellNameKey();

    // The name in the language in effect now, or in the given one.
    QString title() const;
    QString title(AppLanguage language) const;

    // The part of `rect` that `cell` covers, with its edges on whole points. Nothing for a
    // cell outside the template, or a rectangle that is not finite or has no width or height.
    // A negative size counts as its absolute value, the origin on the smaller edge.
    std::optional<WorkspaceRect> cellFrame(std::int64_t cell, const WorkspaceRect& rect) const;

    // Where a window of `size` goes in its cell: it keeps its size and hugs the outer edges of
    // `rect` (flush left in the first column, flush right in the last, centred in a middle or
    // only column; rows alike). The origin is rounded to whole points; the window may overhang
    // its cell. Nothing when there is no cell frame or the size is not finite and positive.
    std::optional<WorkspaceRect> alignedFrame(std::int64_t cell, const WorkspaceRect& rect, WorkspaceSize size) const;

    friend bool operator==(WindowLayoutTemplate, WindowLayoutTemplate) = default;
    friend std::size_t hashValue(WindowLayoutTemplate layoutTemplate);

private:
    Case value_;
};

} // namespace sorvan
