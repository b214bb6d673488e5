#pragma once

#include "model/WorkspacePlacementDefinition.h"
#include "platform/DisplayServices.h"
#include "platform/ScreenList.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// Whether `screen` is the one a saved placement's hint describes. A hint with a serial number
// other than 0 matches by serial and vendor number alone; any other hint by display name and
// size in pixels (frame times backing scale, truncated), which must both be present. A size
// that is no finite number of pixels matches nothing. The model number takes no part.
bool screenMatchesHint(const platform::Screen& screen, const WorkspaceScreenMatchHint& hint,
                       const platform::DisplayServices& displays);

// The position of the first screen that matches the hint; none when none does.
std::optional<std::int64_t> firstScreenMatchingHint(const std::vector<platform::Screen>& screens,
                                                    const WorkspaceScreenMatchHint& hint,
                                                    const platform::DisplayServices& displays);

// The position of the first screen whose display has exactly this UUID (its standard text);
// none when no screen shows that display. A screen without a display number shows none.
std::optional<std::int64_t> firstScreenShowingDisplay(const std::vector<platform::Screen>& screens,
                                                      const QString& displayUUID,
                                                      const platform::DisplayServices& displays);

} // namespace sorvan
