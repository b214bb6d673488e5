#pragma once

#include "platform/ScriptingBridge.h"

#include <chrono>
#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The scripting bridge of the simulated desktop. Only the file manager can be scripted: its
// application object lists its browser windows (front to back, class "brow") and each window
// answers its id, name, target (a folder object; a place that is no folder fails with
// noSuchObject), collapsed state and whether it is resizable; a folder answers its URL and
// label index. A read of a window that is gone fails with noSuchObject, any read while no
// file manager runs with processNotFound. Reads wait the file manager's lag; one that would
// wait the bridge's time-out or longer blocks for the time-out and fails with timedOut.
class SimScriptingBridge final : public platform::ScriptingBridge {
public:
    // The time-out of the bridge's events, which no caller changes.
    static constexpr std::chrono::seconds timeout{60};

    explicit SimScriptingBridge(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    // The file manager's application, unless a test made it unavailable; null for any other
    // bundle identifier.
    std::shared_ptr<platform::ScriptingApplication> application(const QString& bundleIdentifier) override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
