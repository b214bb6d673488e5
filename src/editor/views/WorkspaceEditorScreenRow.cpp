/*
 * Formats a visible frame's size as text, or gives none when there is nothing to state.
 */
#include "editor/views/WorkspaceEditorScreenRow.h"

#include "foundation/CheckedConversion.h"
#include "localisation/StringInterpolation.h"

#include <cstdint>

namespace sorvan {

std::optional<L10n::Message> workspaceEditorScreenSizeText(const std::optional<WorkspaceRect>& visibleFrame)
{
    if (!visibleFrame)
        return std::nullopt;
    const std::optional<std::int64_t> width = checkedIntegral<std::int64_t>(visibleFrame->width());
    const std::optional<std::int64_t> height = checkedIntegral<std::int64_t>(visibleFrame->height());
    // One side that does not convert drops the whole text. A frame of 1512.5 by 944 reads "1512 ×
    // 944".
    if (!width || !height)
        return std::nullopt;
    return L10n::message(static_cast<qint64>(*width), " × ", static_cast<qint64>(*height), " · 尺寸随屏幕固定");
}

} // namespace sorvan
