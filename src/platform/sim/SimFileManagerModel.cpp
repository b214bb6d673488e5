/*
 * Works out what the file manager answers and what its accepted changes do to the desktop's
 * windows. A write is applied at once, or kept in the window's record with a count of reads or a
 * due moment. readCollapsed, readBounds and readBrowserWindows count down their own kind of change
 * and land it when the count has run out; changes with a due moment are left alone by those reads.
 * Moving or removing a window must also invalidate the index, which finds windows by position.
 */
#include "platform/sim/SimFileManagerModel.h"

#include "platform/AppleEventCodes.h"
#include "platform/FinderScripting.h"
#include "platform/sim/SimAccessibilityModel.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDesktopClock.h"
#include "platform/sim/SimWindowNotifications.h"

#include <algorithm>
#include <cstring>

namespace sorvan::sim {

namespace {

namespace AppleEventType = platform::AppleEventType;
using platform::FinderScripting::bundleIdentifier;

// The minimum is applied first, so the maximum wins if the two conflict. With widths 200 to 800,
// 100 becomes 200 and 1000 becomes 800.
WorkspaceSize clampedSize(const SimWindow& window, WorkspaceSize size)
{
    if (window.minimumSize) {
        size.width = std::max(size.width, window.minimumSize->width);
        size.height = std::max(size.height, window.minimumSize->height);
    }
    if (window.maximumSize) {
        size.width = std::min(size.width, window.maximumSize->width);
        size.height = std::min(size.height, window.maximumSize->height);
    }
    return size;
}

} // namespace

SimFileManagerModel::SimFileManagerModel(SimDesktopState& state)
    : state_(state)
{
}

std::vector<std::int32_t> SimFileManagerModel::processes() const
{
    std::vector<std::int32_t> pids;
    for (const SimProcess& process : state_.desktop.processes) {
        if (process.bundleIdentifier == bundleIdentifier && !process.terminated)
            pids.push_back(process.pid);
    }
    return pids;
}

bool SimFileManagerModel::isFileManager(std::int32_t pid) const
{
    const SimProcess* process = simProcessWithPID(state_.desktop, state_.index, pid);
    if (process && process->bundleIdentifier == bundleIdentifier && !process->terminated)
        return true;
    // A later process of the same pid may be the file manager's (the index names the first).
    const std::vector<std::int32_t> pids = processes();
    return process && std::find(pids.begin(), pids.end(), pid) != pids.end();
}

std::optional<std::int32_t> SimFileManagerModel::targetProcess(const platform::AppleEventDescriptor& target) const
{
    for (const SimProcess& process : state_.desktop.processes) {
        if (process.terminated)
            continue;
        // The size is checked before the bytes are copied into a pid; a descriptor of another
        // length matches no process by id.
        if (target.type() == AppleEventType::processIdentifier && target.data().size() == sizeof(std::int32_t)) {
            std::int32_t pid = 0;
            std::memcpy(&pid, target.data().constData(), sizeof pid);
            if (process.pid == pid)
                return pid;
        }
        if (target.type() == AppleEventType::bundleIdentifier && !process.bundleIdentifier.isEmpty()
            && process.bundleIdentifier == QString::fromUtf8(target.data())) {
            return process.pid;
        }
    }
    return std::nullopt;
}

std::vector<std::uint32_t> SimFileManagerModel::readBrowserWindows(std::int32_t pid)
{
    // Called twice: the first pass lands changes that reorder or remove windows, so the result
    // needs a fresh list. It returns numbers rather than positions, and these stay usable while
    // the window list shifts.
    const auto listed = [&] {
        std::vector<std::uint32_t> numbers;
        for (const std::uint32_t position : state_.index.ownedBy(state_.desktop, pid)) {
            const std::uint32_t number = state_.desktop.windows[position].number;
            if (browserWindow(pid, number))
                numbers.push_back(number);
        }
        return numbers;
    };
    for (const std::uint32_t number : listed()) {
        SimFileManagerWindow& record = *browserWindow(pid, number);
        // The value before the decrement is tested, so a count of 2 leaves two reads unchanged and
        // the third (2, 1, 0) raises the window. If A and B, front to back, both come due in one
        // read, B is moved last and ends in front.
        if (record.pendingRaise && (*record.pendingRaise)-- <= 0) {
            record.pendingRaise.reset();
            moveToFront(number);
        }
        // Comes after the raise because remove erases the record, so nothing may use it
        // afterwards.
        if (record.pendingClose && (*record.pendingClose)-- <= 0)
            remove(number);
    }
    std::vector<std::uint32_t> numbers;
    for (const std::uint32_t number : listed()) {
        const int listings = browserWindow(pid, number)->listings;
        // The clamp keeps a negative count from turning into a huge size_t.
        numbers.insert(numbers.end(), static_cast<std::size_t>(std::max(listings, 0)), number);
    }
    return numbers;
}

// Checks the live window and its owner before the record, so a record left behind by a closed
// window or an ended process gives null.
SimFileManagerWindow* SimFileManagerModel::browserWindow(std::int32_t pid, std::uint32_t number)
{
    const SimWindow* found = window(number);
    if (!found || (pid != 0 && found->ownerPID != pid) || !isFileManager(found->ownerPID))
        return nullptr;
    const auto record = state_.fileManager.windows.find(number);
    return record == state_.fileManager.windows.end() ? nullptr : &record->second;
}

SimWindow* SimFileManagerModel::window(std::uint32_t number)
{
    return simWindowNumbered(state_.desktop, state_.index, number);
}

bool SimFileManagerModel::readCollapsed(std::uint32_t number)
{
    SimFileManagerWindow& record = *browserWindow(0, number);
    SimWindow& target = *window(number);
    // The count goes down only for a pending change without a due moment. With 1 remaining, this
    // read still gives the old state and the next one lands the new.
    if (record.pendingCollapse && !record.pendingCollapse->dueAt && record.pendingCollapse->remainingReads-- <= 0) {
        simWillChangeWindow(state_, number);
        SimAccessibilityModel::setMinimized(target, record.pendingCollapse->value);
        record.pendingCollapse.reset();
    }
    return target.minimized;
}

WorkspaceRect SimFileManagerModel::readBounds(std::uint32_t number)
{
    SimFileManagerWindow& record = *browserWindow(0, number);
    SimWindow& target = *window(number);
    // Same countdown as in readCollapsed, but on its own count: reading the collapsed state does
    // not bring new bounds nearer.
    if (record.pendingBounds && !record.pendingBounds->dueAt && record.pendingBounds->remainingReads-- <= 0) {
        simWillChangeWindow(state_, number);
        target.bounds = record.pendingBounds->bounds;
        record.pendingBounds.reset();
    }
    return target.bounds;
}

void SimFileManagerModel::writeCollapsed(std::uint32_t number, bool collapsed)
{
    SimFileManagerWindow& record = *browserWindow(0, number);
    const SimWriteTiming timing = record.timings.collapse;
    // A newer write replaces one still pending, even when the new one shows at once; otherwise the
    // old value could land over it later.
    record.pendingCollapse.reset();
    if (timing.kind == SimWriteTiming::Kind::immediate) {
        simWillChangeWindow(state_, number);
        SimAccessibilityModel::setMinimized(*window(number), collapsed);
    }
    else if (timing.kind == SimWriteTiming::Kind::afterReads)
        record.pendingCollapse = SimPendingFlag{collapsed, timing.reads, std::nullopt};
    else if (timing.kind == SimWriteTiming::Kind::afterTime)
        record.pendingCollapse = SimPendingFlag{collapsed, 0, dueAt(state_, timing)};
}

void SimFileManagerModel::writeBounds(std::uint32_t number, const WorkspaceRect& bounds)
{
    SimFileManagerWindow& record = *browserWindow(0, number);
    SimWindow& target = *window(number);
    // Clamped on acceptance, so limits changed before the bounds land do not affect them.
    const WorkspaceRect shown(bounds.origin, clampedSize(target, bounds.size));
    const SimWriteTiming timing = record.timings.bounds;
    record.pendingBounds.reset();
    if (timing.kind == SimWriteTiming::Kind::immediate) {
        simWillChangeWindow(state_, number);
        target.bounds = shown;
    }
    else if (timing.kind == SimWriteTiming::Kind::afterReads)
        record.pendingBounds = SimFileManagerWindow::PendingBounds{shown, timing.reads, std::nullopt};
    else if (timing.kind == SimWriteTiming::Kind::afterTime)
        record.pendingBounds = SimFileManagerWindow::PendingBounds{shown, 0, dueAt(state_, timing)};
}

void SimFileManagerModel::raise(std::uint32_t number)
{
    SimFileManagerWindow& record = *browserWindow(0, number);
    const SimWriteTiming timing = record.timings.raise;
    // Both kinds of pending raise are cleared, so a new raise starts its wait afresh.
    record.pendingRaise.reset();
    record.raiseDueAt.reset();
    if (timing.kind == SimWriteTiming::Kind::immediate)
        moveToFront(number);
    else if (timing.kind == SimWriteTiming::Kind::afterReads)
        record.pendingRaise = timing.reads;
    else if (timing.kind == SimWriteTiming::Kind::afterTime)
        record.raiseDueAt = dueAt(state_, timing);
}

void SimFileManagerModel::close(std::uint32_t number)
{
    SimFileManagerWindow& record = *browserWindow(0, number);
    // Unlike raise, a repeated close of the same kind keeps the first schedule: with 2 of 3 reads
    // left, a second close leaves 2.
    const SimWriteTiming timing = record.timings.close;
    if (timing.kind == SimWriteTiming::Kind::immediate)
        remove(number);
    else if (timing.kind == SimWriteTiming::Kind::afterReads && !record.pendingClose)
        record.pendingClose = timing.reads;
    else if (timing.kind == SimWriteTiming::Kind::afterTime && !record.closeDueAt)
        record.closeDueAt = dueAt(state_, timing);
}

void SimFileManagerModel::moveToFront(std::uint32_t number)
{
    const SimDesktopIndex::Positions found = state_.index.numbered(state_.desktop, number);
    if (found.empty())
        return;
    simWillChangeWindow(state_, number);
    auto& windows = state_.desktop.windows;
    const auto it = windows.begin() + std::ptrdiff_t(found.front());
    // Moves one element and keeps the order of the rest: A, B, C with C raised becomes C, A, B.
    std::rotate(windows.begin(), it, it + 1);
    state_.index.invalidate();
}

void SimFileManagerModel::remove(std::uint32_t number)
{
    simWillChangeWindow(state_, number);
    std::erase_if(state_.desktop.windows, [&](const SimWindow& w) { return w.number == number; });
    state_.index.invalidate();
    dropPendingSpaceMovesOfClosedWindows(state_);
    state_.fileManager.windows.erase(number);
    // The accessibility records are keyed by window number too; left behind, they would apply to a
    // later window that reuses it.
    state_.accessibility.pendingWrites.erase(number);
    state_.accessibility.pendingCloses.erase(number);
    state_.accessibility.saveSheets.erase(number);
}

// Tests only whether a window with the number exists: a record whose owner has ended stays while
// the window does, and browserWindow hides it.
void dropFileManagerWindowsOfClosedWindows(SimDesktopState& state)
{
    std::erase_if(state.fileManager.windows,
                  [&](const auto& entry) { return !simWindowNumbered(state.desktop, state.index, entry.first); });
}

} // namespace sorvan::sim
