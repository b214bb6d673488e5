#pragma once

#include <functional>

#include "platform/StatusBar.h"
#include "platform/sim/views/SimDesktopPicture.h"

#include <QColor>

#include <optional>

class QPainter;

namespace sorvan::sim {

// The pixel size of the Space strip's digits, at any scale of the desktop: capitals of at
// least 9 pixels.
constexpr double spaceDigitPixelSize = 12;

// The colour of a title written on `ground` (a Dock entry's application colour): black or
// white, whichever reads better; either gives at least 4.5:1 on one of them.
QColor titleColourOn(const QColor& ground);

// Draws the picture of a desktop over the whole view: the displays with the windows on show,
// the menu bar with the frontmost application's name and the status item's template image,
// and the Space strips.
// `drawWindow`, when given, may draw a window itself (true) in place of its plain picture.
void drawSimDesktop(QPainter& painter, const SimDesktopPicture& picture,
                    const std::optional<platform::StatusItemImage>& statusItemImage, QSizeF viewSize,
                    const std::function<bool(QPainter&, const SimWindowPicture&)>& drawWindow = {});

} // namespace sorvan::sim
