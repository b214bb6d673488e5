#pragma once

#include "system/finder/FinderCGWindowMappingState.h"

#include <QString>

namespace sorvan {

// The diagnostic dump of a file-manager window's join to the window server's list, as failure
// texts show it: the case, then every field, window-server records in full.
QString finderMappingStateText(const FinderCGWindowMappingState& state);

} // namespace sorvan
