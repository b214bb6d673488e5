/*
 * Gives tests their hold on the simulated file manager: starting and restarting its processes,
 * turning desktop windows into browser windows, and scripting how they answer. It stores nothing
 * itself; the records live in the desktop's state under fileManager. Edits go through
 * SimDesktop::change, those of one window through editWindow, while the read methods take the
 * desktop's mutex directly and return copies. A window has to be registered with addBrowserWindow
 * before the per-window setters accept its number.
 */
#include "platform/sim/SimFileManager.h"

#include "platform/FinderScripting.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimFileManagerModel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sorvan::sim {

namespace {

// Fixed rather than taken from the clock, so launch dates do not depend on when a test runs.
const QDateTime firstLaunch = QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC);

[[noreturn]] void notBrowserWindow(std::uint32_t number)
{
    throw std::invalid_argument("the simulated file manager has no browser window " + std::to_string(number));
}

} // namespace

SimProcess SimFileManager::launch()
{
    return desktop_->launchProcess(
        SimProcess{0, platform::FinderScripting::bundleIdentifier, QStringLiteral("Finder"), firstLaunch});
}

SimProcess SimFileManager::restart(std::int32_t pid)
{
    const std::optional<SimProcess> old = desktop_->process(pid);
    if (!old || old->bundleIdentifier != platform::FinderScripting::bundleIdentifier)
        throw std::invalid_argument("restart: no file-manager process " + std::to_string(pid));
    desktop_->terminateProcess(pid);
    // A new pid, as the system gives: not the old one again.
    std::int32_t highest = pid;
    // Counting starts at the old pid in case the ended process is no longer listed: restarting 500
    // while 612 runs gives 613.
    for (const SimProcess& running : desktop_->snapshot().processes)
        highest = std::max(highest, running.pid);
    SimProcess process = *old;
    process.pid = highest + 1;
    // A minute after the old launch, so the launch date as well as the pid tells the two apart.
    process.launchDate = old->launchDate.addSecs(60);
    return desktop_->launchProcess(process);
}

std::vector<std::int32_t> SimFileManager::processes() const
{
    std::lock_guard lock(desktop_->mutex_);
    return SimFileManagerModel(desktop_->state_).processes();
}

void SimFileManager::addBrowserWindow(std::uint32_t number, SimFileManagerTarget target)
{
    desktop_->change([&](SimDesktopState& state) {
        SimFileManagerModel model(state);
        // The window must already be open and its owner a running file-manager process; otherwise
        // nothing is recorded.
        const SimWindow* window = model.window(number);
        if (!window || !model.isFileManager(window->ownerPID))
            throw std::invalid_argument("addBrowserWindow: window " + std::to_string(number)
                                        + " is no open window of a file-manager process");
        // A fresh record replaces an existing one, dropping its timings, scripted answers and
        // pending changes.
        SimFileManagerWindow record;
        record.target = std::move(target);
        state.fileManager.windows[number] = std::move(record);
    });
}

std::vector<std::uint32_t> SimFileManager::browserWindows(std::int32_t pid) const
{
    std::lock_guard lock(desktop_->mutex_);
    // A copy, so that looking does not count as the file manager's read.
    SimDesktopState state = desktop_->state_;
    // readBrowserWindows counts down and lands pending raises and closes, so here they land in the
    // copy only; the result is what a real read made now would find.
    return SimFileManagerModel(state).readBrowserWindows(pid);
}

std::optional<SimFileManagerWindow> SimFileManager::browserWindow(std::uint32_t number) const
{
    std::lock_guard lock(desktop_->mutex_);
    // Pid 0 accepts a window of any file-manager process. The record is copied out because the
    // pointer is only good under the lock.
    const SimFileManagerWindow* record = SimFileManagerModel(desktop_->state_).browserWindow(0, number);
    return record ? std::optional(*record) : std::nullopt;
}

// Looks the record up inside the change, so the check and the edit see the same state; an
// unregistered or closed window throws before the edit runs.
template <typename Edit>
void SimFileManager::editWindow(std::uint32_t number, Edit&& edit)
{
    desktop_->change([&](SimDesktopState& state) {
        SimFileManagerWindow* record = SimFileManagerModel(state).browserWindow(0, number);
        if (!record)
            notBrowserWindow(number);
        std::forward<Edit>(edit)(*record);
    });
}

void SimFileManager::setTarget(std::uint32_t number, SimFileManagerTarget target)
{
    editWindow(number, [&](SimFileManagerWindow& record) { record.target = std::move(target); });
}

void SimFileManager::setTimings(std::uint32_t number, SimFileManagerTimings timings)
{
    // Changes already pending keep their old schedule, since timings are read when a change is
    // accepted.
    editWindow(number, [&](SimFileManagerWindow& record) { record.timings = timings; });
}

void SimFileManager::setListings(std::uint32_t number, int listings)
{
    // 0 leaves the window off the list and 2 names it twice; a negative count works as 0.
    editWindow(number, [&](SimFileManagerWindow& record) { record.listings = listings; });
}

void SimFileManager::scriptPropertyRead(std::uint32_t number, platform::FourCharCode property, SimScriptingAnswer answer)
{
    editWindow(number, [&](SimFileManagerWindow& record) { record.propertyReads[property] = std::move(answer); });
}

void SimFileManager::scriptTargetRead(std::uint32_t number, platform::FourCharCode property, SimScriptingAnswer answer)
{
    editWindow(number, [&](SimFileManagerWindow& record) { record.targetReads[property] = std::move(answer); });
}

void SimFileManager::scriptBrowserWindows(std::optional<SimScriptingAnswer> answer)
{
    desktop_->change([&](SimDesktopState& state) { state.fileManager.browserWindows = std::move(answer); });
}

void SimFileManager::scriptEvent(std::uint32_t number, SimFileManagerEventKey key, SimFileManagerEventAnswer answer)
{
    // Event id and property together form the key, so reads of two properties are scripted apart.
    editWindow(number, [&](SimFileManagerWindow& record) { record.events[key] = std::move(answer); });
}

void SimFileManager::setLag(std::chrono::nanoseconds lag)
{
    desktop_->change([&](SimDesktopState& state) { state.fileManager.lag = lag; });
}

void SimFileManager::setScriptingUnavailable(bool unavailable)
{
    desktop_->change([&](SimDesktopState& state) { state.fileManager.scriptingUnavailable = unavailable; });
}

std::vector<platform::AppleEventDescriptor> SimFileManager::sentEvents() const
{
    std::lock_guard lock(desktop_->mutex_);
    return desktop_->state_.fileManager.sentEvents;
}

void SimFileManager::clearSentEvents()
{
    desktop_->change([&](SimDesktopState& state) { state.fileManager.sentEvents.clear(); });
}

} // namespace sorvan::sim
