#pragma once

#include "platform/ScreenCaptureImage.h"

#include <QString>

#include <optional>

namespace sorvan::platform {

// Applications' icons by bundle identifier, as the file manager shows them. An icon is the
// same kind of shared bitmap the screen-capture service delivers, so layers without Qt Gui
// can pass it on. Any thread.
class ApplicationIcons {
public:
    virtual ~ApplicationIcons() = default;

    // The icon, `side` pixels square, of the application with this bundle identifier: a
    // running instance's, else the installed application's; none when the system knows no
    // application under it or the side is not positive.
    virtual std::optional<ScreenCaptureImage> icon(const QString& bundleIdentifier, int side) const = 0;
};

} // namespace sorvan::platform
