#pragma once

#include <functional>

#include "platform/StatusBar.h"
#include "platform/sim/views/SimDesktopPicture.h"

#include <optional>

class QPainter;

namespace sorvan::sim {

// Draws the picture of a desktop over the whole view: the displays with the windows on show,
// the menu bar with the frontmost application's name and the status item's template image,
// and the Space strips.
// `drawWindow`, when given, may draw a window itself (true) in place of its plain picture.
void drawSimDesktop(QPainter& painter, const SimDesktopPicture& picture,
                    const std::optional<platform::StatusItemImage>& statusItemImage, QSizeF viewSize,
                    const std::function<bool(QPainter&, const SimWindowPicture&)>& drawWindow = {});

} // namespace sorvan::sim
