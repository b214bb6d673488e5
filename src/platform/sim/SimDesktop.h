#pragma once

#include "foundation/Observable.h"
#include "platform/AccessibilityElement.h"
#include "platform/CallbackRegistry.h"
#include "platform/sim/SimAccessibilityScript.h"
#include "platform/sim/SimDesktopClock.h"
#include "platform/sim/SimDesktopIndex.h"
#include "platform/sim/SimDesktopSetup.h"
#include "platform/sim/SimFileManagerState.h"
#include "platform/sim/SimLaggingFrame.h"
#include "platform/sim/SimLaunchState.h"
#include "platform/sim/SimObserverState.h"
#include "platform/sim/SimPendingSpaceMove.h"
#include "platform/sim/SimPresentationScript.h"
#include "platform/sim/SimScript.h"
#include "platform/sim/SimWindowNotifications.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace sorvan::sim {

// What the model holds: the desktop and the answers a test scripted.
struct SimDesktopState {
    SimDesktopSetup desktop;
    SimScript script;
    std::vector<SimPendingSpaceMove> pendingSpaceMoves;
    SimAccessibilityState accessibility;
    SimPresentationState presentation;
    SimDesktopClock clock;
    std::map<std::uint32_t, SimLaggingFrame> laggingFrames;  // by window
    SimLaunchState launches;
    SimFileManagerState fileManager;
    SimObserverState observers;
    SimDesktopIndex index;
    // Counts the changes facility calls make as they answer, so that a call that changed
    // nothing is not announced (simWillChangeWindow counts one).
    std::uint64_t revision = 0;
    // The notifications of the facility call under way, while it runs.
    SimWindowNotifications* notes = nullptr;
};

// The simulated desktop: one thread-safe model behind every simulated facility. Its state
// changes only through the operations below; the facilities read it through answer(),
// which also counts the call so that a test can assert that a read made none. Changes
// scripted to show at a later moment of its clock land when the desktop is next looked at,
// before anything answers.
class SimDesktop : public std::enable_shared_from_this<SimDesktop> {
public:
    static std::shared_ptr<SimDesktop> create(SimDesktopSetup setup);

    // Reads.
    SimDesktopSetup snapshot() const;
    std::optional<SimDisplay> display(std::uint32_t id) const;
    std::optional<SimWindow> window(std::uint32_t number) const;
    std::optional<SimProcess> process(std::int32_t pid) const;

    // Changes of the desktop. Numbers left 0 are assigned; each returns what it made.
    SimDisplay addDisplay(SimDisplay display);
    SimSpace addSpace(std::uint32_t display, std::int32_t type = SimSpaceType::user);
    void removeSpace(std::uint64_t space);  // also from every window
    void setCurrentSpace(std::uint32_t display, std::uint64_t space);
    void setSeparateSpaces(bool separate);
    SimProcess launchProcess(SimProcess process);
    void terminateProcess(std::int32_t pid);  // closes its windows
    SimWindow openWindow(SimWindow window);   // in front of every other window of its layer or below
    // In front of every other window of its layer or below; windows of higher layers stay in
    // front (after a change of its layer, this puts it in its place).
    void orderWindowFront(std::uint32_t number);
    // Directly in front of `other` when both are of one layer; otherwise as orderWindowFront.
    void orderWindowInFrontOf(std::uint32_t number, std::uint32_t other);
    // Directly behind the rearmost of `others` of its layer; unchanged when none is of it.
    void orderWindowBehind(std::uint32_t number, const std::vector<std::uint32_t>& others);
    void closeWindow(std::uint32_t number);
    void setWindowBounds(std::uint32_t number, const WorkspaceRect& bounds);
    void setWindowSpaces(std::uint32_t number, std::set<std::uint64_t> spaces);
    void setWindowOrderedIn(std::uint32_t number, bool orderedIn);
    void setWindowOnScreen(std::uint32_t number, bool onScreen);
    // A change of the window's Spaces that the window server shows only after the given
    // number of reads of them (at once for 0). A window that closes first is not changed. With
    // separate Spaces, landing on one Space of another display carries the window over to that
    // display (same offset from its corner, kept inside it).
    void moveWindowToSpacesAfterReads(std::uint32_t number, std::set<std::uint64_t> spaces, int reads);

    // Scripted answers of the window server and the accessibility interface.
    void setConnectionID(std::int32_t connection);  // 0: no connection
    void answerManagedDisplaySpaces(SimRawAnswer answer);
    void editSpaceEntry(std::uint64_t space, const QString& key, std::optional<platform::Value> value);
    void editGroupEntry(std::uint32_t display, const QString& key, std::optional<platform::Value> value);
    // A raw element inserted at a position of the display group's Space list.
    void insertRawSpaceEntry(std::uint32_t display, std::size_t position, platform::Value entry);
    void appendRawGroupEntry(platform::Value entry);
    void answerWindowSpaces(std::uint32_t window, SimRawAnswer answer);
    void answerSpaceWindows(std::uint64_t space, SimRawAnswer answer);
    void answerWindowList(SimRawAnswer answer);          // the list of all windows
    void answerWindowDescriptions(SimRawAnswer answer);  // descriptions of given windows
    void editWindowDescription(std::uint32_t window, const QString& key, std::optional<platform::Value> value);
    void answerOrderedIn(std::uint32_t window, SimOrderedInAnswer answer);
    void failProcessIdentifier(std::int32_t pid, platform::AXError error);
    void answerGetWindow(std::uint32_t window, SimGetWindowAnswer answer);

    // Accessibility elements of the desktop's applications and windows (null when unknown).
    platform::AccessibilityElement applicationElement(std::int32_t pid);
    platform::AccessibilityElement windowElement(std::uint32_t number);

    // Processes, windows and the accessibility interface (SimDesktopAccessibility.cpp).
    void updateProcess(std::int32_t pid, const std::function<void(SimProcess&)>& edit);
    void updateWindow(std::uint32_t number, const std::function<void(SimWindow&)>& edit);
    // As the application would: a minimised window is also out of the display order and off
    // screen; a restored one is back in it.
    void setWindowMinimized(std::uint32_t number, bool minimized);
    void setApplicationHidden(std::int32_t pid, bool hidden);
    void setFrontmostApplication(std::int32_t pid);  // 0: none
    void setAccessibilityTrusted(bool trusted);
    // Whether the user has allowed the program to control the computer (not counted as a call).
    bool isAccessibilityTrusted() const;
    // Creating an observer for the process fails with the error (success: no longer fails).
    void failObserverCreation(std::int32_t pid, platform::AXError error);
    // Every subscription to the notification fails with the error (success: no longer fails).
    void failNotificationSubscription(const QString& notification, platform::AXError error);
    // The user's choice of appearance and accessibility display options.
    void setDisplayPreferences(platform::DisplayPreferences preferences);
    void scriptApplicationElement(std::int32_t pid, SimElementScript script);
    void scriptWindowElement(std::uint32_t number, SimElementScript script);
    void setFrameBehaviour(std::uint32_t number, SimFrameBehaviour behaviour);
    // The application replaces the window's element: the elements made so far answer
    // invalidUIElement, and elements made from now on work and differ from them.
    void replaceWindowElement(std::uint32_t number);
    void refuseValueCreation(bool refuse);
    void refuseActivation(std::int32_t pid, bool refuse);
    std::vector<QUrl> openedURLs() const;
    // The application takes the window out of the display order and drops its element: the
    // window server still lists it for the process, ordered out and off screen, but every
    // element of it is invalid and the application's window list leaves it out.
    void withdrawWindowElement(std::uint32_t number);
    // Every element made from a remote token blocks this long (100 µs unless set; 0: no time
    // passes), so a search over remote elements spends time as it probes.
    void setRemoteElementCost(std::chrono::nanoseconds cost);
    // How the window's application takes minimise and raise requests, and how an application
    // takes hide requests and activation (SimDesktopPresentationScripts.cpp).
    void setWindowPresentation(std::uint32_t number, SimWindowPresentation behaviour);
    void setApplicationPresentation(std::int32_t pid, SimApplicationPresentation behaviour);
    platform::AccessibilityElement systemWideElement();
    // How the window's application answers a press of its close button (SimDesktopCloseScripts.cpp).
    void setCloseBehaviour(std::uint32_t number, SimCloseBehaviour behaviour);
    // Whether a close press left the window showing a save sheet.
    bool showsSaveSheet(std::uint32_t number) const;
    // The clock that changes scripted to show after some time are measured against, and the
    // dates of applications launched from now on (SimDesktopClock.cpp). Without one, time
    // stands still. The functions are called under the model's lock and must not call back.
    void setClock(std::function<std::chrono::nanoseconds()> now, std::function<QDateTime()> date);
    // Lands the changes whose moment has come and tells how long until the next one is due;
    // none while none waits. A SimDesktopTimer wakes on it, so that a late change shows at its
    // moment even when nothing reads the desktop then.
    std::optional<std::chrono::nanoseconds> timeUntilNextChange();
    // From now on, after each change of the window's frame the window server lists the frame
    // from before the change for `lag` (0: it follows at once), as while the system animates.
    void setWindowServerLag(std::uint32_t number, std::chrono::nanoseconds lag);
    // Installs an application, or replaces the one installed under its bundle identifier
    // (SimDesktopLaunches.cpp). Opening it is the system workspace's.
    void installApplication(SimInstalledApplication application);
    // The requests to open an application, in order.
    std::vector<SimOpenRequest> openRequests() const;
    // What a blocking call does with the time it would block (a scripted hang): the program
    // waits it out, tests let a virtual clock jump. Without one, no time passes.
    void setBlocking(std::function<void(std::chrono::nanoseconds)> block);
    // Runs the blocking function; never under the model's lock.
    void block(std::chrono::nanoseconds duration) const;

    // Calls `callback` after each change of the desktop: every change operation, every
    // facility call that may change it as it answers, and every read that lands changes
    // scripted to show late. It runs on the thread that made the change, never under the
    // model's lock, so it may look at the desktop; it must not throw. Changes made at once
    // on several threads may be announced together. Destroying the token ends the calls: none
    // starts afterwards, and one running on another thread is waited for.
    ObservationToken observeChanges(std::function<void()> callback);

    // How often each facility function was called, by the function's system name; a call
    // about an attribute or action also counts under "function(name)".
    int callCount(const QString& function) const;
    // All facility calls, whatever the function.
    int totalCallCount() const;
    void resetCallCounts();

    // Runs a facility's read over the state under the model's lock, counting the call. The
    // read must not call back into the desktop.
    template <typename Read>
    auto answer(const QString& function, Read&& read) const
    {
        AnnounceChange announce{*this};
        std::lock_guard lock(mutex_);
        countCall(function, QString());
        NoteNotifications notify{state_, self()};
        announce.due = settleDueChanges(state_);
        return std::forward<Read>(read)(std::as_const(state_));
    }
    // A facility call that may change the model as it answers (an application that applies a
    // write only after some reads, a Space move that lands after some reads). Counted like
    // answer(), also under "function(name)" when a name is given. Announced when it changed
    // the desktop.
    template <typename Change>
    auto answerChanging(const QString& function, Change&& change)
    {
        return answerChanging(function, QString(), std::forward<Change>(change));
    }
    template <typename Change>
    auto answerChanging(const QString& function, const QString& name, Change&& change)
    {
        AnnounceChange announce{*this};
        std::lock_guard lock(mutex_);
        countCall(function, name);
        NoteNotifications notify{state_, self()};
        const Shape before = shape(state_);
        const bool landed = settleDueChanges(state_);
        const NoteFrameChanges note{state_};
        auto result = std::forward<Change>(change)(state_);
        announce.due = landed || shape(state_) != before;
        return result;
    }
    // Runs a read of the simulated desktop's own services (what they compare, not a facility
    // call: not counted) under the model's lock, once late changes have landed.
    template <typename Read>
    auto look(Read&& read) const
    {
        AnnounceChange announce{*this};
        std::lock_guard lock(mutex_);
        NoteNotifications notify{state_, self()};
        announce.due = settleDueChanges(state_);
        return std::forward<Read>(read)(std::as_const(state_));
    }

private:
    // The file manager's scripts change the model as the other scripts do.
    friend class SimFileManager;

    explicit SimDesktop(SimDesktopSetup setup);

    // After a change, under the lock: a lagging window server notes the frames it changed.
    struct NoteFrameChanges {
        SimDesktopState& state;
        ~NoteFrameChanges() { noteFrameChanges(state, simNow(state)); }
    };

    // Around a change, under the lock: the observers hear what it did to the windows. A
    // facility call notes the windows it changes; a change operation notes them all.
    class NoteNotifications {
    public:
        NoteNotifications(SimDesktopState& state, std::weak_ptr<SimDesktop> desktop,
                          SimWindowNotifications::Reach reach = SimWindowNotifications::Reach::announcedWindows)
            : state_(state)
            , notes_(state, std::move(desktop), reach)
            , outer_(std::exchange(state.notes, &notes_))
        {
        }
        ~NoteNotifications()
        {
            state_.notes = outer_;
            notes_.post(state_);
        }
        NoteNotifications(const NoteNotifications&) = delete;
        NoteNotifications& operator=(const NoteNotifications&) = delete;

    private:
        SimDesktopState& state_;
        SimWindowNotifications notes_;
        SimWindowNotifications* outer_;
    };

    // What tells whether a facility call changed the desktop.
    struct Shape {
        std::uint64_t revision = 0;
        std::size_t windows = 0;
        std::size_t processes = 0;
        std::int32_t frontmostPID = 0;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    static Shape shape(const SimDesktopState& state)
    {
        return {state.revision, state.desktop.windows.size(), state.desktop.processes.size(), state.desktop.frontmostPID};
    }
    // Counted without making a text per call: by function, and by name within it.
    void countCall(const QString& function, const QString& name) const;

    // Reads are const, yet the elements that notifications carry name the desktop.
    std::weak_ptr<SimDesktop> self() const { return const_cast<SimDesktop*>(this)->weak_from_this(); }

    // Declared before the lock, so that it announces after the lock is released.
    struct AnnounceChange {
        const SimDesktop& desktop;
        bool due = false;
        ~AnnounceChange()
        {
            if (due)
                desktop.changes_.callAll();
        }
    };

    template <typename Change>
    void change(Change&& apply)
    {
        AnnounceChange announce{*this};
        std::lock_guard lock(mutex_);
        NoteNotifications notify{state_, self(), SimWindowNotifications::Reach::everyWindow};
        announce.due = settleDueChanges(state_);
        const NoteFrameChanges note{state_};
        // Whatever it changed, the index is rebuilt when next needed.
        const DropIndex drop{state_};
        std::forward<Change>(apply)(state_);
        announce.due = true;
    }
    struct DropIndex {
        SimDesktopState& state;
        ~DropIndex() { state.index.invalidate(); }
    };

    mutable std::mutex mutex_;
    // Mutable: a change whose moment has come lands when the desktop is next looked at, also
    // by a read.
    mutable SimDesktopState state_;
    struct CallCounts {
        int total = 0;
        QHash<QString, int> byName;
    };
    mutable QHash<QString, CallCounts> calls_;
    platform::CallbackRegistry<> changes_;
    mutable std::mutex blockMutex_;
    std::function<void(std::chrono::nanoseconds)> block_;
};

} // namespace sorvan::sim
