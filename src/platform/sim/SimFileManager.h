#pragma once

#include "platform/AppleEventDescriptor.h"
#include "platform/sim/SimDesktopSetup.h"
#include "platform/sim/SimFileManagerState.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::sim {

class SimDesktop;

// The simulated file manager, as tests set it up and script it. Its processes are processes
// of the desktop with the file manager's bundle identifier; its browser windows are windows
// of the window server owned by one of them (same numbers, bounds, order and minimised state),
// of which it keeps what it shows and how it answers. The event and scripting facilities of
// the desktop (SimAppleEvents, SimScriptingBridge) answer for it.
class SimFileManager {
public:
    explicit SimFileManager(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    // Starts a file-manager process; one started while another runs runs beside it.
    SimProcess launch();
    // Quits the process, closing its windows, and starts a new one under another pid.
    SimProcess restart(std::int32_t pid);
    // The running file-manager processes, in the order of the process list.
    std::vector<std::int32_t> processes() const;

    // Makes an open window of a file-manager process one of its browser windows. Its name is
    // the window's title.
    void addBrowserWindow(std::uint32_t number, SimFileManagerTarget target);
    // The process's browser windows as its list would name them now, without counting a read.
    std::vector<std::uint32_t> browserWindows(std::int32_t pid) const;
    // The file manager's record of a browser window.
    std::optional<SimFileManagerWindow> browserWindow(std::uint32_t number) const;

    void setTarget(std::uint32_t number, SimFileManagerTarget target);
    void setTimings(std::uint32_t number, SimFileManagerTimings timings);
    void setListings(std::uint32_t number, int listings);
    // Answers of scripting reads of the window's properties, and of the properties of the
    // folder it shows, by property code.
    void scriptPropertyRead(std::uint32_t number, platform::FourCharCode property, SimScriptingAnswer answer);
    void scriptTargetRead(std::uint32_t number, platform::FourCharCode property, SimScriptingAnswer answer);
    // The answer of reads of the list of browser windows; nothing gives the model's again.
    void scriptBrowserWindows(std::optional<SimScriptingAnswer> answer);
    void scriptEvent(std::uint32_t number, SimFileManagerEventKey key, SimFileManagerEventAnswer answer);
    // How late every answer comes; at or beyond the caller's time-out it never comes.
    void setLag(std::chrono::nanoseconds lag);
    void setScriptingUnavailable(bool unavailable);

    // Every event sent to any application, in sending order.
    std::vector<platform::AppleEventDescriptor> sentEvents() const;
    void clearSentEvents();

private:
    template <typename Edit>
    void editWindow(std::uint32_t number, Edit&& edit);

    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
