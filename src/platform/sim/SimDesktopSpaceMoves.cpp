#include "platform/sim/SimDesktop.h"

#include <algorithm>

namespace sorvan::sim {

namespace {

SimWindow* findWindow(SimDesktopState& state, std::uint32_t number)
{
    auto& windows = state.desktop.windows;
    const auto it = std::find_if(windows.begin(), windows.end(), [&](const SimWindow& w) { return w.number == number; });
    return it == windows.end() ? nullptr : &*it;
}

} // namespace

void settlePendingSpaceMoves(SimDesktopState& state, const std::vector<std::uint32_t>& windows)
{
    std::erase_if(state.pendingSpaceMoves, [&](SimPendingSpaceMove& move) {
        SimWindow* window = findWindow(state, move.window);
        if (!window) {
            return true;
        }
        if (std::find(windows.begin(), windows.end(), move.window) == windows.end()) {
            return false;
        }
        if (move.readsBefore > 0) {
            --move.readsBefore;
            return false;
        }
        window->spaces = move.spaces;
        return true;
    });
}

void dropPendingSpaceMovesOfClosedWindows(SimDesktopState& state)
{
    std::erase_if(state.pendingSpaceMoves,
                  [&](const SimPendingSpaceMove& move) { return findWindow(state, move.window) == nullptr; });
}

void SimDesktop::moveWindowToSpacesAfterReads(std::uint32_t number, std::set<std::uint64_t> spaces, int reads)
{
    change([&](SimDesktopState& state) {
        if (reads > 0) {
            state.pendingSpaceMoves.push_back({number, std::move(spaces), reads});
        } else if (SimWindow* window = findWindow(state, number)) {
            window->spaces = std::move(spaces);
        }
    });
}

} // namespace sorvan::sim
