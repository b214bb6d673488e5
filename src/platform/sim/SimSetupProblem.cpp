/*
 * Finds windows in a setup that clash with one another or with the Spaces they are on. The
 * full-screen Spaces of the displays are gathered first, since windows name Spaces by identifier
 * alone; one pass over the windows then reports problems in their order.
 */
#include "platform/sim/SimSetupProblem.h"

#include "platform/sim/SimDesktopSetup.h"

#include <set>
#include <utility>

namespace sorvan::sim {

std::vector<SimSetupProblem> setupProblems(const SimDesktopSetup& setup)
{
    std::set<std::uint64_t> fullScreenSpaces;
    for (const SimDisplay& display : setup.displays) {
        for (const SimSpace& space : display.spaces) {
            if (space.type == SimSpaceType::fullscreen) {
                fullScreenSpaces.insert(space.id);
            }
        }
    }
    std::vector<SimSetupProblem> problems;
    std::set<std::pair<std::int32_t, std::uint64_t>> elements;
    for (std::size_t i = 0; i < setup.windows.size(); ++i) {
        const SimWindow& window = setup.windows[i];
        // insert reports false for a pair already seen, so the later window gets the blame: if
        // windows 0 and 2 both have process 501 and element 7, just window 2 is listed.
        if (!elements.insert({window.ownerPID, window.accessibilityElementID}).second) {
            problems.push_back({i, QStringLiteral("accessibilityElementID"),
                                QStringLiteral("process %1 has another window with accessibility element %2")
                                    .arg(window.ownerPID)
                                    .arg(window.accessibilityElementID)});
        }
        for (const std::uint64_t space : window.spaces) {
            if (fullScreenSpaces.count(space) != 0 && !window.fullScreen) {
                problems.push_back({i, QStringLiteral("fullScreen"),
                                    QStringLiteral("the window is on full-screen Space %1 but is not in full screen")
                                        .arg(space)});
                // One such problem per window is enough, even when it is on several full-screen
                // Spaces.
                break;
            }
        }
    }
    return problems;
}

} // namespace sorvan::sim
