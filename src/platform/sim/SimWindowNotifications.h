#pragma once

#include "foundation/Geometry.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::sim {

class SimDesktop;
struct SimDesktopState;

// The accessibility notifications a change of the model causes, as the applications would
// post them: a window that appears ("AXWindowCreated") or goes, its element included
// ("AXUIElementDestroyed"), moves ("AXMoved"), resizes ("AXResized"), is minimised or
// restored ("AXWindowMiniaturized", "AXWindowDeminiaturized") or retitled
// ("AXTitleChanged"), and an application whose front window changes
// ("AXFocusedWindowChanged", "AXMainWindowChanged"). Made before a change, under the model's
// lock, it notes the windows; post() then compares and queues each notification to every
// scheduled observer subscribed to it, on the observer's executor. Costs nothing while no
// observer exists.
//
// A change that may reach any window (a change operation, late changes landing) notes them
// all; a facility call notes only the windows it says it is about to change (willChange), so
// that a read costs the same however many windows the desktop has.
class SimWindowNotifications {
public:
    enum class Reach { everyWindow, announcedWindows };

    SimWindowNotifications(const SimDesktopState& state, std::weak_ptr<SimDesktop> desktop, Reach reach);

    // Before the window with this number changes (its frame, minimised state, title, place in
    // the order, or its closing).
    void willChange(const SimDesktopState& state, std::uint32_t number);
    // Before a change that may reach any window.
    void willChangeAny(const SimDesktopState& state);
    void post(SimDesktopState& state) const;

private:
    struct WindowFacts {
        std::uint32_t number = 0;
        std::int32_t pid = 0;
        WorkspaceRect bounds;
        bool minimized = false;
        QString title;
    };
    struct Notification {
        std::int32_t pid = 0;
        std::uint32_t window = 0;
        QString name;
    };
    // A window noted before a call changes it: its facts then (none: it was no listed window)
    // and its place in the list.
    struct Noted {
        std::uint32_t number = 0;
        std::optional<WindowFacts> before;
        std::size_t position = 0;
    };

    static std::vector<WindowFacts> facts(const SimDesktopState& state);
    static std::optional<WindowFacts> factsOf(const SimDesktopState& state, std::uint32_t number, std::size_t* position);
    static std::optional<std::uint32_t> frontWindow(const SimDesktopState& state, std::int32_t pid);
    static void compare(const WindowFacts& was, const WindowFacts& now, std::vector<Notification>& list);
    std::vector<Notification> changes(const std::vector<WindowFacts>& after) const;
    std::vector<Notification> announcedChanges(const SimDesktopState& state) const;
    void queue(SimDesktopState& state, const Notification& notification) const;

    bool watched_ = false;
    Reach reach_;
    std::vector<WindowFacts> before_;  // every window, when every window is noted
    std::vector<Noted> noted_;
    std::map<std::int32_t, std::optional<std::uint32_t>> frontsBefore_;  // of the noted windows' owners
    std::weak_ptr<SimDesktop> desktop_;
};

// Tells the facility call under way, if its notifications are noted, that the window is about
// to change; it also counts as a change of the desktop to announce.
void simWillChangeWindow(SimDesktopState& state, std::uint32_t number);

} // namespace sorvan::sim
