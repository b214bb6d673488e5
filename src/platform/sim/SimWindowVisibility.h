#pragma once

#include "platform/sim/SimDesktopSetup.h"

#include <cstdint>
#include <set>

namespace sorvan::sim {

// The Spaces on show: the current Space of each display, or only the primary display's
// when the displays do not have separate Spaces.
std::set<std::uint64_t> simCurrentSpaces(const SimDesktopSetup& desktop);

// Whether the window is on one of the given Spaces; a window on no Space is on all of them.
bool simWindowIsOnSpaces(const SimWindow& window, const std::set<std::uint64_t>& spaces);

// What the system does as it activates the application: when none of its windows is on show
// (restored, ordered in, on a Space on show) and the desktop switches to an application's
// Space, the display holding the application's frontmost window on another Space shows that
// Space. Whether a display changed its Space.
bool simShowApplicationSpace(SimDesktopSetup& desktop, std::int32_t pid);

// What the window server does with a window moved onto another display: with separate
// Spaces, a window on one Space of a display that now lies mostly on another display joins
// the Space that display shows. A window on every Space, or on several, keeps them. Whether
// its Spaces changed (the caller's index of windows by Space is then stale).
bool simJoinSpaceOfDisplayUnder(const SimDesktopSetup& desktop, SimWindow& window);

// Whether the window is on show now: ordered in and on screen by its application, not
// minimised, its owner not hidden, and on a Space that is on show. This is what the window
// server reports as on screen; a window on another Space is not.
bool simWindowIsShown(const SimDesktopSetup& desktop, const SimWindow& window);
// The same, with the Spaces on show and the window's owner (null: none) looked up already.
bool simWindowIsShown(const SimWindow& window, const std::set<std::uint64_t>& currentSpaces, const SimProcess* owner);

} // namespace sorvan::sim
