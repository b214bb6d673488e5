#pragma once

#include "platform/AccessibilityValue.h"
#include "platform/sim/SimAccessibilityElement.h"

#include <QString>

#include <chrono>
#include <optional>
#include <set>
#include <vector>

namespace sorvan::sim {

struct SimDesktopState;
struct SimElementScript;
struct SimProcess;
struct SimWindow;

// What one accessibility element answers, worked out over the desktop's state under its
// lock. Calls that message the application go through answer(), which first applies what
// holds for every such call: the program's trust, a hanging application, an element that is
// no longer valid, and scripted errors.
class SimAccessibilityModel {
public:
    SimAccessibilityModel(SimDesktopState& state, const SimAccessibilityElement& element);

    SimDesktopState& state() const { return state_; }

    // How long a call waits before it fails with cannotComplete: the element's time-out, or
    // the default. Nothing when the application answers.
    std::optional<std::chrono::nanoseconds> hang() const;
    // A call on a window that is closing after a press: once the window has answered its last
    // call it closes (the call then finds it gone); before that, the wait of a busy application.
    std::optional<std::chrono::nanoseconds> advanceClose();

    platform::AXError read(const QString& attribute, std::optional<platform::AccessibilityValue>& value);
    platform::AXError settable(const QString& attribute, bool& settable);
    platform::AXError write(const QString& attribute, const platform::AccessibilityValue& value);
    platform::AXError actionNames(std::vector<QString>& names);
    platform::AXError perform(const QString& action);
    platform::AXError elementAt(WorkspacePoint point, platform::AccessibilityElement& element);

    // The element's window number: the window it is or belongs to; nothing for other elements
    // and for elements whose window is gone.
    std::optional<std::uint32_t> windowNumber() const;
    // Whether the element still names a live target.
    platform::AXError validity() const;
    // What the platform's equality compares: the same target, made in the same era of it.
    bool sameElement(const SimAccessibilityElement& other) const;

    // As an application minimises or restores a window: a minimised window also leaves the
    // display order and the screen.
    static void setMinimized(SimWindow& window, bool minimized);
    // As an application hides or shows itself: a hidden application is no longer frontmost.
    static void setHidden(SimDesktopState& state, SimProcess& app, bool hidden);

private:
    platform::AXError gate() const;
    std::chrono::nanoseconds messagingWait() const;
    void removeWindow(std::uint32_t number);
    platform::AXError pressClose(std::uint32_t number);
    const SimElementScript* script() const;
    SimProcess* process() const;
    // The window the element names, whether or not the element is still valid for it. Looked
    // up once per call: only this model's own removals and raises move windows meanwhile.
    SimWindow* namedWindow() const;
    SimWindow* findNamedWindow() const;
    // The named window, when the element is still valid for it.
    SimWindow* window() const;
    std::size_t era(std::uint32_t window, std::uint64_t serial) const;
    bool inAccessibilityList(const SimWindow& window) const;
    // The application's focused and main window: its first listed window not minimised.
    const SimWindow* frontWindow(std::int32_t pid) const;
    std::vector<platform::AccessibilityElement> windowElements() const;
    platform::AccessibilityElement windowElement(std::uint32_t number) const;
    platform::AccessibilityElement applicationElement(std::int32_t pid) const;

    platform::AXError readApplication(const QString& attribute, std::optional<platform::AccessibilityValue>& value);
    platform::AXError readWindow(SimWindow& window, const QString& attribute,
                                 std::optional<platform::AccessibilityValue>& value);
    platform::AXError readFrame(SimWindow& window, const QString& attribute,
                                std::optional<platform::AccessibilityValue>& value);
    platform::AXError writeApplication(const QString& attribute, const platform::AccessibilityValue& value);
    platform::AXError writeWindow(SimWindow& window, const QString& attribute, const platform::AccessibilityValue& value);
    platform::AXError writePosition(SimWindow& window, const platform::AccessibilityValue& value);
    platform::AXError writeSize(SimWindow& window, const platform::AccessibilityValue& value);
    void raise(std::uint32_t number);

    SimDesktopState& state_;
    const SimAccessibilityElement& element_;
    mutable std::optional<std::set<std::uint64_t>> currentSpaces_;  // worked out once per call
    mutable std::optional<SimWindow*> named_;
};

} // namespace sorvan::sim
