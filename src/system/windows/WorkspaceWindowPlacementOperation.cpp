#include "system/windows/WorkspaceWindowPlacementOperation.h"

#include "foundation/PollUntil.h"
#include "system/windows/WorkspaceWindowTiming.h"

#include <optional>

namespace sorvan {

namespace {

// Reading back after the writes: at most 12 reads until three agree, then, when the origin is
// still off, one more position write and at most 8 reads. 0.5 s of pauses at most.
constexpr int settleReads = 12;
constexpr int secondChanceReads = 8;

// Exact comparisons: the callers judge tolerance themselves. A coordinate that is not a
// number equals nothing.
bool sameFrame(const WorkspaceRect& a, const WorkspaceRect& b)
{
    return a.standardized() == b.standardized();
}

} // namespace

Task<WorkspaceRect> WorkspaceWindowPlacementOperation::run() const
{
    for (std::size_t index = 0; index < writes.size(); ++index) {
        co_await write(index);
    }

    WorkspaceRect last;
    std::optional<WorkspaceRect> previous;
    bool stable = false;
    auto settled = [&] {
        last = read();
        const bool same = previous && sameFrame(last, *previous);
        // Three identical reads in a row: the application has settled elsewhere.
        const bool done = sameFrame(last, requested) || (stable && same);
        stable = same;
        previous = last;
        return done;
    };
    co_await pollUntil(*clock, WorkspaceWindowTiming::stepPause, settleReads, std::move(settled));

    if (!(last.origin == requested.origin)) {
        co_await writePosition();
        auto arrived = [&] {
            last = read();
            return last.origin == requested.origin;
        };
        co_await pollUntil(*clock, WorkspaceWindowTiming::stepPause, secondChanceReads, std::move(arrived));
    }
    co_return last;
}

} // namespace sorvan
