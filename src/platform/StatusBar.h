#pragma once

#include "foundation/Geometry.h"
#include "platform/ScreenList.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::platform {

// A filled rectangle with rounded corners, one shape of a status item's image.
struct RoundedRectangle {
    WorkspaceRect rect;
    double cornerRadius = 0;

    friend bool operator==(const RoundedRectangle&, const RoundedRectangle&) = default;
};

// A template image: only its shapes count, filled in the one colour the menu bar tints them
// with. Shapes are in the image's own points with the origin at the top left, y down.
struct StatusItemImage {
    WorkspaceSize size;
    std::vector<RoundedRectangle> shapes;
    QString accessibilityDescription;

    friend bool operator==(const StatusItemImage&, const StatusItemImage&) = default;
};

// An item in the system menu bar: a button showing an image, which sends its action on a
// left mouse-down. Main actor only.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    virtual void setImage(std::optional<StatusItemImage> image) = 0;
    virtual void setAccessibilityLabel(const QString& label) = 0;
    // Called on the main actor for each left mouse-down on the button; none: clicks do nothing.
    virtual void setMouseDownAction(std::function<void()> action) = 0;

    // The button's frame in screen coordinates (bottom-left origin); none while the button is
    // in no window.
    virtual std::optional<WorkspaceRect> frame() const = 0;
    // The screen of the button's window; none while it has no window or its window no screen.
    virtual std::optional<Screen> screen() const = 0;
};

// The system menu bar's status area. Main actor only.
class StatusBar {
public:
    virtual ~StatusBar() = default;

    // A new item of variable length, in the menu bar while the returned item lives; null when
    // the system gives the item no button.
    virtual std::shared_ptr<StatusItem> addItem() = 0;
};

} // namespace sorvan::platform
