#pragma once

#include "ScreenProbe.h"
#include "SorvanProcess.h"
#include "XDisplayClient.h"
#include "XvfbServer.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvan::test {

// The built program on an X server of its own, met as a person meets it: a fresh X server, the
// program on it, and the person's hands and eyes (XDisplayClient). The program's log is the
// clock; what is on the screen is read from its pixels and the server's window list. Tests use
// it through their fixture; a benchmark of the program on a real display uses it alone.
class SorvanOnDisplay {
public:
    // The width of the default desktop's primary display, in points.
    static constexpr double primaryDisplayWidth = 1512;

    SorvanOnDisplay() = default;
    // On a screen of that size, in pixels (one smaller than the simulated display shows part of
    // it), with Qt's views drawn at `scaleFactor` pixels a point.
    explicit SorvanOnDisplay(QSize screen, int scaleFactor = 1)
        : server_(screen.width(), screen.height())
        , scaleFactor_(scaleFactor)
    {
    }

    // Starts the program and waits for its viewer on the screen, its drawn primary display
    // and its status item; `arguments` follow the setup file (the default one when empty).
    // `dataHome`: the folder its simulated home goes into (see SorvanProcess), so that a later
    // start finds the same home. What went wrong, or empty once the program is there.
    std::string start(const QStringList& arguments = {}, const QString& setupPath = {},
                      const QString& dataHome = {});
    bool started() const { return program_ != nullptr; }
    // For a test that finds what it needs on the screen by itself, where a window of Sorvan's
    // that opens with it scrolls the view (on a screen smaller than the display) and takes the
    // menu bar's status item beyond the screen's edge: start() then waits for the viewer only,
    // and display() and statusItem() stay unset.
    void startWithoutFindingTheDisplay() { findsTheDisplay_ = false; }
    // For a test of a program built beside sorvan for it (see SorvanProcess): start() runs
    // `program` with `environment` over the display's own.
    void startProgram(std::string program, std::vector<std::string> environment)
    {
        programPath_ = std::move(program);
        programEnvironment_ = std::move(environment);
    }
    // Ends the program, as the system asks a program to quit, and waits until it has gone.
    void stop();

    const std::string& displayName() const { return server_.displayName(); }
    XDisplayClient& x() { return *client_; }
    SorvanProcess& sorvan() { return *program_; }
    const DrawnDisplay& display() const { return display_; }
    QPoint statusItem() const { return statusItem_; }

    // An application's windows as the simulated desktop draws them.
    static QColor colourOf(const QString& bundleIdentifier);

    // The program's mapped top-level windows, bottom to top.
    std::vector<NativeWindow> sorvanWindows() const;
    using WindowTest = std::function<bool(const NativeWindow&)>;
    static WindowTest titled(const QString& title);
    // The viewer, by its title in any language.
    static bool isViewer(const NativeWindow& window);
    // The program's topmost mapped window that passes the test.
    std::optional<NativeWindow> sorvanWindow(const WindowTest& which) const;
    // Waits until such a window is mapped and has stopped moving (a panel slides in); its
    // final geometry.
    std::optional<NativeWindow> waitForSettledWindow(const WindowTest& which);
    // Waits until no such window is mapped.
    bool waitForWindowGone(const WindowTest& which);

    // The drawer's window, mapped or not; before any menu was opened (menus are named after
    // the program too).
    std::optional<NativeWindow> drawerWindow() const;
    // Clicks the status item, as a person does with a mouse, and waits for the drawer to
    // come to rest.
    std::optional<NativeWindow> openDrawer();
    // From the drawer's top left, the centre of the Scenes tab's first card's layout miniature,
    // and the colour of a tile of it that shows no icon.
    static constexpr QPoint firstSceneCard{191, 139};
    static inline const QColor blankTile{0xba, 0xcb, 0xcf};
    // Whether the screen shows a card's miniature around `centre` (a point of the screen).
    static bool showsSceneCard(const QImage& screen, QPoint centre);
    // Opens the drawer and shows its Scenes tab, the pointer clear of the Finder cards; the
    // drawer, once the first card shows.
    std::optional<NativeWindow> openTheScenes();
    // Opens the drawer, shows the Scenes tab and clicks the card of the Scene, the only one;
    // false when the card did not show.
    bool clickTheScenesCard();
    // The first card's edit button, from the drawer's top-left corner.
    static constexpr QPoint sceneCardEditButton{230, 240};
    // The "Documents" card, the second in the Finder tab's first row, from the drawer's top left.
    static constexpr QPoint documentsCard{406, 144};
    // Waits until the Documents card is drawn: the cards come after the drawer, once Finder's
    // windows are read, and a click before that lands on an empty list.
    bool waitForDocumentsCard(const NativeWindow& drawer);
    // Waits until the drawer's header is drawn where the drawer rests: a picture taken while
    // its drawing still slides in is not the drawer's; the screen then, in `seen`.
    bool waitForDrawerAtRest(const NativeWindow& drawer, QImage* seen = nullptr);
    // The places and sizes the server gave the drawer's window while the last openDrawer
    // opened it, oldest first.
    const std::vector<QRect>& drawerPlacements() const { return drawerPlacements_; }
    // Waits until the screen shows what `shows` looks for; the last screen seen.
    bool waitForScreen(const std::function<bool(const QImage&)>& shows, QImage* seen = nullptr);

private:
    XvfbServer server_;
    int scaleFactor_ = 1;
    std::unique_ptr<XDisplayClient> client_ = std::make_unique<XDisplayClient>(server_.displayName());
    std::unique_ptr<SorvanProcess> program_;
    DrawnDisplay display_;
    QPoint statusItem_;
    std::vector<QRect> drawerPlacements_;
    bool findsTheDisplay_ = true;
    std::string programPath_;
    std::vector<std::string> programEnvironment_;
};

} // namespace sorvan::test
