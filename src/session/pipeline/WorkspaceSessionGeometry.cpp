/*
 * Works out which screen a rectangle belongs to, whether a layout fits the room there, and where a
 * pane's window goes in top-left coordinates. The functions keep no state: those that need the
 * screens read the list anew on each call, so a changed display arrangement counts from the next
 * call on. screenFitMessage answers by returning or throwing.
 */
#include "session/pipeline/WorkspaceSessionGeometry.h"

#include "foundation/CheckedConversion.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <cstdint>
#include <vector>

namespace sorvan::WorkspaceSessionGeometry {

namespace {

double overlapArea(const WorkspaceRect& a, const WorkspaceRect& b)
{
    const std::optional<WorkspaceRect> common = a.intersection(b);
    return common ? common->width() * common->height() : 0;
}

// A size in whole points, the fraction cut off; one that no integer holds (not finite, or
// huge) shows as the number it is.
QString wholePointsText(double value)
{
    const std::optional<std::int64_t> whole = checkedIntegral<std::int64_t>(value);
    return whole ? QString::number(*whole) : L10n::doubleText(value);
}

} // namespace

WorkspaceRect visibleFrame(const WorkspaceRect& rect, const platform::ScreenList& screens)
{
    const std::vector<platform::Screen> list = screens.screens();
    if (list.empty())
        return rect;
    const platform::Screen* best = &list.front();
    for (const platform::Screen& candidate : list) {
        // Only a strictly larger overlap takes the lead. A 100×100 rectangle with 60 points of its
        // width on the first screen and 40 on the second compares 4000 with 6000, so the first one
        // stays.
        if (overlapArea(candidate.visibleFrame, rect) > overlapArea(best->visibleFrame, rect))
            best = &candidate;
    }
    return best->visibleFrame;
}

void screenFitMessage(const WorkspaceLayout& layout, const std::pair<QUuid, WorkspaceWindowID>& window,
                      const WorkspaceRect& available)
{
    const WorkspaceRect& frame = layout.frame;
    // Written so that a size that is not a number does not pass for a fit.
    if (frame.width() <= available.width() && frame.height() <= available.height())
        return;
    const QString detail = L10n::text(L10n::message("当前布局需要 ", wholePointsText(frame.width()), "×",
                                                    wholePointsText(frame.height()), "，屏幕可用 ",
                                                    wholePointsText(available.width()), "×",
                                                    wholePointsText(available.height()),
                                                    "；请调整排列方向或移至更大的屏幕。"));
    throw WorkspaceControlError(L10n::text(L10n::message("适配分区")), window.second.application,
                                window.second.windowID, detail);
}

std::optional<WorkspaceRect> accessibilityFrame(const QUuid& pane, const WorkspaceLayout& layout,
                                                const platform::ScreenList& screens)
{
    const std::optional<WorkspaceRect> frame = layout.windowFrame(pane);
    if (!frame)
        return std::nullopt;
    const std::vector<platform::Screen> list = screens.screens();
    // The first screen of the list counts as the primary one, whose height turns y around: at
    // height 900, a frame reaching from y 100 up to 400 gets its top edge at 500 from the top.
    // Without screens the height is 0.
    const double primaryHeight = list.empty() ? 0 : list.front().frame.height();
    return flipped(*frame, primaryHeight);
}

} // namespace sorvan::WorkspaceSessionGeometry
