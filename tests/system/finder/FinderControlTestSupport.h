#pragma once

#include "FinderEnumerationTestSupport.h"

#include "model/FinderWindowPreviewIdentity.h"
#include "system/finder/FinderControlEnvironment.h"
#include "system/finder/FinderWindowControlFailure.h"

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

namespace sorvan {

void PrintTo(const FinderWindowControlFailure& failure, std::ostream* os);

} // namespace sorvan

namespace sorvan::test {

// The controls of file-manager windows over the simulated file manager, with the loop's
// virtual clock for their pauses. Nothing else lets time pass, so the clock's elapsed time
// is the sum of the pauses.
class FinderControlTest : public FinderEnumerationTest {
protected:
    FinderControlEnvironment environment();
    // A control of file-manager windows (opener, closer, property access) on the loop, over
    // the environment as it is now.
    template <class Control>
    std::shared_ptr<Control> makeControl()
    {
        return std::make_shared<Control>(loop.executor(), environment());
    }
    // The identity of a browser window of the running file manager.
    FinderWindowPreviewIdentity identity(const sim::SimWindow& window) const;

    // The failure an action threw, or nothing when it succeeded.
    template <class T>
    std::optional<FinderWindowControlFailure> controlFailure(Task<T> action)
    {
        try {
            loop.runTask(std::move(action));
        } catch (const FinderWindowControlFailure& failure) {
            return failure;
        }
        return std::nullopt;
    }

    std::chrono::nanoseconds elapsed() { return loop.clock().elapsed(); }
    // The lines logged in the "FinderControl" category at `level`.
    QStringList controlLog(LogLevel level) const;
    // Events sent to the file manager with this event id (and, for property events, this
    // property code).
    int eventsSent(platform::FourCharCode eventID, platform::FourCharCode property = {});
};

} // namespace sorvan::test
