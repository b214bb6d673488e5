#pragma once

#include "foundation/Geometry.h"
#include "foundation/MainExecutor.h"
#include "foundation/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::platform {
class ScreenList;
}

namespace sorvan {

// A display in Finder's window coordinates: origin at the top-left corner of the first
// screen of the screen list, y down. Finder window bounds and these frames compare directly.
struct FinderWindowScreen {
    WorkspaceRect frame;
    WorkspaceRect visibleFrame;

    // Every screen of the list, in its order, flipped from the framework's bottom-left
    // coordinates about the first screen's top edge. Main actor only, like the screen list:
    // called elsewhere it throws std::logic_error.
    static std::vector<FinderWindowScreen> currentScreens(const MainExecutor& mainActor,
                                                          const platform::ScreenList& screens);

    // The visible frame of the screen whose frame overlaps `rect` most; the first of equal
    // overlaps wins. Nothing without screens or when no screen overlaps.
    static std::optional<WorkspaceRect> bestScreen(const WorkspaceRect& rect,
                                                   const std::vector<FinderWindowScreen>& screens);

    friend bool operator==(const FinderWindowScreen&, const FinderWindowScreen&) = default;
};

// How controllers off the main actor read the screens.
using FinderWindowScreensReader = std::function<Task<std::vector<FinderWindowScreen>>()>;

// Hops to the main actor and reads currentScreens() there.
FinderWindowScreensReader finderWindowScreensReader(MainExecutor mainActor,
                                                    std::shared_ptr<const platform::ScreenList> screens);

// Each edge of `a` lies within 1.0 pt of the same edge of `b`.
bool frameMatchesVisibleFrame(const WorkspaceRect& a, const WorkspaceRect& b);

} // namespace sorvan
