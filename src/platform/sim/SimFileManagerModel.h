#pragma once

#include "foundation/Geometry.h"
#include "platform/AppleEventDescriptor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan::sim {

struct SimDesktopState;
struct SimFileManagerWindow;
struct SimWindow;

// The simulated file manager's answers, worked out over the desktop's state under its lock.
// Its browser windows are windows of the window server owned by a file-manager process that
// the file manager keeps a record of; their order is the window server's, front to back.
class SimFileManagerModel {
public:
    explicit SimFileManagerModel(SimDesktopState& state);

    // The running file-manager processes, in the order of the process list.
    std::vector<std::int32_t> processes() const;
    bool isFileManager(std::int32_t pid) const;
    // The running process an event's target names: a process by id, an application by its
    // bundle identifier (the first one running); nothing when none runs.
    std::optional<std::int32_t> targetProcess(const platform::AppleEventDescriptor& target) const;

    // One read of the process's list of browser windows, front to back, each named as often as
    // it is listed. Raises and closes that were to show after some reads of the list land
    // first when their reads ran out.
    std::vector<std::uint32_t> readBrowserWindows(std::int32_t pid);
    // The file manager's record of the window when it is a browser window of the process (of
    // any file-manager process for pid 0), else null; no read is counted.
    SimFileManagerWindow* browserWindow(std::int32_t pid, std::uint32_t number);
    SimWindow* window(std::uint32_t number);

    // One read of the collapsed state or the bounds (an accepted change lands first when its
    // reads ran out). The window must be a browser window.
    bool readCollapsed(std::uint32_t number);
    WorkspaceRect readBounds(std::uint32_t number);
    // Accepted changes, shown as the window's timings say. New bounds keep their top-left
    // corner and are clamped to the window's minimum and maximum size.
    void writeCollapsed(std::uint32_t number, bool collapsed);
    void writeBounds(std::uint32_t number, const WorkspaceRect& bounds);
    void raise(std::uint32_t number);
    void close(std::uint32_t number);

    // What a raise and a close do once they show.
    void moveToFront(std::uint32_t number);
    void remove(std::uint32_t number);

private:
    SimDesktopState& state_;
};

// Forgets the file manager's records of windows that are gone, so that a window opened later
// under the same number does not inherit them.
void dropFileManagerWindowsOfClosedWindows(SimDesktopState& state);

} // namespace sorvan::sim
