#pragma once

#include "model/WorkspacePlacementDefinition.h"
#include "platform/DisplayServices.h"
#include "platform/ScreenList.h"

namespace sorvan {

// The placement of a Scene laid out on `screen`, as a save records it: the size and frame of
// the screen's visible area, and what recognises the screen again (its name, the window
// server's vendor, model and serial numbers of the display numbered in its device
// description, display 0 when it has none, and its size in pixels, truncated). A pixel size
// that is not a finite number of pixels is left out.
WorkspacePlacementDefinition screenPlacement(const platform::Screen& screen, const platform::DisplayServices& displays);

} // namespace sorvan
