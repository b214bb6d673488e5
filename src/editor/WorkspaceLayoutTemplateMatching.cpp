/*
 * Recognises which template a layout looks like by laying its tiles out in a unit square and
 * comparing them with each template's preview cells.
 */
#include "editor/WorkspaceLayoutTemplateMatching.h"

#include "model/WorkspaceLayoutNodeGeometry.h"

#include <cmath>
#include <vector>

namespace sorvan {

namespace {

constexpr double tolerance = 0.001;

// The bound is exclusive: 0.333 passes for a third, 0.332 does not.
bool near(double a, double b)
{
    return std::abs(a - b) < tolerance;
}

bool sameCell(const WorkspaceRect& a, const WorkspaceRect& b)
{
    return near(a.minX(), b.minX()) && near(a.minY(), b.minY()) && near(a.width(), b.width())
           && near(a.height(), b.height());
}

} // namespace

std::optional<WorkspaceLayoutTemplate> matchingTemplate(const WorkspaceLayoutDefinition& layout)
{
    if (!layout.root) {
        return std::nullopt;
    }
    // The tiles come with y up; the templates' cells have their origin at the top left.
    std::vector<WorkspaceRect> cells;
    for (const WorkspaceTile& tile : tiles(*layout.root, WorkspaceRect(0, 0, 1, 1))) {
        // A tile filling the upper half spans y 0.5 to 1, so its cell starts at 1 - 1 = 0.
        cells.emplace_back(tile.frame.minX(), 1 - tile.frame.maxY(), tile.frame.width(), tile.frame.height());
    }
    for (const WorkspaceLayoutTemplate candidate : allWorkspaceLayoutTemplates()) {
        const std::vector<WorkspaceRect> expected = previewRects(candidate);
        if (expected.size() != cells.size()) {
            continue;
        }
        bool matches = true;
        for (std::size_t index = 0; index < cells.size() && matches; ++index) {
            // Compared by index, so the same cells in another order do not match.
            matches = sameCell(cells[index], expected[index]);
        }
        if (matches) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace sorvan
