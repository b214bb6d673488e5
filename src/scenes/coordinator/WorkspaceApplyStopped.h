#pragma once

#include "foundation/CancellationError.h"

#include <QString>

#include <vector>

namespace sorvan {

// An apply the person stopped: a cancellation that says what it had done by then, so that
// the stop is told with the windows already in their tiles. Titles are the members'
// applications', in the layout's tile order.
class WorkspaceApplyStopped final : public CancellationError {
public:
    WorkspaceApplyStopped(std::vector<QString> placed, std::vector<QString> notPlaced)
        : placed_(std::move(placed))
        , notPlaced_(std::move(notPlaced))
    {
    }

    // Members whose window was last read back in its tile.
    const std::vector<QString>& placed() const { return placed_; }
    // Every other member.
    const std::vector<QString>& notPlaced() const { return notPlaced_; }

private:
    std::vector<QString> placed_;
    std::vector<QString> notPlaced_;
};

} // namespace sorvan
