#include "SorvanOnDisplay.h"

#include "platform/sim/SimCaptureFrame.h"

namespace sorvan::test {

bool SorvanOnDisplay::isViewer(const NativeWindow& window)
{
    // "Sorvan — simulated desktop" in English.
    return window.title.startsWith(QStringLiteral("Sorvan — "));
}

std::string SorvanOnDisplay::start(const QStringList& arguments, const QString& setupPath, const QString& dataHome)
{
    // The caller may run offscreen; this program is on the X server.
    std::vector<std::string> platform{"DISPLAY=" + server_.displayName(), "QT_QPA_PLATFORM=xcb"};
    if (scaleFactor_ != 1)
        platform.push_back("QT_SCALE_FACTOR=" + std::to_string(scaleFactor_));
    platform.insert(platform.end(), programEnvironment_.begin(), programEnvironment_.end());
    program_ = std::make_unique<SorvanProcess>(platform, arguments, setupPath, dataHome, programPath_);
    if (program_->waitForLine(QRegularExpression(QStringLiteral("Status item configured"))).isEmpty())
        return "the program did not start";
    if (!waitForSettledWindow(isViewer))
        return "the viewer did not open";
    if (!findsTheDisplay_)
        return {};
    std::optional<QPoint> item;
    const bool drawn = waitForScreen([&](const QImage& screen) {
        auto found = findPrimaryDisplay(screen, primaryDisplayWidth);
        if (!found)
            return false;
        item = findStatusItem(screen, *found);
        // On a screen narrower than the display, the viewer draws it at one point a point (Qt's
        // scale aside) and its menu bar runs off the screen at one end: the other end places it.
        if (found->menuBar.width() < primaryDisplayWidth * scaleFactor_ - 1) {
            found->scale = scaleFactor_;
            const int wide = static_cast<int>(primaryDisplayWidth) * scaleFactor_;
            if (found->menuBar.left() <= 0)
                found->menuBar.setLeft(found->menuBar.right() + 1 - wide);
            else
                found->menuBar.setWidth(wide);
        }
        display_ = *found;
        return item.has_value();
    });
    if (!drawn)
        return "the viewer shows no menu bar with a status item";
    statusItem_ = *item;
    return {};
}

void SorvanOnDisplay::stop()
{
    if (program_)
        program_->stop();
}

QColor SorvanOnDisplay::colourOf(const QString& bundleIdentifier)
{
    sim::SimProcess process;
    process.bundleIdentifier = bundleIdentifier;
    return QColor::fromRgb(sim::simApplicationColour(process));
}

std::vector<NativeWindow> SorvanOnDisplay::sorvanWindows() const
{
    std::vector<NativeWindow> windows;
    for (const NativeWindow& window : client_->topLevelWindows()) {
        if (window.viewable && program_ && window.pid == program_->pid())
            windows.push_back(window);
    }
    return windows;
}

SorvanOnDisplay::WindowTest SorvanOnDisplay::titled(const QString& title)
{
    return [title](const NativeWindow& window) { return window.title == title; };
}

std::optional<NativeWindow> SorvanOnDisplay::sorvanWindow(const WindowTest& which) const
{
    const std::vector<NativeWindow> windows = sorvanWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (which(*window))
            return *window;
    }
    return std::nullopt;
}

std::optional<NativeWindow> SorvanOnDisplay::waitForSettledWindow(const WindowTest& which)
{
    // Settled: the same geometry for longer than a few frames of any motion.
    constexpr auto still = std::chrono::milliseconds(150);
    std::optional<NativeWindow> last;
    auto since = SorvanProcess::Clock::now();
    const bool settled = program_->waitUntil([&] {
        const auto window = sorvanWindow(which);
        const auto now = SorvanProcess::Clock::now();
        if (!window || !last || window->geometry != last->geometry) {
            last = window;
            since = now;
            return false;
        }
        return now - since >= still;
    });
    return settled ? last : std::nullopt;
}

bool SorvanOnDisplay::waitForWindowGone(const WindowTest& which)
{
    return program_->waitUntil([&] { return !sorvanWindow(which); });
}

std::optional<NativeWindow> SorvanOnDisplay::drawerWindow() const
{
    // The drawer's window exists, unmapped, from the start; it is named after the program.
    std::optional<NativeWindow> drawer;
    for (const NativeWindow& window : client_->topLevelWindows()) {
        if (window.pid == program_->pid() && window.title == QStringLiteral("Sorvan"))
            drawer = window;
    }
    return drawer;
}

std::optional<NativeWindow> SorvanOnDisplay::openDrawer()
{
    std::optional<NativeWindow> drawer = drawerWindow();
    if (!drawer)
        return std::nullopt;
    client_->watchGeometry(drawer->id);
    client_->geometryChanges(drawer->id);
    drawerPlacements_.clear();
    const qsizetype mark = program_->lineCount();
    client_->glideTo(statusItem_);
    client_->click();
    // Open once its drawing has slid in; the window stands where it rests from the start.
    if (program_->waitForLine(QRegularExpression(QStringLiteral("Drawer opened")), mark).isEmpty())
        return std::nullopt;
    const bool mapped = program_->waitUntil([&] {
        const auto window = sorvanWindow([&](const NativeWindow& w) { return w.id == drawer->id; });
        if (window)
            drawer = window;
        return window.has_value();
    });
    if (!mapped)
        return std::nullopt;
    drawerPlacements_ = client_->geometryChanges(drawer->id);
    return drawer;
}

bool SorvanOnDisplay::showsSceneCard(const QImage& screen, QPoint centre)
{
    return shareOf(screen, QRect(centre - QPoint(60, 30), QSize(120, 60)), blankTile, 24) > 0.3;
}

std::optional<NativeWindow> SorvanOnDisplay::openTheScenes()
{
    const auto drawer = openDrawer();
    if (!drawer)
        return std::nullopt;
    // Along the header and down the sidebar: over a Finder card the drawer would grow its
    // preview pane, and a click while it grows is not what these journeys are about.
    client_->glideTo(drawer->geometry.topLeft() + QPoint(37, 40));
    client_->glideTo(drawer->geometry.topLeft() + QPoint(37, 226));
    client_->click();
    const QPoint card = drawer->geometry.topLeft() + firstSceneCard;
    if (!program_->waitUntil([&] { return showsSceneCard(client_->capture(), card); }))
        return std::nullopt;
    return drawer;
}

bool SorvanOnDisplay::clickTheScenesCard()
{
    const auto drawer = openTheScenes();
    if (!drawer)
        return false;
    client_->glideTo(drawer->geometry.topLeft() + firstSceneCard);
    client_->click();
    return true;
}

bool SorvanOnDisplay::waitForDocumentsCard(const NativeWindow& drawer)
{
    // Its preview's dark ground fills the strip left of the window's picture.
    const QRect ground(drawer.geometry.topLeft() + documentsCard + QPoint(-86, -49), QSize(30, 40));
    return waitForScreen([&](const QImage& screen) { return shareOf(screen, ground, QColor(0x09, 0x38, 0x47), 24) > 0.9; });
}

bool SorvanOnDisplay::waitForDrawerAtRest(const NativeWindow& drawer, QImage* seen)
{
    // The header's light ground across the drawer's whole width (at rest it covers all but
    // the icon, the name and "···"), the icon's dark teal from its very left edge, and the
    // light ground between the drawer's edge and the icon. A slowed program can log the
    // slide's end and still show a frame of it, a few points short of its place: there the
    // icon starts further right (and, on an opaque window, the slide leaves the drawer's own
    // ground behind it, so the ground alone does not tell the frame from the drawer at rest).
    const QRect header(drawer.geometry.topLeft() + QPoint(0, 8), QSize(drawer.geometry.width(), 50));
    const QRect iconsLeftEdge(drawer.geometry.topLeft() + QPoint(17, 26), QSize(4, 10));
    const QRect icon(drawer.geometry.topLeft() + QPoint(45, 26), QSize(6, 10));
    const QRect leftEdge(drawer.geometry.topLeft() + QPoint(2, 20), QSize(10, 30));
    return waitForScreen(
        [&](const QImage& screen) {
            return shareOf(screen, header, QColor(0xf0, 0xf0, 0xf0)) > 0.85
                && shareOf(screen, iconsLeftEdge, QColor(0x09, 0x46, 0x55), 24) > 0.9
                && shareOf(screen, icon, QColor(0x09, 0x46, 0x55), 24) > 0.9
                && shareOf(screen, leftEdge, QColor(0xf0, 0xf0, 0xf0)) > 0.95;
        },
        seen);
}

bool SorvanOnDisplay::waitForScreen(const std::function<bool(const QImage&)>& shows, QImage* seen)
{
    QImage screen;
    const bool shown = program_->waitUntil([&] {
        screen = client_->capture();
        return shows(screen);
    });
    if (seen)
        *seen = screen;
    return shown;
}

} // namespace sorvan::test
