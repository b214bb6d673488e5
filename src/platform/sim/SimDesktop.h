#pragma once

#include "platform/AccessibilityElement.h"
#include "platform/sim/SimDesktopSetup.h"
#include "platform/sim/SimPendingSpaceMove.h"
#include "platform/sim/SimScript.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace sorvan::sim {

// What the model holds: the desktop and the answers a test scripted.
struct SimDesktopState {
    SimDesktopSetup desktop;
    SimScript script;
    std::vector<SimPendingSpaceMove> pendingSpaceMoves;
};

// The simulated desktop: one thread-safe model behind every simulated facility. Its state
// changes only through the operations below; the facilities read it through answer(),
// which also counts the call so that a test can assert that a read made none.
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
    SimWindow openWindow(SimWindow window);   // in front of every other window
    void closeWindow(std::uint32_t number);
    void setWindowBounds(std::uint32_t number, const WorkspaceRect& bounds);
    void setWindowSpaces(std::uint32_t number, std::set<std::uint64_t> spaces);
    void setWindowOrderedIn(std::uint32_t number, bool orderedIn);
    void setWindowOnScreen(std::uint32_t number, bool onScreen);
    // A change of the window's Spaces that the window server shows only after the given
    // number of reads of them (at once for 0). A window that closes first is not changed.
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

    // How often each facility function was called, by the function's system name.
    int callCount(const QString& function) const;
    void resetCallCounts();

    // Runs a facility's read over the state under the model's lock, counting the call. The
    // read must not call back into the desktop.
    template <typename Read>
    auto answer(const QString& function, Read&& read) const
    {
        std::lock_guard lock(mutex_);
        ++calls_[function];
        return std::forward<Read>(read)(std::as_const(state_));
    }
    // Like answer(), for a read that also lets changes land that wait for reads.
    template <typename Read>
    auto answerAdvancing(const QString& function, Read&& read)
    {
        std::lock_guard lock(mutex_);
        ++calls_[function];
        return std::forward<Read>(read)(state_);
    }

private:
    explicit SimDesktop(SimDesktopSetup setup);

    template <typename Change>
    void change(Change&& apply)
    {
        std::lock_guard lock(mutex_);
        std::forward<Change>(apply)(state_);
    }

    mutable std::mutex mutex_;
    SimDesktopState state_;
    mutable std::map<QString, int> calls_;
};

} // namespace sorvan::sim
