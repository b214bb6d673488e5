/*
 * Drives Sorvan's windows step by step with mouse and keyboard acts picked by weight, and checks
 * the screen after each step. A step performs its act on the X server, waits until the picture is
 * still, then compares the server's window list and input focus, a screenshot and the lines the
 * program logged meanwhile. The checks, numbered 1 to 5, return their failures as text, and those
 * that match a known fault are set aside. The last reported focus and whether a ring is due carry
 * over between steps, so the order of steps matters to the ring check. The seed and the recorded
 * steps make up the replay text.
 */
#include "WindowWalk.h"

#include "WindowKind.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace sorvan::test {

namespace {

// Qt's double-click interval on X, and a margin: a click after it is a click of its own.
constexpr std::chrono::milliseconds doubleClickInterval{400};
// 500 ms in all. step() waits this long after a click, so the next step's click cannot join it as
// a double click.
constexpr std::chrono::milliseconds apartFromTheLastClick = doubleClickInterval + std::chrono::milliseconds(100);
// A screen counts as settled once so few pixels change between two looks (a caret blinks).
constexpr int blinkingPixels = 400;
// With looks at least 50 ms apart, this asks for several quiet looks in a row, not one lucky pair.
constexpr std::chrono::milliseconds settledFor{200};
// A screen that keeps moving does not hold the walk up: after this time the step is checked as the
// screen stands.
constexpr std::chrono::milliseconds settleAtMost{4000};

// From the drawer's corners, in pixels at one pixel a point.
const QPoint scenesTab(37, 226);
const QPoint moreButton(-32, 31);  // from the top right
// From the menu window's own top left, not the drawer's.
const QPoint menuSettings(40, 11);
const QPoint newSceneButton(69, -29);  // from the bottom left
// The same place as SorvanOnDisplay::sceneCardEditButton: a change of the card's layout has to
// reach both.
const QPoint editButton(230, 240);
const QPoint trashButton(266, 240);
// From the editor's bottom right.
const QPoint editorClose(-284, -32);
// The viewer's display switcher, from its top left: the shown display's tab is nearly white.
const std::array<QRect, 2> displayTabs{QRect(12, 4, 190, 22), QRect(206, 4, 190, 22)};
const QColor chosenTab(237, 237, 237);

// What the window is to a person, for a failure's words (and the known faults' texts).
QString roleOf(const NativeWindow& window)
{
    if (SorvanOnDisplay::isViewer(window))
        return QStringLiteral("the viewer");
    if (WindowKind::isDrawer(window))
        return QStringLiteral("the drawer");
    // Asked before the owner: a popup that belongs to another window would otherwise be called a
    // question.
    if (WindowKind::isPopup(window))
        return QStringLiteral("a popup");
    if (window.transientFor != 0)
        return QStringLiteral("a question");
    if (window.title.endsWith(QStringLiteral(" · Layout")))
        return QStringLiteral("an editor");
    if (window.title == QStringLiteral("Sorvan Settings"))
        return QStringLiteral("Settings");
    return QStringLiteral("a window");
}

// Gives, for example, "the drawer 'Sorvan' 0x2a at (10, 20) 400 x 300". Known faults are matched
// as pieces of the failure texts built from this, so a change of wording here can stop one from
// matching.
QString describe(const NativeWindow& window)
{
    return QStringLiteral("%1 '%2' 0x%3 at (%4, %5) %6 x %7")
        .arg(roleOf(window), window.title)
        .arg(window.id, 0, 16)
        .arg(window.geometry.x())
        .arg(window.geometry.y())
        .arg(window.geometry.width())
        .arg(window.geometry.height());
}

// toStdString() gives UTF-8, so the dashes and dots in Sorvan's titles survive in the failure
// texts.
std::string str(const QString& text)
{
    return text.toStdString();
}

std::string describe(const QRect& rect)
{
    std::ostringstream out;
    out << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
    return out.str();
}

// Stops counting at `enough`, as the caller only asks whether that limit is reached. With a limit
// of 400, a blinking caret of 2 x 16 pixels gives 32 and passes as still, while a window that
// moved usually ends the count early.
int differingPixels(const QImage& before, const QImage& after, int enough)
{
    // Also the case of a first look, when `before` is still a null image: it counts as changed in
    // full.
    if (before.size() != after.size())
        return enough;
    int count = 0;
    for (int y = 0; y < before.height(); ++y) {
        // Reading the lines as QRgb needs 32 bits a pixel in both images.
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) {
            if (a[x] != b[x] && ++count >= enough)
                return count;
        }
    }
    return count;
}

// Each channel is held to the tolerance by itself and alpha is ignored: with 30, the colour (0,
// 120, 215) accepts (30, 90, 245), but not (31, 120, 215).
bool near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Reads "widget=QPushButton name=save window=41 rect=10,20,80,24 typing=0 holder=0" as the kind
// "QPushButton:save" in window 41, with a frame of 80 x 24 at (10, 20). The position may be
// negative, the size may not: such a line gives nothing.
std::optional<ReportedWidget> parseWidget(const QString& line)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(widget=(\S+) name=(\S+) window=(\d+) rect=(-?\d+),(-?\d+),(\d+),(\d+)(?: typing=(\d) holder=(\d))?)"));
    const auto match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    ReportedWidget widget;
    widget.kind = match.captured(1);
    if (match.captured(2) != QStringLiteral("-"))
        widget.kind += QLatin1Char(':') + match.captured(2);
    // Written in decimal in the log, while describe() prints window ids in hex.
    widget.window = match.captured(3).toULong();
    widget.frame = QRect(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                         match.captured(7).toInt());
    // The pattern's last part is optional. Without it these captures are empty, and both flags
    // come out false.
    widget.takesTyping = match.captured(8) == QStringLiteral("1");
    widget.holdsFocusOnly = match.captured(9) == QStringLiteral("1");
    return widget;
}

} // namespace

// The seed is kept beside the generator it starts, because replay() has to print it after the
// generator has moved on.
WindowWalk::WindowWalk(SorvanOnDisplay& screen, QSize screenSize, QColor ringColour, std::uint32_t seed,
                       std::vector<KnownFault> known)
    : screen_(screen)
    , size_(screenSize)
    , ring_(ringColour)
    , seed_(seed)
    , random_(seed)
    , known_(std::move(known))
{
}

// Searches backwards, so the newest report before `until` wins. The line at `until` itself is left
// out, a value past the end is cut to the list's size, and an empty list gives nothing.
std::optional<ReportedWidget> WindowWalk::focusReported(const QStringList& lines, qsizetype until)
{
    for (qsizetype index = std::min(until, lines.size()) - 1; index >= 0; --index) {
        const QString& line = lines[index];
        if (!line.contains(QStringLiteral("event=focusReport ")))
            continue;
        // The newest report decides even when it names no widget that can be read: going on to an
        // older one would name a control that no longer has the keys.
        return parseWidget(line);
    }
    return std::nullopt;
}

// The reports keep the log's order, which checkPointer needs to pair a release with the press
// before it. Lines whose widget cannot be read are dropped.
std::vector<std::pair<QString, ReportedWidget>> WindowWalk::pointerReports(const QStringList& lines, qsizetype from)
{
    static const QRegularExpression kind(QStringLiteral(R"(event=pointerReport kind=(\w+) )"));
    std::vector<std::pair<QString, ReportedWidget>> reports;
    for (qsizetype index = std::max<qsizetype>(from, 0); index < lines.size(); ++index) {
        const auto match = kind.match(lines[index]);
        if (!match.hasMatch())
            continue;
        if (const auto widget = parseWidget(lines[index]))
            reports.emplace_back(match.captured(1), *widget);
    }
    return reports;
}

// Samples every second pixel along each side of the frame and looks for the colour up to 5 pixels
// to either side of it. Two ringed sides are enough, so a ring that is partly clipped or runs off
// the screen still counts.
bool WindowWalk::showsRing(const QImage& screen, const QRect& frame, QColor colour)
{
    // The ring lies 1 to 3 pixels outside the frame, or inside it where the parent clips.
    constexpr int band = 5;
    const QRect bounds = screen.rect();
    const auto sideShows = [&](bool horizontal, int fixed) {
        int positions = 0;
        int ringed = 0;
        // Keeps off the corners, where the neighbouring side's ring would be taken for this one's.
        // A side shorter than 13 pixels has no sample left and does not count as ringed.
        const int from = horizontal ? frame.left() + 6 : frame.top() + 6;
        const int to = horizontal ? frame.right() - 6 : frame.bottom() - 6;
        for (int along = from; along <= to; along += 2) {
            bool onScreen = false;
            bool found = false;
            for (int across = fixed - band; across <= fixed + band && !found; ++across) {
                const QPoint point = horizontal ? QPoint(along, across) : QPoint(across, along);
                if (!bounds.contains(point))
                    continue;
                // A position with no pixel on the screen is left out of the count instead of
                // counting against the side.
                onScreen = true;
                found = near(screen.pixel(point), colour, 30);
            }
            positions += onScreen ? 1 : 0;
            ringed += found ? 1 : 0;
        }
        // At least 60 percent, in whole numbers. A side 100 pixels long has 44 samples when it is
        // all on the screen: 27 hits pass (270 against 264), 26 do not. The first test keeps a
        // side with no samples from passing as 0 against 0.
        return positions > 0 && ringed * 10 >= positions * 6;
    };
    const int sides = (sideShows(true, frame.top()) ? 1 : 0) + (sideShows(true, frame.bottom()) ? 1 : 0)
                      + (sideShows(false, frame.left()) ? 1 : 0) + (sideShows(false, frame.right()) ? 1 : 0);
    return sides >= 2;
}

// Only a mapped window is found, so this is empty while the drawer is closed, unlike
// SorvanOnDisplay::drawerWindow().
std::optional<NativeWindow> WindowWalk::drawer() const
{
    return screen_.sorvanWindow(WindowKind::isDrawer);
}

// With several editors open this is the topmost, so Close goes to the one in front.
std::optional<NativeWindow> WindowWalk::editor() const
{
    return screen_.sorvanWindow([](const NativeWindow& window) { return window.title.endsWith(QStringLiteral(" · Layout")); });
}

std::optional<NativeWindow> WindowWalk::menu() const
{
    return screen_.sorvanWindow(WindowKind::isMenu);
}

WindowWalk::Act WindowWalk::choose()
{
    // What the person can do where they are: the drawer's controls while it is open, the
    // editor's Close while one is; the status item more often while the drawer is away.
    const bool drawerOpen = drawer().has_value();
    const bool editorOpen = editor().has_value();
    const int inDrawer = drawerOpen ? 1 : 0;
    // An act of weight 0 is never picked, which keeps out the acts whose window is away. The order
    // and the weights belong to what a seed replays: after a change to either, an old seed walks
    // another way.
    const std::array<std::pair<Act, int>, 19> acts{{
        {Act::statusItem, drawerOpen ? 5 : 16}, {Act::escape, 8}, {Act::clickBeside, 3}, {Act::scenesTab, 4 * inDrawer},
        {Act::newScene, 3 * inDrawer}, {Act::editScene, 4 * inDrawer}, {Act::settings, 4 * inDrawer},
        {Act::closeEditor, editorOpen ? 3 : 0}, {Act::deleteQuestion, 2 * inDrawer}, {Act::applyScene, 3 * inDrawer},
        {Act::tab, 10}, {Act::shiftTab, 5}, {Act::space, 5}, {Act::returnKey, 4}, {Act::letter, 4},
        {Act::clickCovered, 4}, {Act::doubleClick, 3}, {Act::switcher, 2}, {Act::clickInside, 8},
    }};
    int total = 0;
    for (const auto& [act, weight] : acts)
        total += weight;
    // With neither drawer nor editor open the weights add up to 72. A pick of 20 is not below the
    // status item's 16, so 16 is taken off, and the remaining 4 is below Escape's 8: Escape is
    // chosen.
    int pick = below(total);
    for (const auto& [act, weight] : acts) {
        if (pick < weight)
            return act;
        pick -= weight;
    }
    return Act::tab;
}

// Marks the step as a click only once one is sent, so a skipped act brings neither the pause after
// a click nor the pointer check. Act::settings looks for the word "skipped" at the start of the
// text, so it has to stay there.
std::string WindowWalk::clickAt(QPoint point, const char* what, Pressed& pressed)
{
    if (!onScreen(point))
        return std::string("skipped: ") + what + " is off the screen";
    screen_.x().glideTo(point);
    screen_.x().click();
    pressed.click = true;
    std::ostringstream out;
    out << "click " << what << " at (" << point.x() << ", " << point.y() << ")";
    return out.str();
}

std::string WindowWalk::keyStep(const char* key, const char* held)
{
    // In the drawer's menu a key that picks an item could pick Quit, which ends the walk.
    const bool picks = std::string(key) != "Escape" && std::string(key) != "Tab";
    // The menu is looked for only when the key could pick something; Escape and Tab go through as
    // they are.
    if (picks && menu()) {
        screen_.x().key("Escape");
        // Names both the key sent and the key meant, so the replay shows what the program really
        // received.
        return std::string("Escape (for ") + key + ", in the drawer's menu)";
    }
    if (held)
        screen_.x().keyHolding(key, held);
    else
        screen_.x().key(key);
    return held ? std::string(held) + "+" + key : std::string(key);
}

// Performs one act and returns the words for it. Places are taken from the windows or the picture
// as they are now, since an earlier step may have moved or closed them. An act that finds nothing
// to work on returns a text starting with "skipped", and still counts as a step.
std::string WindowWalk::act(Act what, Pressed& pressed)
{
    const auto shown = drawer();
    const auto inDrawer = [&](QPoint offset, bool fromBottom, bool fromRight, const char* name) {
        if (!shown)
            return std::string("skipped: ") + name + ", no drawer";
        const QRect& g = shown->geometry;
        // QRect's right() and bottom() are the last pixel inside, so 1 is added to reach the
        // corner. A drawer from x 500 with a width of 400 has right() 899 and its corner at 900,
        // which puts the "···" button at 868.
        const QPoint corner(fromRight ? g.right() + 1 : g.left(), fromBottom ? g.bottom() + 1 : g.top());
        return clickAt(corner + offset, name, pressed);
    };
    switch (what) {
    case Act::statusItem: {
        // Found afresh in the picture instead of taken from SorvanOnDisplay::statusItem(): the
        // walk can scroll the desktop or switch the display, and the item moves or goes out of
        // sight with it.
        const QImage seen = screen_.x().capture();
        const auto display = findPrimaryDisplay(seen, SorvanOnDisplay::primaryDisplayWidth);
        const auto item = display ? findStatusItem(seen, *display) : std::nullopt;
        if (!item)
            return "skipped: the status item is out of sight";
        return clickAt(*item, "the status item", pressed);
    }
    case Act::escape:
        return keyStep("Escape");
    case Act::clickBeside: {
        const std::vector<NativeWindow> windows = screen_.sorvanWindows();
        // The place is drawn at random and tried again when a window is in the way. The limit ends
        // the search on a screen that is nearly covered.
        for (int attempt = 0; attempt < 30; ++attempt) {
            // Off the viewer's scroll bars: a click there scrolls the desktop, and Sorvan's
            // windows go with it, beyond the screen's edge as a person asked.
            constexpr int scrollBarRoom = 24;
            // On a screen of 1000 x 800 this gives x from 0 to 975 and y from 40 to 775. The top
            // 40 pixels stay out as well.
            const QPoint point(below(size_.width() - scrollBarRoom), 40 + below(size_.height() - 40 - scrollBarRoom));
            // The viewer does not count as in the way, since the desktop to click is drawn inside
            // it. Round the other windows 8 pixels are kept free, so the click is not a near miss
            // at their edge.
            const bool clear = std::none_of(windows.begin(), windows.end(), [&](const NativeWindow& window) {
                return !SorvanOnDisplay::isViewer(window) && window.geometry.adjusted(-8, -8, 8, 8).contains(point);
            });
            if (clear)
                return clickAt(point, "the desktop beside Sorvan's windows", pressed);
        }
        return "skipped: no place beside Sorvan's windows";
    }
    case Act::scenesTab:
        return inDrawer(scenesTab, false, false, "the Scenes tab");
    case Act::newScene:
        return inDrawer(newSceneButton, true, false, "New Scene");
    case Act::editScene:
        return inDrawer(editButton, false, false, "the first card's edit");
    case Act::deleteQuestion:
        return inDrawer(trashButton, false, false, "the first card's delete");
    case Act::applyScene:
        return inDrawer(SorvanOnDisplay::firstSceneCard, false, false, "the first Scene card");
    case Act::settings: {
        std::string done = inDrawer(moreButton, false, true, "the drawer's \"···\"");
        // Without the first click there is no menu to wait for, and the text already says why.
        if (done.rfind("skipped", 0) == 0)
            return done;
        // The menu has to stand still before its place is used, or the offset would be taken from
        // a place it is leaving.
        const auto opened = screen_.waitForSettledWindow(WindowKind::isMenu);
        if (!opened)
            return done + ", no menu";
        // Sooner, the click on Settings could be taken as the second half of a double click begun
        // on the "···" button.
        pause(apartFromTheLastClick);
        return done + ", then " + clickAt(opened->geometry.topLeft() + menuSettings, "the menu's Settings", pressed);
    }
    case Act::closeEditor: {
        const auto shownEditor = editor();
        if (!shownEditor)
            return "skipped: Close, no editor";
        return clickAt(shownEditor->geometry.bottomRight() + QPoint(1, 1) + editorClose, "the editor's Close", pressed);
    }
    case Act::tab:
        return keyStep("Tab");
    case Act::shiftTab:
        return keyStep("Tab", "Shift_L");
    case Act::space:
        return keyStep("space");
    case Act::returnKey:
        return keyStep("Return");
    case Act::letter: {
        static constexpr std::array letters{"a", "x", "z", "k"};
        return keyStep(letters[static_cast<std::size_t>(below(static_cast<int>(letters.size())))]);
    }
    case Act::clickCovered: {
        // A window of Sorvan's partly under another: a point of it in sight.
        const std::vector<NativeWindow> windows = screen_.sorvanWindows();
        std::vector<std::pair<NativeWindow, QPoint>> strips;
        // The list runs from bottom to top, so the windows that can cover this one are those with
        // a higher index.
        for (std::size_t index = 0; index < windows.size(); ++index) {
            const NativeWindow& window = windows[index];
            if (SorvanOnDisplay::isViewer(window) || WindowKind::isPopup(window))
                continue;
            const QRect inSight = window.geometry.intersected(QRect(QPoint(0, 0), size_));
            bool covered = false;
            for (std::size_t above = index + 1; above < windows.size(); ++above)
                covered = covered || windows[above].geometry.intersects(inSight);
            if (!covered || inSight.isEmpty())
                continue;
            // Random points are tried until one lies more than a few pixels clear of the windows
            // above. A window that is covered completely finds none and adds no strip.
            for (int attempt = 0; attempt < 40; ++attempt) {
                const QPoint point(inSight.left() + below(inSight.width()), inSight.top() + below(inSight.height()));
                bool clear = true;
                for (std::size_t above = index + 1; above < windows.size(); ++above)
                    clear = clear && !windows[above].geometry.adjusted(-4, -4, 4, 4).contains(point);
                if (clear) {
                    strips.emplace_back(window, point);
                    break;
                }
            }
        }
        if (strips.empty())
            return "skipped: no window of Sorvan's is covered in part";
        // There is one strip a window, so a window with a narrow visible edge is as likely to be
        // clicked as one that is nearly free.
        const auto& [window, point] = strips[static_cast<std::size_t>(below(static_cast<int>(strips.size())))];
        // The temporary string lives until the whole statement ends, so the pointer stays valid
        // while clickAt runs.
        return clickAt(point, ("the visible part of " + str(describe(window))).c_str(), pressed);
    }
    case Act::doubleClick: {
        QPoint point;
        std::string name;
        const std::vector<NativeWindow> windows = screen_.sorvanWindows();
        // With the drawer open, about half the double clicks go to the card; the rest fall on a
        // point of the top window. A menu on top is left alone, since a click in it could pick
        // Quit.
        if (shown && below(2) == 0) {
            point = shown->geometry.topLeft() + SorvanOnDisplay::firstSceneCard;
            name = "the first Scene card";
        } else if (!windows.empty() && !WindowKind::isMenu(windows.back()) && !SorvanOnDisplay::isViewer(windows.back())) {
            const QRect g = windows.back().geometry.intersected(QRect(QPoint(0, 0), size_));
            if (g.isEmpty())
                return "skipped: double click, the top window is off the screen";
            point = QPoint(g.left() + below(g.width()), g.top() + below(g.height()));
            name = "a point of " + str(describe(windows.back()));
        } else {
            return "skipped: double click, nothing to click";
        }
        if (!onScreen(point))
            return "skipped: double click, off the screen";
        screen_.x().glideTo(point);
        screen_.x().click();
        // Well inside the double-click interval, so the two clicks belong together, yet long
        // enough for the program to react to the first. A control that slips under the pointer in
        // between is what checkPointer looks for.
        pause(std::chrono::milliseconds(120));
        screen_.x().click();
        pressed.click = true;
        pressed.doubleClick = true;
        std::ostringstream out;
        out << "double click " << name << " at (" << point.x() << ", " << point.y() << ")";
        return out.str();
    }
    case Act::switcher: {
        const auto viewer = screen_.sorvanWindow(SorvanOnDisplay::isViewer);
        if (!viewer)
            return "skipped: no viewer";
        const QImage seen = screen_.x().capture();
        for (std::size_t index = 0; index < displayTabs.size(); ++index) {
            const QRect tab = displayTabs[index].translated(viewer->geometry.topLeft());
            if (shareOf(seen, tab, chosenTab, 6) > 0.5) {
                // The tab found is the one being shown. Taking 1 - index for the other holds only
                // as long as there are two tabs.
                const QRect other = displayTabs[1 - index].translated(viewer->geometry.topLeft());
                return clickAt(other.center(), "the switcher's other display", pressed);
            }
        }
        return "skipped: the display switcher is out of sight";
    }
    case Act::clickInside: {
        // Menus are left out because of Quit; other popups stay in. Two times in three the top
        // window is taken, otherwise one of all of them, the top one included: with two windows
        // open, the top one gets 5 clicks in 6.
        std::vector<NativeWindow> windows;
        for (const NativeWindow& window : screen_.sorvanWindows()) {
            if (!SorvanOnDisplay::isViewer(window) && !WindowKind::isMenu(window))
                windows.push_back(window);
        }
        if (windows.empty())
            return "skipped: click, no window of Sorvan's";
        // The top window most often.
        const NativeWindow& window
            = below(3) == 0 ? windows[static_cast<std::size_t>(below(static_cast<int>(windows.size())))] : windows.back();
        const QRect g = window.geometry.intersected(QRect(QPoint(0, 0), size_));
        // A window wholly off the screen leaves an empty rectangle, from which no point can be
        // drawn.
        if (g.isEmpty())
            return "skipped: click, the window is off the screen";
        const QPoint point(g.left() + below(g.width()), g.top() + below(g.height()));
        return clickAt(point, ("a point of " + str(describe(window))).c_str(), pressed);
    }
    }
    return "skipped";
}

void WindowWalk::pause(std::chrono::milliseconds duration)
{
    // Reading the program's lines meanwhile: its log is how the checks learn what it did.
    const auto until = std::chrono::steady_clock::now() + duration;
    // The condition ends the wait on time. The limit is twice as long so that it does not cut the
    // pause short.
    screen_.sorvan().waitUntil([&] { return std::chrono::steady_clock::now() >= until; }, duration * 2);
}

// Takes looks at the screen and starts the quiet time anew whenever a look differs from the one
// before. Running into the limit is no failure here: the checks that follow judge whatever is
// shown.
void WindowWalk::settle()
{
    using Clock = std::chrono::steady_clock;
    QImage last;
    std::vector<QRect> lastPlaces;
    auto since = Clock::now();
    // A second in the past, so the first look is taken at once and not held back by the 50 ms
    // rule.
    auto looked = Clock::now() - std::chrono::seconds(1);
    screen_.sorvan().waitUntil(
        [&] {
            // A look costs a copy of the screen: one every 50 ms, however much the program says.
            if (Clock::now() - looked < std::chrono::milliseconds(50))
                return false;
            looked = Clock::now();
            const QImage now = screen_.x().capture();
            std::vector<QRect> places;
            for (const NativeWindow& window : screen_.sorvanWindows())
                places.push_back(window.geometry);
            // The windows' places are compared as well, since a small or plain window can move
            // while changing few pixels. The first look has no picture before it and always counts
            // as changed, so the quiet time starts there.
            const bool changed = places != lastPlaces || differingPixels(last, now, blinkingPixels) >= blinkingPixels;
            last = now;
            lastPlaces = std::move(places);
            if (changed) {
                since = Clock::now();
                return false;
            }
            return Clock::now() - since >= settledFor;
        },
        settleAtMost);
}

std::string WindowWalk::step()
{
    return step(choose());
}

std::string WindowWalk::step(Act what)
{
    // Taken before the act, so that the checks read the lines this step caused and none from
    // earlier steps.
    const qsizetype mark = screen_.sorvan().lineCount();
    Pressed pressed;
    std::string done = act(what, pressed);
    // Recorded before the checks run: unlessKnown numbers a known fault by the size of this list,
    // which has to include the present step.
    steps_.push_back(done);
    if (pressed.click)
        pause(apartFromTheLastClick);
    settle();
    // Has to come after settle(): a window still sliding in could lie beyond the edge or show no
    // ring yet.
    std::string failure = check(pressed, mark);
    // Where the keys went, beside the step: what a replay compares with.
    const auto focus = focusReported(screen_.sorvan().lines(), screen_.sorvan().lineCount());
    // The focus is asked for once, when the lambda is made, and not again for each window.
    const auto holder = screen_.sorvanWindow([id = screen_.x().inputFocus()](const NativeWindow& w) { return w.id == id; });
    steps_.back() += " -> keys: " + (focus ? str(focus->kind) : std::string("no widget")) + " in "
                     + (holder ? str(holder->title) : std::string("no window of Sorvan's"));
    return failure;
}

// Returns only the failures no known fault explains, each with its check number, so an empty
// result means nothing new. A fault {2, "shows no focus ring"} takes such a line from check 2 into
// knownMet_; the same words from check 1 would be returned.
std::string WindowWalk::unlessKnown(int check, const std::string& failures)
{
    // One failure a line: a known fault explains only its own.
    std::string left;
    std::istringstream lines(failures);
    for (std::string failure; std::getline(lines, failure);) {
        // The first fault in the list that matches gives its name, so a narrow text has to stand
        // before a broader one of the same check.
        const auto fault = std::find_if(known_.begin(), known_.end(), [&](const KnownFault& known) {
            return known.check == check && failure.find(known.text) != std::string::npos;
        });
        std::ostringstream out;
        if (fault != known_.end()) {
            out << "step " << steps_.size() << ": " << fault->name << " (check " << check << ": " << failure << ")";
            knownMet_.push_back(out.str());
            continue;
        }
        out << "check " << check << ": " << failure;
        left += (left.empty() ? "" : "\n") + out.str();
    }
    return left;
}

std::string WindowWalk::check(const Pressed& pressed, qsizetype mark)
{
    const std::vector<NativeWindow> windows = screen_.sorvanWindows();
    const bool viewerThere = std::any_of(windows.begin(), windows.end(), SorvanOnDisplay::isViewer);
    // Ends here, as the other checks would only describe the same loss again in other words.
    if (!viewerThere)
        return unlessKnown(5, "the program's windows are gone (it ended or crashed)");
    // Focus and picture are taken once and handed on, so the checks judge the same state.
    const unsigned long focus = screen_.x().inputFocus();
    const QImage seen = screen_.x().capture();
    std::string failure;
    // The entries of a braced list are evaluated from left to right, so failures appear in the
    // order of their numbers. All five run even after one has failed; checkRing needs this, as it
    // also records the focus for the next step.
    for (std::string found : {unlessKnown(1, checkKeys(windows, focus)),
                              unlessKnown(2, checkRing(windows, focus, seen, pressed)),
                              unlessKnown(3, checkWithinScreen(windows)), unlessKnown(4, checkPointer(pressed, mark)),
                              unlessKnown(5, checkLog(mark))}) {
        if (!found.empty())
            failure += (failure.empty() ? "" : "\n") + found;
    }
    return failure;
}

// Compares two accounts of where the keys go: the window X gives the focus to, and the widget the
// program last reported in its log. The windows have to be in order from bottom to top.
std::string WindowWalk::checkKeys(const std::vector<NativeWindow>& windows, unsigned long focus)
{
    const auto holder = std::find_if(windows.begin(), windows.end(),
                                     [focus](const NativeWindow& window) { return window.id == focus; });
    if (holder == windows.end()) {
        std::ostringstream out;
        out << "the keys are in no mapped window of Sorvan's (X focus 0x" << std::hex << focus << ")";
        return out.str();
    }
    const QRect inSight = holder->geometry.intersected(QRect(QPoint(0, 0), size_));
    const int area = holder->geometry.width() * holder->geometry.height();
    // At least a quarter of the window has to be in sight, but never more than 15000 pixels are
    // asked for. A window of 400 x 600 needs 15000 and not 60000; one of 200 x 100 needs 5000.
    if (inSight.width() * inSight.height() < std::min(area / 4, 150 * 100))
        return "the window with the keys is out of sight: " + str(describe(*holder));
    // Sorvan's other windows lie over the viewer as a matter of course, so the tests below do not
    // apply to it.
    if (SorvanOnDisplay::isViewer(*holder))
        return {};
    for (auto above = holder + 1; above != windows.end(); ++above) {
        // A window that belongs to the one with the keys, and any popup, may lie over it.
        if (above->transientFor == holder->id || WindowKind::isPopup(*above))
            continue;
        const QRect overlap = above->geometry.intersected(inSight);
        // An overlap up to 8 pixels wide or high is let pass as two windows touching; one of 9 x 9
        // is a failure.
        if (overlap.width() > 8 && overlap.height() > 8)
            return "the window with the keys, " + str(describe(*holder)) + ", is under " + str(describe(*above));
    }
    const auto reported = focusReported(screen_.sorvan().lines(), screen_.sorvan().lineCount());
    // A menu, a list or a picker open takes the keys by its grab, whichever window X focuses.
    const bool popupOpen = std::any_of(windows.begin(), windows.end(), WindowKind::isPopup);
    if (reported && reported->window != focus && !popupOpen)
        return "the widget with the keys, " + str(reported->kind) + ", is in another window than the one X gives the keys ("
               + str(describe(*holder)) + ")";
    return {};
}

// Whether a ring is due is decided when the focus reaches a control, and kept while it stays
// there. Tab onto a button makes a ring due, and a click on that same button does not take this
// back. A click on another button makes none due, unless that control takes typing.
std::string WindowWalk::checkRing(const std::vector<NativeWindow>& windows, unsigned long focus, const QImage& screen,
                                  const Pressed& pressed)
{
    const auto reported = focusReported(screen_.sorvan().lines(), screen_.sorvan().lineCount());
    // The same control may be reported with another frame, so it is told by sameControl(). A
    // missing report on either side counts as a move.
    const bool movedControl = !reported || !lastFocus_ || !reported->sameControl(*lastFocus_);
    if (movedControl)
        ringExpected_ = reported && (!pressed.click || reported->takesTyping);
    // Stored before any of the returns below, or the next step would compare with a control from
    // further back.
    lastFocus_ = reported;
    // A widget reported in another window than the focused one is left to checkKeys, which has its
    // own words for it.
    if (!reported || !ringExpected_ || reported->holdsFocusOnly || reported->window != focus)
        return {};
    const auto holder = std::find_if(windows.begin(), windows.end(),
                                     [focus](const NativeWindow& window) { return window.id == focus; });
    if (holder == windows.end())
        return {};
    // A widget that fills most of its window is its content, which holds the keys unringed.
    const QRect& frame = reported->frame;
    // More than 60 percent of the window's area, without fractions: in a window of 400 x 300 that
    // is a frame of over 72000 pixels.
    if (frame.width() * frame.height() * 10 > holder->geometry.width() * holder->geometry.height() * 6)
        return {};
    // A menu or a list over the control hides its ring.
    for (const NativeWindow& window : windows) {
        if (WindowKind::isPopup(window) && window.geometry.intersects(frame.adjusted(-4, -4, 4, 4)))
            return {};
    }
    // The reported frame is in screen coordinates, so it can be held against the screen, the
    // popups and the picture's pixels without conversion.
    if (!frame.intersects(QRect(QPoint(0, 0), size_)))
        return "the widget with the keys, " + str(reported->kind) + " at " + describe(frame) + ", is off the screen";
    if (showsRing(screen, frame, ring_))
        return {};
    return "the widget with the keys, " + str(reported->kind) + " at " + describe(frame) + " in "
           + str(describe(*holder)) + ", shows no focus ring";
}

// Each axis is judged by itself, and a window larger than the screen is excused on that axis, as
// it cannot fit. On a screen 1280 wide, a window at x 900 with a width of 380 ends at 1279 and
// fits; with 381 it does not. Each window gets a line of its own, so that a known fault can
// explain one and leave the others.
std::string WindowWalk::checkWithinScreen(const std::vector<NativeWindow>& windows)
{
    std::string failures;
    for (const NativeWindow& window : windows) {
        const QRect& g = window.geometry;
        const bool widthFits = g.width() > size_.width() || (g.left() >= 0 && g.right() < size_.width());
        const bool heightFits = g.height() > size_.height() || (g.top() >= 0 && g.bottom() < size_.height());
        if (!widthFits || !heightFits)
            failures += (failures.empty() ? "" : "\n") + str(describe(window)) + " lies beyond the screen's edge";
    }
    return failures;
}

// Works from the press and release reports logged since `mark`, and so judges what the click
// reached in the program, not where the pointer was sent.
std::string WindowWalk::checkPointer(const Pressed& pressed, qsizetype mark)
{
    if (!pressed.click)
        return {};
    const auto reports = pointerReports(screen_.sorvan().lines(), mark);
    std::vector<ReportedWidget> presses;
    for (std::size_t index = 0; index < reports.size(); ++index) {
        const auto& [kind, widget] = reports[index];
        // The search for the press runs backwards from the report just before this one. With 4
        // reports and the release at index 2, the reverse iterator skips 2 and starts at index 1.
        // A release with no press before it in this step is passed over.
        if (kind == QStringLiteral("release")) {
            // The release goes to the control pressed: it stands where it was pressed.
            const auto press = std::find_if(reports.rbegin() + static_cast<std::ptrdiff_t>(reports.size() - index),
                                            reports.rend(), [](const auto& r) { return r.first != QStringLiteral("release"); });
            // Its place: a window's content may grow with what the click showed.
            if (press != reports.rend() && press->second.sameControl(widget)
                && press->second.frame.topLeft() != widget.frame.topLeft())
                return str(widget.kind) + " moved while pressed, from " + describe(press->second.frame) + " to "
                       + describe(widget.frame);
        } else if (kind == QStringLiteral("press")) {
            presses.push_back(widget);
        }
    }
    // Only a meant double click is judged. Act::settings also clicks twice, on two different
    // controls, but leaves doubleClick unset.
    if (pressed.doubleClick && presses.size() >= 2 && !presses[1].sameControl(presses[0]))
        return "the double click's second click reached " + str(presses[1].kind) + " at " + describe(presses[1].frame)
               + ", which came under the pointer after the first reached " + str(presses[0].kind) + " at "
               + describe(presses[0].frame);
    return {};
}

std::string WindowWalk::checkLog(qsizetype mark)
{
    // The level has to be the second word of the line, so the word "error" further on in a message
    // does not count.
    static const QRegularExpression level(QStringLiteral(R"(^\S+ (warning|error|fault) )"));
    // What a step explains: the editor's answer to a window put in a second tile (the Return
    // or the click on its row), and to a Scene applied with no place chosen for it yet, said
    // to the person, its trace in the log.
    static const QRegularExpression explained(QStringLiteral(R"( scene issue code=SCENE-(103|114) )"));
    const QStringList& lines = screen_.sorvan().lines();
    for (qsizetype index = mark; index < lines.size(); ++index) {
        // An explained line is passed over and the search goes on; the first one left unexplained
        // is reported, and later ones are not.
        if (level.match(lines[index]).hasMatch() && !explained.match(lines[index]).hasMatch())
            return "the log says: " + str(lines[index]);
    }
    return {};
}

// The screen's size is given with the seed because places are drawn from it: the same seed on
// another size clicks elsewhere. Steps are numbered from 1, as in the known faults that
// unlessKnown records.
std::string WindowWalk::replay() const
{
    std::ostringstream out;
    out << "seed " << seed_ << " (SORVAN_WALK_SEED=" << seed_ << " SORVAN_WALK_STEPS=" << steps_.size()
        << " replays it), screen " << size_.width() << " x " << size_.height() << "; the steps:";
    for (std::size_t index = 0; index < steps_.size(); ++index)
        out << "\n  " << index + 1 << ". " << steps_[index];
    return out.str();
}

} // namespace sorvan::test
