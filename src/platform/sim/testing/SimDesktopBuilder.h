#pragma once

#include "platform/sim/SimDesktopSetup.h"

namespace sorvan::sim {

// Builds a desktop in code, in the order a reader would describe it: a display, its Spaces,
// the next display, then the applications and their windows.
class SimDesktopBuilder {
public:
    // A display; its UUID is derived from its number, its visible frame leaves out a menu bar
    // of the given height at the top.
    SimDesktopBuilder& display(std::uint32_t id, const WorkspaceRect& frame, double menuBarHeight = 0);
    // A Space on the last display; a display's first Space is its current one.
    SimDesktopBuilder& space(std::uint64_t id, std::int32_t type = SimSpaceType::user);
    SimDesktopBuilder& currentSpace(std::uint64_t id);
    SimDesktopBuilder& separateSpaces(bool separate);
    SimDesktopBuilder& process(std::int32_t pid, const QString& bundleIdentifier, const QString& name = {});
    SimDesktopBuilder& window(std::uint32_t number, std::int32_t ownerPID, const WorkspaceRect& bounds,
                              std::set<std::uint64_t> spaces);

    // The last display or window added, to adjust what the helpers above do not cover.
    SimDisplay& lastDisplay();
    SimWindow& lastWindow();

    SimDesktopSetup build() const { return spec_; }

    // The UUID the builder gives a display number.
    static QString displayUUID(std::uint32_t id);

private:
    SimDesktopSetup spec_;
};

} // namespace sorvan::sim
