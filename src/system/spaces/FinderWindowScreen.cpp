/*
 * Converts the screen list into top-left window coordinates and picks the screen a window belongs
 * to by overlap area. A controller calls the reader to get the screens through the main actor,
 * then passes them with a window's frame to bestScreen() and can compare frames with
 * frameMatchesVisibleFrame().
 */
#include "system/spaces/FinderWindowScreen.h"

#include "platform/ScreenList.h"

#include <cmath>
#include <utility>

namespace sorvan {

namespace {

// The limit is inclusive: edges at 100.0 and 101.0 match, 100.0 and 101.5 do not.
constexpr double edgeTolerance = 1.0;

double overlapArea(const WorkspaceRect& a, const WorkspaceRect& b)
{
    const std::optional<WorkspaceRect> overlap = a.intersection(b);
    return overlap ? overlap->width() * overlap->height() : 0.0;
}

bool edgeWithin(double a, double b)
{
    // Written so that a NaN edge fails.
    return std::fabs(a - b) <= edgeTolerance;
}

} // namespace

std::vector<FinderWindowScreen> FinderWindowScreen::currentScreens(const MainExecutor& mainActor,
                                                                   const platform::ScreenList& screenList)
{
    mainActor.requireCurrent("FinderWindowScreen::currentScreens");
    const std::vector<platform::Screen> screens = screenList.screens();
    std::vector<FinderWindowScreen> result;
    if (screens.empty())
        return result;
    // All screens are flipped about this one edge, not each about its own, so their positions
    // relative to each other survive. front() relies on the empty check above.
    const double primaryTop = screens.front().frame.maxY();
    result.reserve(screens.size());
    for (const platform::Screen& screen : screens)
        result.push_back({flipped(screen.frame, primaryTop), flipped(screen.visibleFrame, primaryTop)});
    return result;
}

std::optional<WorkspaceRect> FinderWindowScreen::bestScreen(const WorkspaceRect& rect,
                                                            const std::vector<FinderWindowScreen>& screens)
{
    const FinderWindowScreen* best = nullptr;
    double bestArea = 0;
    for (const FinderWindowScreen& screen : screens) {
        const double area = overlapArea(rect, screen.frame);
        // Strictly larger, so the first of equal overlaps keeps its place.
        if (best == nullptr || area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    // The first screen becomes best even with an area of 0, so a rectangle off all screens is
    // caught only here. The negated comparison also refuses a NaN area.
    if (best == nullptr || !(bestArea > 0))
        return std::nullopt;
    return best->visibleFrame;
}

FinderWindowScreensReader finderWindowScreensReader(MainExecutor mainActor,
                                                    std::shared_ptr<const platform::ScreenList> screens)
{
    return [mainActor = std::move(mainActor), screens = std::move(screens)] {
        // The inner function takes its own copies, so the shared pointer keeps the screen list
        // alive until the read has run, even if the reader itself is destroyed first.
        auto read = [mainActor, screens] { return FinderWindowScreen::currentScreens(mainActor, *screens); };
        return mainActor.run(std::move(read));
    };
}

bool frameMatchesVisibleFrame(const WorkspaceRect& a, const WorkspaceRect& b)
{
    return edgeWithin(a.minX(), b.minX()) && edgeWithin(a.minY(), b.minY()) && edgeWithin(a.maxX(), b.maxX())
           && edgeWithin(a.maxY(), b.maxY());
}

} // namespace sorvan
