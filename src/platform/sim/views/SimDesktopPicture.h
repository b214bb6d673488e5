#pragma once

#include "foundation/Geometry.h"
#include "platform/ScreenList.h"
#include "platform/sim/SimDesktopSetup.h"
#include "platform/sim/views/SimDesktopTexts.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan::sim {

// How the viewer scales the desktop (points, global top-left space) into its own area.
struct SimDesktopViewTransform {
    double scale = 1;
    QPointF offset;  // where the desktop's origin lands in the view

    QPointF toView(WorkspacePoint point) const;
    QRectF toView(const WorkspaceRect& rect) const;
    WorkspacePoint toDesktop(QPointF position) const;

    friend bool operator==(const SimDesktopViewTransform&, const SimDesktopViewTransform&) = default;
};

// A tab of a display's Space strip; Spaces are numbered by their place on their display, or
// without separate Spaces per display by their place in the one list of all of them.
struct SimSpaceTab {
    std::uint32_t display = 0;
    std::uint64_t space = 0;
    QRectF frame;
    QString label;
    bool current = false;

    friend bool operator==(const SimSpaceTab&, const SimSpaceTab&) = default;
};

struct SimDisplayPicture {
    std::uint32_t id = 0;
    QRectF frame;
    QRectF spaceStrip;  // holds the tabs; empty for a display without Spaces
    std::vector<SimSpaceTab> tabs;

    friend bool operator==(const SimDisplayPicture&, const SimDisplayPicture&) = default;
};

struct SimWindowPicture {
    std::uint32_t number = 0;
    QRectF frame;
    QRectF titleBar;
    QString title;
    QString applicationName;
    std::uint32_t colour = 0;  // 0xRRGGBB

    friend bool operator==(const SimWindowPicture&, const SimWindowPicture&) = default;
};

// A tab of the display switcher: one display, or every display at once (display 0).
struct SimDisplayTab {
    std::uint32_t display = 0;
    QRectF frame;
    QString label;
    bool current = false;

    friend bool operator==(const SimDisplayTab&, const SimDisplayTab&) = default;
};

// A minimised window waiting in the Dock; a click brings it back.
struct SimDockEntry {
    std::uint32_t number = 0;
    QRectF frame;
    QString title;
    std::uint32_t colour = 0;  // 0xRRGGBB

    friend bool operator==(const SimDockEntry&, const SimDockEntry&) = default;
};

// What the viewer shows of a desktop, in view coordinates: one display scaled to fit below
// the display switcher, or every display at its place, scaled to fit, with the switcher over
// the top left corner (the switcher only when asked for and there are several displays); the menu bar of the primary display with the frontmost application's name
// and the slot of the status item; the windows on show, back to front; a Space strip per
// display; the Dock along the bottom of the primary display with every minimised window, when
// there is one. A pure function of the desktop and the view's size.
struct SimDesktopPicture {
    SimDesktopViewTransform transform;
    double primaryHeight = 0;  // of the primary display's frame, for screen coordinates
    std::vector<SimDisplayPicture> displays;
    std::optional<platform::Screen> primaryScreen;
    QRectF menuBar;  // empty without displays
    QString frontmostApplicationName;
    WorkspaceRect statusItemSlot;  // desktop points; empty without displays
    std::vector<SimWindowPicture> windows;
    QRectF displaySwitcher;  // holds the display tabs; empty without a switcher
    std::vector<SimDisplayTab> displayTabs;
    QRectF dock;  // holds the entries; empty while no window is minimised
    std::vector<SimDockEntry> dockEntries;

    // `shown`: the display shown alone; none (or an unknown display) shows them all. The
    // switcher's tabs are worded in `texts`' language.
    static SimDesktopPicture of(const SimDesktopSetup& desktop, QSizeF viewSize,
                                std::optional<std::uint32_t> shown = std::nullopt, bool switcher = false,
                                const SimDesktopTexts& texts = SimDesktopTexts());
    // The view size that shows the display alone at one pixel a point, with the switcher.
    static QSize naturalSize(const SimDesktopSetup& desktop, std::uint32_t display);

    // Slides the display switcher along its strip as far as it takes to lie within `shown`, the
    // part of the view on the screen (where it fits), so that it goes with the screen as the
    // view scrolls sideways.
    void keepSwitcherWithin(const QRectF& shown);

    QRectF statusItemSlotInView() const { return transform.toView(statusItemSlot); }
    // What lies under a point of the view; tabs and the menu bar lie over the windows.
    const SimSpaceTab* tabAt(QPointF position) const;
    const SimDockEntry* dockEntryAt(QPointF position) const;
    const SimDisplayTab* displayTabAt(QPointF position) const;
    // Whether a display drawn in the view is there.
    bool onDisplay(QPointF position) const;
    // Whether the menu bar, a Space strip, the Dock or the display switcher, which lie over the
    // windows, is there.
    bool overDesktopControls(QPointF position) const;
    // The frontmost window under the point, none over the menu bar, a Space strip or the Dock.
    const SimWindowPicture* windowAt(QPointF position) const;
    // The point in screen coordinates (bottom-left origin, points).
    WorkspacePoint screenPoint(QPointF position) const;
    QPointF viewPoint(WorkspacePoint screenPoint) const;

    friend bool operator==(const SimDesktopPicture&, const SimDesktopPicture&) = default;
};

} // namespace sorvan::sim
