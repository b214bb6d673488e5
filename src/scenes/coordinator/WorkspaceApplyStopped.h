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
    WorkspaceApplyStopped(std::vector<QString> placed, std::vector<QString> notPlaced, QString displacedBy = {},
                          bool notPlacedMoved = false)
        : placed_(std::move(placed))
        , notPlaced_(std::move(notPlaced))
        , displacedBy_(std::move(displacedBy))
        , notPlacedMoved_(notPlacedMoved)
    {
    }

    // Members whose window was last read back in its tile.
    const std::vector<QString>& placed() const { return placed_; }
    // Every other member.
    const std::vector<QString>& notPlaced() const { return notPlaced_; }
    // The name of the Scene the person applied after it, which stopped it since it would move
    // the same windows or fill the same desktop; empty when the person stopped it.
    const QString& displacedBy() const { return displacedBy_; }
    // Whether the apply moved a window it did not place (to the Scene's desktop, or asked into
    // its tile): its title in `notPlaced` says so, and the words name it even when no window
    // was placed.
    bool notPlacedMoved() const { return notPlacedMoved_; }

private:
    std::vector<QString> placed_;
    std::vector<QString> notPlaced_;
    QString displacedBy_;
    bool notPlacedMoved_ = false;
};

} // namespace sorvan
