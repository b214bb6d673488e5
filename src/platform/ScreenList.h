#pragma once

#include "foundation/Geometry.h"
#include "platform/Value.h"

#include <QString>

#include <vector>

namespace sorvan::platform {

// Keys of a screen's device description.
namespace ScreenDeviceKey {
inline const QString screenNumber = QStringLiteral("NSScreenNumber");
} // namespace ScreenDeviceKey

// One screen as the application framework lists it. Frames are in the framework's screen
// coordinates: origin at the bottom left of the primary screen, y growing upwards.
struct Screen {
    WorkspaceRect frame;
    WorkspaceRect visibleFrame;  // without menu bar and Dock
    Value deviceDescription;     // a dictionary; the screen number may be missing
    QString localizedName;
    double backingScaleFactor = 1.0;

    friend bool operator==(const Screen&, const Screen&) = default;
};

// The application framework's screen list. Main actor only, like the framework's.
class ScreenList {
public:
    virtual ~ScreenList() = default;

    // In the system's order: the primary screen (the one holding the menu bar) first.
    virtual std::vector<Screen> screens() const = 0;
    // Whether each display has its own Spaces.
    virtual bool screensHaveSeparateSpaces() const = 0;
};

} // namespace sorvan::platform
