/*
 * Checks the text for a screen's visible size: whole points for a usable frame, and no text for a
 * missing or unusable one.
 */
#include "editor/views/WorkspaceEditorScreenRow.h"

#include "localisation/StringInterpolation.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvan::views {
namespace {

TEST(EditorScreenRow, StatesTheVisibleFrameInWholePoints)
{
    const auto size = [](qint64 width, qint64 height) {
        return L10n::message(width, " × ", height, " · 尺寸随屏幕固定");
    };
    EXPECT_EQ(workspaceEditorScreenSizeText(WorkspaceRect{0, 0, 1440, 875}), size(1440, 875));
    // Rounding would give 1440 and 875 here, so this frame tells the two apart.
    EXPECT_EQ(workspaceEditorScreenSizeText(WorkspaceRect{0, 25, 1439.9, 874.5}), size(1439, 874))
        << "the fraction is dropped, not rounded";
    EXPECT_EQ(workspaceEditorScreenSizeText(std::nullopt), std::nullopt);
    EXPECT_EQ(workspaceEditorScreenSizeText(WorkspaceRect{0, 0, std::numeric_limits<double>::quiet_NaN(), 875}),
              std::nullopt);
    // 1e300 is finite but far beyond qint64, so a check for NaN alone would let it through.
    EXPECT_EQ(workspaceEditorScreenSizeText(WorkspaceRect{0, 0, 1440, 1e300}), std::nullopt);
}

} // namespace
} // namespace sorvan::views
