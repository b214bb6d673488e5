/*
 * Holds back the simulated desktop's late changes until the clock reaches their moment, then
 * applies them to the shared SimDesktopState. settleDueChanges reads the time, lets the collectors
 * turn due records into DueChange closures, sorts these and runs them one by one on the same
 * state. The closures look windows and processes up again by number, because an earlier landing
 * may have moved or removed them. earliestPendingChange walks the same records without landing
 * anything, and timeUntilNextChange turns its answer into a wait. A new kind of late change
 * therefore needs both a collector and an entry in earliestPendingChange.
 */
#include "platform/sim/SimDesktopClock.h"
#include "platform/sim/SimWindowVisibility.h"

#include "platform/sim/SimAccessibilityModel.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDesktopAllocation.h"
#include "platform/sim/SimFileManagerModel.h"
#include "platform/sim/SimWindowNotifications.h"

#include <algorithm>
#include <utility>

namespace sorvan::sim {

namespace {

using Nanoseconds = std::chrono::nanoseconds;

// One change whose moment has come, and how it lands.
struct DueChange {
    // The moment the change was scripted for, not the moment it is settled; it decides the order
    // of landing and is handed on to noteFrameChanges.
    Nanoseconds at;
    // Captures numbers and values rather than pointers into the state, since an earlier landing
    // may insert into the window list and leave such pointers dangling.
    std::function<void(SimDesktopState&)> land;
};

// Callers must test the result for null: a window can go between the scheduling of a change and
// its landing.
SimWindow* findWindow(SimDesktopState& state, std::uint32_t number)
{
    return simWindowNumbered(state.desktop, state.index, number);
}

SimProcess* findProcess(SimDesktopState& state, std::int32_t pid)
{
    return simProcessWithPID(state.desktop, state.index, pid);
}


// The bound is inclusive, so a change due at 300 ms lands when the clock reads exactly 300 ms. An
// empty moment is never due, which keeps changes that wait for something other than the clock out
// of the collectors.
bool isDue(const std::optional<Nanoseconds>& dueAt, Nanoseconds now)
{
    return dueAt && *dueAt <= now;
}

// Position and size are timed separately, so one window can add two entries. Nothing is erased
// here, because the loop is still walking pendingWrites; the closures do that when they land.
void collectFrameWrites(SimDesktopState& state, Nanoseconds now, std::vector<DueChange>& due)
{
    for (auto& [number, writes] : state.accessibility.pendingWrites) {
        // Copied into a plain variable because a structured binding cannot be captured by a lambda
        // before C++20.
        const std::uint32_t window = number;
        if (writes.position && isDue(writes.position->dueAt, now)) {
            due.push_back({*writes.position->dueAt, [window](SimDesktopState& s) {
                               auto& write = s.accessibility.pendingWrites[window].position;
                               SimWindow* found = findWindow(s, window);
                               if (write && found) {
                                   found->bounds.origin = *write->origin;
                                   if (simJoinSpaceOfDisplayUnder(s.desktop, *found))
                                       s.index.invalidate();
                               }
                               // Cleared even when the window is gone, or the write would come due
                               // again at every settling. It has to precede simDropSettledWrites,
                               // which erases only a record with both writes empty, and `write`
                               // must not be touched afterwards because it refers into that
                               // record.
                               write.reset();
                               simDropSettledWrites(s, window);
                           }});
        }
        if (writes.size && isDue(writes.size->dueAt, now)) {
            due.push_back({*writes.size->dueAt, [window](SimDesktopState& s) {
                               auto& write = s.accessibility.pendingWrites[window].size;
                               SimWindow* found = findWindow(s, window);
                               if (write && found) {
                                   // A resize may also move the window: with its origin at (100,
                                   // 50) and a shift of (-10, 0), it ends at (90, 50) in its new
                                   // size. The shift is read at landing, not when the write was
                                   // accepted.
                                   const WorkspacePoint shift = s.accessibility.frames[window].originShiftOnResize;
                                   found->bounds.size = *write->size;
                                   found->bounds.origin = {found->bounds.origin.x + shift.x,
                                                           found->bounds.origin.y + shift.y};
                               }
                               write.reset();
                               simDropSettledWrites(s, window);
                           }});
        }
    }
}

void collectFlags(SimDesktopState& state, Nanoseconds now, std::vector<DueChange>& due)
{
    for (const auto& [number, flag] : state.presentation.minimize) {
        if (isDue(flag.dueAt, now)) {
            // The value is copied into the closure, so erasing the map entry at the end of the
            // landing cannot affect it. The entry goes even if the window has closed, so that it
            // does not stay due.
            due.push_back({*flag.dueAt, [window = number, value = flag.value](SimDesktopState& s) {
                               if (SimWindow* found = findWindow(s, window)) {
                                   SimAccessibilityModel::setMinimized(*found, value);
                               }
                               s.presentation.minimize.erase(window);
                           }});
        }
    }
    for (const auto& [pid, flag] : state.presentation.hide) {
        if (isDue(flag.dueAt, now)) {
            due.push_back({*flag.dueAt, [app = pid, value = flag.value](SimDesktopState& s) {
                               if (SimProcess* found = findProcess(s, app)) {
                                   SimAccessibilityModel::setHidden(s, *found, value);
                               }
                               s.presentation.hide.erase(app);
                           }});
        }
    }
    // There is a single slot for activations, not one per application, so at most one waits at a
    // time. The closure takes the pid from the slot when it lands.
    const auto& activation = state.presentation.activation;
    if (activation && isDue(activation->dueAt, now)) {
        due.push_back({*activation->dueAt, [](SimDesktopState& s) {
                           if (s.presentation.activation) {
                               s.desktop.frontmostPID = s.presentation.activation->pid;
                               s.presentation.activation.reset();
                           }
                       }});
    }
}

// Uses find rather than operator[], which would create an empty record for a window the file
// manager no longer keeps.
SimFileManagerWindow* fileManagerRecord(SimDesktopState& state, std::uint32_t window)
{
    const auto it = state.fileManager.windows.find(window);
    return it == state.fileManager.windows.end() ? nullptr : &it->second;
}

// The file manager's own late changes of its browser windows. Each lands only while the file
// manager still keeps the window's record: a window closed meanwhile has nothing left to show.
void collectFileManager(SimDesktopState& state, Nanoseconds now, std::vector<DueChange>& due)
{
    for (const auto& [number, record] : state.fileManager.windows) {
        const std::uint32_t window = number;
        if (record.pendingCollapse && isDue(record.pendingCollapse->dueAt, now)) {
            due.push_back({*record.pendingCollapse->dueAt, [window](SimDesktopState& s) {
                               SimFileManagerWindow* pending = fileManagerRecord(s, window);
                               SimWindow* found = findWindow(s, window);
                               if (pending && pending->pendingCollapse && found) {
                                   SimAccessibilityModel::setMinimized(*found, pending->pendingCollapse->value);
                                   pending->pendingCollapse.reset();
                               }
                           }});
        }
        if (record.pendingBounds && isDue(record.pendingBounds->dueAt, now)) {
            due.push_back({*record.pendingBounds->dueAt, [window](SimDesktopState& s) {
                               SimFileManagerWindow* pending = fileManagerRecord(s, window);
                               SimWindow* found = findWindow(s, window);
                               if (pending && pending->pendingBounds && found) {
                                   // Replaces origin and size together, unlike the accessibility
                                   // writes, which land each on its own and may add a shift.
                                   found->bounds = pending->pendingBounds->bounds;
                                   pending->pendingBounds.reset();
                               }
                           }});
        }
        if (isDue(record.raiseDueAt, now)) {
            due.push_back({*record.raiseDueAt, [window](SimDesktopState& s) {
                               if (SimFileManagerWindow* pending = fileManagerRecord(s, window)) {
                                   // Cleared before moveToFront runs, so nothing here depends on
                                   // the record pointer surviving that call.
                                   pending->raiseDueAt.reset();
                                   SimFileManagerModel(s).moveToFront(window);
                               }
                           }});
        }
        // Collected last for its window, so when a collapse, move or raise falls due at the same
        // moment as the close, the close lands after it.
        if (isDue(record.closeDueAt, now)) {
            due.push_back({*record.closeDueAt, [window](SimDesktopState& s) {
                               if (fileManagerRecord(s, window)) {
                                   SimFileManagerModel(s).remove(window);
                               }
                           }});
        }
    }
}

// A window an application shows late opens in front of every other window, unless its
// application has quit meanwhile.
void openScheduledWindow(SimDesktopState& state, SimWindow window)
{
    if (!findProcess(state, window.ownerPID)) {
        return;
    }
    // A number of 0 means none was given yet. It is allotted at landing, from the desktop as it
    // then stands, so windows that opened in the meantime are taken into account.
    if (window.number == 0) {
        window.number = nextWindowNumber(state.desktop);
    }
    if (window.accessibilityElementID == 0) {
        window.accessibilityElementID = nextElementID(state.desktop, window.ownerPID);
    }
    // Spaces given in advance are kept. Otherwise the window joins the current Space under its
    // bounds, and if there is none there its set stays empty.
    if (window.spaces.empty()) {
        if (const std::optional<std::uint64_t> space = currentSpaceUnder(state.desktop, window.bounds)) {
            window.spaces = {*space};
        }
    }
    state.desktop.windows.insert(state.desktop.windows.begin(), std::move(window));
    state.index.invalidate();
}

// Unlike the other collectors, this one takes the entry off the schedule at once, so every change
// it collects must be landed or the window is lost. The closure holds its own copy of the window,
// made before the erase.
void collectWindows(SimDesktopState& state, Nanoseconds now, std::vector<DueChange>& due)
{
    auto& scheduled = state.launches.scheduledWindows;
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        if (it->dueAt <= now) {
            due.push_back({it->dueAt, [window = it->window](SimDesktopState& s) { openScheduledWindow(s, window); }});
            it = scheduled.erase(it);
        } else {
            ++it;
        }
    }
}

// The moment of every change still to come, as the collectors above would land it: the same
// timed frame writes, flags, activations, file-manager changes and late windows.
class PendingMoments {
public:
    // The greatest representable time stands for "never", as momentAfter returns it on saturation,
    // and is skipped so that nobody waits for it.
    void consider(const std::optional<Nanoseconds>& at)
    {
        if (at && *at != Nanoseconds::max() && (!earliest_ || *at < *earliest_)) {
            earliest_ = *at;
        }
    }
    std::optional<Nanoseconds> earliest() const { return earliest_; }

private:
    std::optional<Nanoseconds> earliest_;
};

} // namespace

// Time standing at zero still lets a change with no delay land, since it is due at 0.
Nanoseconds simNow(const SimDesktopState& state)
{
    return state.clock.now ? state.clock.now() : Nanoseconds::zero();
}

QDateTime simDate(const SimDesktopState& state)
{
    return state.clock.date ? state.clock.date() : QDateTime::fromSecsSinceEpoch(1'797'000'000, Qt::UTC);
}

// The overflow test subtracts instead of adding: from 5 s with the greatest delay, the delay
// exceeds the maximum less 5 s, so the maximum is returned. Checking the sign of `from` first
// matters, as subtracting a negative one would itself overflow.
Nanoseconds momentAfter(Nanoseconds from, Nanoseconds delay)
{
    if (delay <= Nanoseconds::zero()) {
        return from;
    }
    // from + delay overflows only for a positive `from`.
    return from > Nanoseconds::zero() && delay > Nanoseconds::max() - from ? Nanoseconds::max() : from + delay;
}

// With the clock at 2 s and a delay of 300 ms this gives 2.3 s, an absolute moment that later
// clock readings are compared with.
std::optional<Nanoseconds> dueAt(const SimDesktopState& state, const SimWriteTiming& timing)
{
    if (timing.kind != SimWriteTiming::Kind::afterTime) {
        return std::nullopt;
    }
    return momentAfter(simNow(state), timing.delay);
}

// A record whose position has landed but whose size still waits is kept. A window without a record
// is left alone.
void simDropSettledWrites(SimDesktopState& state, std::uint32_t window)
{
    const auto it = state.accessibility.pendingWrites.find(window);
    if (it != state.accessibility.pendingWrites.end() && !it->second.position && !it->second.size) {
        state.accessibility.pendingWrites.erase(it);
    }
}

std::optional<Nanoseconds> earliestPendingChange(const SimDesktopState& state)
{
    PendingMoments moments;
    for (const auto& [number, writes] : state.accessibility.pendingWrites) {
        moments.consider(writes.position ? writes.position->dueAt : std::nullopt);
        moments.consider(writes.size ? writes.size->dueAt : std::nullopt);
    }
    for (const auto& [number, flag] : state.presentation.minimize) {
        moments.consider(flag.dueAt);
    }
    for (const auto& [pid, flag] : state.presentation.hide) {
        moments.consider(flag.dueAt);
    }
    if (state.presentation.activation) {
        moments.consider(state.presentation.activation->dueAt);
    }
    for (const auto& [number, record] : state.fileManager.windows) {
        moments.consider(record.pendingCollapse ? record.pendingCollapse->dueAt : std::nullopt);
        moments.consider(record.pendingBounds ? record.pendingBounds->dueAt : std::nullopt);
        moments.consider(record.raiseDueAt);
        moments.consider(record.closeDueAt);
    }
    for (const SimScheduledWindow& scheduled : state.launches.scheduledWindows) {
        moments.consider(scheduled.dueAt);
    }
    return moments.earliest();
}

bool settleDueChanges(SimDesktopState& state)
{
    // Read once, so that all the collectors judge by the same moment even if the clock moves on
    // meanwhile.
    const Nanoseconds now = simNow(state);
    std::vector<DueChange> due;
    collectFrameWrites(state, now, due);
    collectFlags(state, now, due);
    collectFileManager(state, now, due);
    collectWindows(state, now, due);
    // Earliest first (ties in the order collected), so that a lagging window server sees each
    // frame change at its moment.
    std::vector<std::size_t> order(due.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The index breaks ties, which gives std::sort the effect of a stable sort: moments 300, 100,
    // 100 land in the order 1, 2, 0.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return due[a].at != due[b].at ? due[a].at < due[b].at : a < b;
    });
    // Announced once for the whole batch, before the first landing, and not at all when nothing is
    // due.
    if (!due.empty() && state.notes) {
        state.notes->willChangeAny(state);
    }
    for (const std::size_t i : order) {
        due[i].land(state);
        // A landing may open, close or raise a window.
        state.index.invalidate();
        // Noted after each landing and with the change's own moment: one due at 100 ms but settled
        // at 900 ms is noted at 100 ms.
        noteFrameChanges(state, due[i].at);
    }
    return !due.empty();
}

std::optional<Nanoseconds> SimDesktop::timeUntilNextChange()
{
    return look([](const SimDesktopState& state) -> std::optional<Nanoseconds> {
        const std::optional<Nanoseconds> next = earliestPendingChange(state);
        if (!next) {
            return std::nullopt;
        }
        // A moment already past gives zero rather than a negative wait.
        return std::max(Nanoseconds::zero(), *next - simNow(state));
    });
}

// Moments already scheduled are not converted: they keep their values and are measured against the
// new clock from then on.
void SimDesktop::setClock(std::function<Nanoseconds()> now, std::function<QDateTime()> date)
{
    change([&](SimDesktopState& state) { state.clock = SimDesktopClock{std::move(now), std::move(date)}; });
}

} // namespace sorvan::sim
