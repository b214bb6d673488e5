#pragma once

#include "foundation/Geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace sorvan::platform {

// How a window takes part in Spaces, by the window system's bits; the ones Sorvan's panels use.
namespace WindowCollectionBehavior {
inline constexpr std::uint64_t canJoinAllSpaces = 0x1;  // on every Space
inline constexpr std::uint64_t managed = 0x4;           // on the Space it was shown on
inline constexpr std::uint64_t transient = 0x8;
inline constexpr std::uint64_t ignoresCycle = 0x40;
inline constexpr std::uint64_t fullScreenAuxiliary = 0x100;
inline constexpr std::uint64_t fullScreenNone = 0x200;
} // namespace WindowCollectionBehavior

// Sorvan's own panels as windows of the window system it manages, where a panel must line up
// with other applications' windows: each is a window of Sorvan's process with a number, its
// level as its layer (higher layers stay in front), its frame as its bounds, ordered in and
// out with the panel; the window system draws it in its stacking order, hands it the pointer
// over it, and the keys while it has the focus (a click on it gives it the focus, a click on
// another window takes the focus away). The panel's widget is never shown as a window of its
// own: its window state is never touched either, since a window system shows a window that
// leaves the minimised state, so the panel hears a restore through `restored`.
class OwnPanelWindows {
public:
    virtual ~OwnPanelWindows() = default;

    // A new window for the widget, ordered out; its number (never 0). `restored` runs when the
    // window system brings the window back from the minimised state by its own doing (a click
    // in its Dock), never after removePanel().
    virtual std::uint32_t addPanel(QWidget& panel, int level, std::function<void()> restored) = 0;
    virtual void removePanel(std::uint32_t number) = 0;
    // The frame in screen points, origin at the primary display's bottom left.
    virtual void setFrame(std::uint32_t number, const WorkspaceRect& frame) = 0;
    virtual void setLevel(std::uint32_t number, int level) = 0;
    // In front of its level, shown.
    virtual void orderFront(std::uint32_t number) = 0;
    virtual void orderOut(std::uint32_t number) = 0;
    // Gives the panel the keys, as a click on it would, without activating the application.
    virtual void makeKey(std::uint32_t /*number*/) {}
    // Directly behind the rearmost of `windows` that share the panel's level, where windows that
    // came in front of the panel belong; unchanged when none of them does. A window system
    // that cannot order a window under another's leaves it where it is.
    virtual void orderBehind(std::uint32_t /*number*/, const std::vector<std::uint32_t>& /*windows*/) {}
    // Into the minimised state, where the window system keeps minimised windows until they are
    // brought back, or out of it and in front.
    virtual void setMinimized(std::uint32_t number, bool minimized) = 0;
    // Whether the user may resize the panel by its edges; not unless set. The panel hears a new
    // size as a resize of its widget, and keeps its top left corner.
    virtual void setResizable(std::uint32_t /*number*/, bool /*resizable*/) {}
    // Clicks pass through to the windows below while set.
    virtual void setIgnoresMouseEvents(std::uint32_t number, bool ignores) = 0;
    // The window's WindowCollectionBehavior bits. One that can join all Spaces shows on every
    // Space; any other (and one never set) lives on the Space it was ordered in on and shows
    // only there.
    virtual void setCollectionBehavior(std::uint32_t /*number*/, std::uint64_t /*behavior*/) {}
};

} // namespace sorvan::platform
