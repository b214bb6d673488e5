/*
 * Lays a desktop setup out as rectangles in view coordinates and answers which of them lies under
 * a point. The transform is fitted first, since displays, windows and the menu bar are placed
 * through it, while strips, tabs and Dock entries keep a fixed size in view pixels. Windows are
 * stored from back to front for drawing, and hit tests walk them the other way. Controls win over
 * windows in hit tests, matching the order in which they are painted.
 */
#include "platform/sim/views/SimDesktopPicture.h"

#include "foundation/CheckedConversion.h"
#include "platform/sim/SimCaptureFrame.h"
#include "platform/sim/SimScreenList.h"
#include "platform/sim/SimWindowVisibility.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <set>

namespace sorvan::sim {

namespace {

constexpr double viewMargin = 12;          // view pixels around the desktop
constexpr double defaultMenuBarHeight = 24;  // points, for a display whose visible frame leaves none
constexpr double statusItemWidth = 30;     // points, room for an 18-point image
constexpr double statusItemInset = 8;      // points from the display's right edge
constexpr double titleBarHeight = 28;      // points
constexpr QSizeF tabSize{26, 18};          // view pixels, so tabs stay usable at any scale
constexpr double tabGap = 4;
// Shared by the Space strips, the Dock and the display switcher.
constexpr double stripPadding = 4;
constexpr double stripBottomMargin = 8;
// Must stay equal to the height placeDisplayTabs gives the strip, 22 for a tab plus 8, or a
// display shown alone would start under the switcher or leave a gap.
constexpr double switcherHeight = 30;       // view pixels: the display switcher's strip
constexpr QSizeF displayTabSize{190, 22};  // view pixels
constexpr QSizeF dockEntrySize{150, 26};   // view pixels, readable at any scale
constexpr double dockGap = 6;              // view pixels between the Dock and the Space strip

std::optional<SimProcess> processOf(const SimDesktopSetup& desktop, std::int32_t pid)
{
    const auto it = std::ranges::find(desktop.processes, pid, &SimProcess::pid);
    return it == desktop.processes.end() ? std::nullopt : std::optional(*it);
}

// Falls back to the bundle identifier for a process without a name, and to an empty string for no
// process at all.
QString nameOf(const std::optional<SimProcess>& process)
{
    if (!process)
        return {};
    return process->name.isEmpty() ? process->bundleIdentifier : process->name;
}

// The Dock's entries, one per minimised window, centred above the display's Space strip.
void placeDock(SimDesktopPicture& picture, const SimDesktopSetup& desktop)
{
    // Runs after the displays are placed, because the Dock is positioned from the first picture's
    // Space strip. That is the first display of the setup, or the one shown alone.
    if (picture.displays.empty())
        return;
    // Every minimised window gets an entry, whichever Space or display it belongs to. The frames
    // are filled in afterwards, since centring needs the final count.
    for (const SimWindow& window : desktop.windows) {
        if (!window.minimized)
            continue;
        const std::optional<SimProcess> owner = processOf(desktop, window.ownerPID);
        const QString title = window.title.isEmpty() ? nameOf(owner) : window.title;
        picture.dockEntries.push_back(SimDockEntry{window.number, {}, title, simApplicationColour(owner)});
    }
    if (picture.dockEntries.empty())
        return;
    const SimDisplayPicture& display = picture.displays.front();
    const auto count = static_cast<double>(picture.dockEntries.size());
    // Three entries take 3 * 150 + 2 * 4 + 2 * 4 = 466 pixels.
    const double width = count * dockEntrySize.width() + (count - 1) * tabGap + 2 * stripPadding;
    const double height = dockEntrySize.height() + 2 * stripPadding;
    // On a display ending at 900 the Space strip starts at 866, so the Dock ends at 860. Without a
    // strip it ends 8 pixels above the display's bottom.
    const double bottom = display.spaceStrip.isEmpty() ? display.frame.bottom() - stripBottomMargin
                                                       : display.spaceStrip.top() - dockGap;
    picture.dock = QRectF(display.frame.center().x() - width / 2, bottom - height, width, height);
    double x = picture.dock.left() + stripPadding;
    for (SimDockEntry& entry : picture.dockEntries) {
        entry.frame = QRectF(QPointF(x, picture.dock.top() + stripPadding), dockEntrySize);
        x += dockEntrySize.width() + tabGap;
    }
}

// The smallest rectangle holding every display, or none when no display has a usable frame.
std::optional<WorkspaceRect> desktopBounds(const SimDesktopSetup& desktop)
{
    std::optional<WorkspaceRect> bounds;
    for (const SimDisplay& display : desktop.displays) {
        const WorkspaceRect frame = display.frame.standardized();
        // An empty or non-finite frame is passed over, as it would distort the bounds of all the
        // others.
        if (!frame.isFinite() || frame.isEmpty())
            continue;
        if (!bounds) {
            bounds = frame;
            continue;
        }
        // Frames (0, 0, 1440, 900) and (1440, 0, 1920, 1080) give (0, 0, 3360, 1080).
        const double minX = std::min(bounds->minX(), frame.minX());
        const double minY = std::min(bounds->minY(), frame.minY());
        const double maxX = std::max(bounds->maxX(), frame.maxX());
        const double maxY = std::max(bounds->maxY(), frame.maxY());
        bounds = WorkspaceRect(minX, minY, maxX - minX, maxY - minY);
    }
    return bounds;
}

// Fits the bounds into the area of the view, with a margin around.
SimDesktopViewTransform fit(const std::optional<WorkspaceRect>& bounds, const QRectF& area)
{
    if (!bounds)
        return {};
    // The tighter direction decides, so the whole bounds fit undistorted: 1440 x 900 points in an
    // area of 1464 x 924 give a scale of exactly 1.
    const double scale = std::min((area.width() - 2 * viewMargin) / bounds->width(),
                                  (area.height() - 2 * viewMargin) / bounds->height());
    // An area no larger than its margins gives zero or a negative scale, and bounds without extent
    // can give an infinite one; neither is used.
    if (!std::isfinite(scale) || scale <= 0)
        return {};
    // The offset puts the middle of the bounds on the middle of the area, so the spare room is
    // shared equally on both sides.
    return {scale, area.center() - QPointF(bounds->midX(), bounds->midY()) * scale};
}

// The tabs of the switcher from the left of its strip: each display by name, then all.
void placeDisplayTabs(SimDesktopPicture& picture, const SimDesktopSetup& desktop, std::optional<std::uint32_t> shown,
                      double top, const SimDesktopTexts& texts)
{
    double x = viewMargin;
    const auto add = [&](std::uint32_t display, const QString& label) {
        // The number 0 stands for all displays, both in the last tab and when no single display is
        // shown, so exactly that tab is current then.
        const bool current = display == shown.value_or(0);
        picture.displayTabs.push_back(SimDisplayTab{display, QRectF(QPointF(x, top + 4), displayTabSize), label, current});
        x += displayTabSize.width() + tabGap;
    };
    for (const SimDisplay& display : desktop.displays)
        add(display.id, display.name.isEmpty() ? texts.display(display.id) : display.name);
    add(0, texts.allDisplays());
    // After the last tab x already includes one tabGap, which serves as the right padding because
    // it equals stripPadding. Two displays make three tabs: x ends at 594, and the strip runs from
    // 8 to 594.
    picture.displaySwitcher = QRectF(viewMargin - stripPadding, top, x - viewMargin + stripPadding, displayTabSize.height() + 8);
}

double menuBarHeightOf(const SimDisplay& display)
{
    // A visible frame starting 25 points below the display's top gives 25. A difference of zero, a
    // negative one or one as tall as the display gives the default.
    const double height = display.visibleFrame.minY() - display.frame.minY();
    return height > 0 && height < display.frame.height() ? height : defaultMenuBarHeight;
}

// `firstNumber`: the number of the display's first Space on its strip.
SimDisplayPicture displayPicture(const SimDisplay& display, const SimDesktopViewTransform& transform,
                                 std::size_t firstNumber)
{
    SimDisplayPicture picture{display.id, transform.toView(display.frame), {}, {}};
    // Leaves the strip empty, which placeDock checks before it places the Dock above it.
    if (display.spaces.empty())
        return picture;
    const auto count = static_cast<double>(display.spaces.size());
    const double stripWidth = count * tabSize.width() + (count - 1) * tabGap + 2 * stripPadding;
    const double stripHeight = tabSize.height() + 2 * stripPadding;
    picture.spaceStrip = QRectF(picture.frame.center().x() - stripWidth / 2,
                                picture.frame.bottom() - stripBottomMargin - stripHeight, stripWidth, stripHeight);
    double x = picture.spaceStrip.left() + stripPadding;
    for (std::size_t i = 0; i < display.spaces.size(); ++i) {
        const SimSpace& space = display.spaces[i];
        // The label is a running number for the reader, while the tab carries the Space's own id;
        // the two need not agree.
        picture.tabs.push_back(SimSpaceTab{display.id, space.id,
                                           QRectF(QPointF(x, picture.spaceStrip.top() + stripPadding), tabSize),
                                           QString::number(firstNumber + i), space.id == display.currentSpace});
        x += tabSize.width() + tabGap;
    }
    return picture;
}

} // namespace

QPointF SimDesktopViewTransform::toView(WorkspacePoint point) const
{
    // Scales first and then shifts; toDesktop undoes the two steps in the opposite order, so both
    // must change together.
    return offset + QPointF(point.x, point.y) * scale;
}

QRectF SimDesktopViewTransform::toView(const WorkspaceRect& rect) const
{
    // Standardized so that a rectangle given with a negative width or height still has its origin
    // at the top left and a positive size.
    const WorkspaceRect r = rect.standardized();
    return {toView(r.origin), QSizeF(r.width() * scale, r.height() * scale)};
}

WorkspacePoint SimDesktopViewTransform::toDesktop(QPointF position) const
{
    const QPointF point = (position - offset) / scale;
    return {point.x(), point.y()};
}

// The view size at which a display shown alone below the switcher appears at scale 1: 1440 x 900
// gives 1464 x 954. An unknown display gives an invalid QSize.
QSize SimDesktopPicture::naturalSize(const SimDesktopSetup& desktop, std::uint32_t display)
{
    const auto found = std::ranges::find(desktop.displays, display, &SimDisplay::id);
    if (found == desktop.displays.end())
        return {};
    const WorkspaceRect frame = found->frame.standardized();
    return {checkedRoundedIntegral<int>(frame.width() + 2 * viewMargin).value_or(0),
            checkedRoundedIntegral<int>(frame.height() + 2 * viewMargin + switcherHeight).value_or(0)};
}

SimDesktopPicture SimDesktopPicture::of(const SimDesktopSetup& desktop, QSizeF viewSize,
                                        std::optional<std::uint32_t> shown, bool switcher,
                                        const SimDesktopTexts& texts)
{
    SimDesktopPicture picture;
    // An id that matches no display is treated like none given, so all displays are shown.
    const auto shownDisplay = shown ? std::ranges::find(desktop.displays, *shown, &SimDisplay::id) : desktop.displays.end();
    const bool alone = shownDisplay != desktop.displays.end();
    const bool withSwitcher = switcher && desktop.displays.size() > 1;
    // One display takes the view below the switcher; all of them take the whole view, the
    // switcher over their top left corner.
    QRectF area(QPointF(0, 0), viewSize);
    // Moves only the top edge; the bottom stays, so the area becomes lower by the switcher's
    // height.
    if (withSwitcher && alone)
        area.setTop(switcherHeight);
    if (withSwitcher)
        placeDisplayTabs(picture, desktop, alone ? shown : std::nullopt, 0, texts);
    picture.transform =
        fit(alone ? std::optional<WorkspaceRect>(shownDisplay->frame.standardized()) : desktopBounds(desktop), area);
    // A person counts each display's desktops from 1; Spaces shared by all displays are one
    // list, as the window server gives them, counted on from one display to the next.
    std::size_t firstNumber = 1;
    // Hidden displays are counted too, so a Space keeps its number when its display is shown
    // alone. With shared Spaces, two on the first display make the second one start at 3; with
    // separate Spaces it starts at 1.
    for (const SimDisplay& display : desktop.displays) {
        if (desktop.separateSpaces)
            firstNumber = 1;
        if (!alone || display.id == *shown)
            picture.displays.push_back(displayPicture(display, picture.transform, firstNumber));
        firstNumber += display.spaces.size();
    }
    if (!desktop.displays.empty()) {
        // The first display in the list is the primary one. Its height is recorded even when
        // another display is shown, because screenPoint and viewPoint flip about it.
        const SimDisplay& primary = desktop.displays.front();
        picture.primaryHeight = primary.frame.height();
        picture.primaryScreen = simScreenOf(primary, picture.primaryHeight);
        const double barHeight = menuBarHeightOf(primary);
        // The menu bar's rectangle stays empty while the primary display is hidden, so no point
        // hits it.
        if (!alone || primary.id == *shown)
            picture.menuBar =
                picture.transform.toView({primary.frame.origin, WorkspaceSize{primary.frame.width(), barHeight}});
        // Kept in desktop points, not view pixels: on a display 1440 wide at the origin the slot
        // starts at x = 1402.
        picture.statusItemSlot = WorkspaceRect(primary.frame.maxX() - statusItemInset - statusItemWidth,
                                               primary.frame.minY(), statusItemWidth, barHeight);
    }
    picture.frontmostApplicationName = nameOf(processOf(desktop, desktop.frontmostPID));
    const std::set<std::uint64_t> currentSpaces = simCurrentSpaces(desktop);
    // The setup lists windows from the front, so reversing puts the frontmost last, where it is
    // drawn over the others. Windows on a hidden display are kept as well; drawing clips them away
    // and windowAt rejects points outside the displays shown.
    for (const SimWindow& window : desktop.windows | std::views::reverse) {
        const std::optional<SimProcess> owner = processOf(desktop, window.ownerPID);
        if (!simWindowIsShown(window, currentSpaces, owner ? &*owner : nullptr))
            continue;
        const QRectF frame = picture.transform.toView(window.bounds);
        // The title bar scales with the desktop but never exceeds the window: at scale 0.5 it is
        // 14 high, or 10 for a window only 10 high.
        const QRectF titleBar(frame.topLeft(), QSizeF(frame.width(), std::min(titleBarHeight * picture.transform.scale,
                                                                               frame.height())));
        picture.windows.push_back(
            SimWindowPicture{window.number, frame, titleBar, window.title, nameOf(owner), simApplicationColour(owner)});
    }
    placeDock(picture, desktop);
    return picture;
}

// Shifts the switcher and its tabs sideways to follow the part of the view that is scrolled into
// sight. It measures from the switcher's present place, so call it once on a freshly laid out
// picture; a second call would add to the first.
void SimDesktopPicture::keepSwitcherWithin(const QRectF& shown)
{
    if (displaySwitcher.isEmpty() || shown.isEmpty())
        return;
    // Kept as far from the shown part's left edge as it lies from the view's.
    const double wanted = std::clamp(shown.left() + displaySwitcher.left(), displaySwitcher.left(),
                                     std::max(shown.right() - displaySwitcher.width(), displaySwitcher.left()));
    const double by = wanted - displaySwitcher.left();
    if (!std::isfinite(by) || by == 0)
        return;
    displaySwitcher.translate(by, 0);
    // The tabs move by the same amount, or displayTabAt would answer for places where they are no
    // longer drawn.
    for (SimDisplayTab& tab : displayTabs)
        tab.frame.translate(by, 0);
}

// The result points into this picture, as with the other lookups that return a pointer, so it must
// not be used after the picture is replaced or its lists change.
const SimSpaceTab* SimDesktopPicture::tabAt(QPointF position) const
{
    for (const SimDisplayPicture& display : displays) {
        for (const SimSpaceTab& tab : display.tabs) {
            if (tab.frame.contains(position))
                return &tab;
        }
    }
    return nullptr;
}

const SimDockEntry* SimDesktopPicture::dockEntryAt(QPointF position) const
{
    const auto entry = std::ranges::find_if(dockEntries, [&](const SimDockEntry& e) { return e.frame.contains(position); });
    return entry == dockEntries.end() ? nullptr : &*entry;
}

const SimDisplayTab* SimDesktopPicture::displayTabAt(QPointF position) const
{
    const auto tab = std::ranges::find_if(displayTabs, [&](const SimDisplayTab& t) { return t.frame.contains(position); });
    return tab == displayTabs.end() ? nullptr : &*tab;
}

bool SimDesktopPicture::onDisplay(QPointF position) const
{
    return std::ranges::any_of(displays, [&](const SimDisplayPicture& d) { return d.frame.contains(position); });
}

// Covers the controls painted over the windows. A control added to the drawing needs its place
// here too, or clicks on it would reach the window underneath.
bool SimDesktopPicture::overDesktopControls(QPointF position) const
{
    if (menuBar.contains(position) || dock.contains(position) || displaySwitcher.contains(position))
        return true;
    return std::ranges::any_of(displays, [&](const SimDisplayPicture& d) { return d.spaceStrip.contains(position); });
}

const SimWindowPicture* SimDesktopPicture::windowAt(QPointF position) const
{
    if (overDesktopControls(position) || !onDisplay(position))
        return nullptr;
    // Searched from the last window, the frontmost, so that overlapping windows answer as they
    // appear.
    for (const SimWindowPicture& window : windows | std::views::reverse) {
        if (window.frame.contains(position))
            return &window;
    }
    return nullptr;
}

WorkspacePoint SimDesktopPicture::screenPoint(QPointF position) const
{
    // Goes through desktop coordinates and then flips the vertical axis about the primary
    // display's height; viewPoint flips first and transforms afterwards.
    return flipped(transform.toDesktop(position), primaryHeight);
}

QPointF SimDesktopPicture::viewPoint(WorkspacePoint screenPoint) const
{
    return transform.toView(flipped(screenPoint, primaryHeight));
}

} // namespace sorvan::sim
