/*
 * Assembles a desktop setup through chained calls, each of which adds to or adjusts one stored
 * setup and returns the builder. Calls about Spaces apply to the display added last, so a display
 * has to come first. Names, UUIDs and times are derived from the numbers passed in, so the same
 * calls give the same desktop.
 */
#include "platform/sim/testing/SimDesktopBuilder.h"

#include <stdexcept>

namespace sorvan::sim {

SimDesktopBuilder& SimDesktopBuilder::display(std::uint32_t id, const WorkspaceRect& frame, double menuBarHeight)
{
    SimDisplay display;
    display.id = id;
    display.uuid = displayUUID(id);
    display.name = QStringLiteral("显示器 %1").arg(id);
    display.frame = frame;
    // A frame of 1440 by 900 at the origin with a menu bar of 25 gives a visible frame starting at
    // y 25 and 875 high.
    display.visibleFrame = {{frame.origin.x, frame.origin.y + menuBarHeight},
                            {frame.size.width, frame.size.height - menuBarHeight}};
    display.vendorNumber = 0x610;
    display.modelNumber = 0xA000 + id;
    display.serialNumber = id;
    spec_.displays.push_back(display);
    return *this;
}

SimDesktopBuilder& SimDesktopBuilder::space(std::uint64_t id, std::int32_t type)
{
    SimDisplay& display = lastDisplay();
    display.spaces.push_back(SimSpace{id, QStringLiteral("SPACE-%1").arg(id), type});
    // 0 means that no Space was chosen yet, so an earlier currentSpace() call is kept.
    if (display.currentSpace == 0) {
        display.currentSpace = id;
    }
    return *this;
}

SimDesktopBuilder& SimDesktopBuilder::currentSpace(std::uint64_t id)
{
    lastDisplay().currentSpace = id;
    return *this;
}

SimDesktopBuilder& SimDesktopBuilder::separateSpaces(bool separate)
{
    spec_.separateSpaces = separate;
    return *this;
}

SimDesktopBuilder& SimDesktopBuilder::process(std::int32_t pid, const QString& bundleIdentifier, const QString& name)
{
    // Without a name, the last part of the identifier serves: "com.example.editor" becomes
    // "editor". Adding the pid gives each pid its own repeatable time.
    spec_.processes.push_back(SimProcess{pid, bundleIdentifier,
                                         name.isEmpty() ? bundleIdentifier.section(QLatin1Char('.'), -1) : name,
                                         QDateTime::fromSecsSinceEpoch(1'790'000'000 + pid, Qt::UTC)});
    return *this;
}

SimDesktopBuilder& SimDesktopBuilder::window(std::uint32_t number, std::int32_t ownerPID, const WorkspaceRect& bounds,
                                             std::set<std::uint64_t> spaces)
{
    SimWindow window;
    window.number = number;
    window.ownerPID = ownerPID;
    window.bounds = bounds;
    window.spaces = std::move(spaces);
    window.title = QStringLiteral("窗口 %1").arg(number);
    // Element numbers count per application, one above its highest so far: two windows of pid 500
    // get 1 and 2, and the first of pid 600 gets 1 again.
    std::uint64_t element = 0;
    for (const SimWindow& w : spec_.windows) {
        if (w.ownerPID == ownerPID) {
            element = std::max(element, w.accessibilityElementID);
        }
    }
    window.accessibilityElementID = element + 1;
    spec_.windows.push_back(window);
    return *this;
}

// The reference is good only until the next display is added, since the vector may then move its
// elements.
SimDisplay& SimDesktopBuilder::lastDisplay()
{
    if (spec_.displays.empty()) {
        throw std::logic_error("SimDesktopBuilder: add a display first");
    }
    return spec_.displays.back();
}

SimWindow& SimDesktopBuilder::lastWindow()
{
    if (spec_.windows.empty()) {
        throw std::logic_error("SimDesktopBuilder: add a window first");
    }
    return spec_.windows.back();
}

QString SimDesktopBuilder::displayUUID(std::uint32_t id)
{
    // The number is padded to twelve decimal digits, so display 2 ends in 000000000002.
    return QStringLiteral("1E5F0C3A-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0'));
}

} // namespace sorvan::sim
