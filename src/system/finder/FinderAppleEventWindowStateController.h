#pragma once

#include "foundation/Actor.h"
#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "foundation/Hash.h"
#include "model/FinderWindowPreviewIdentity.h"
#include "model/WindowLayoutSelection.h"
#include "system/finder/FinderWindowBounds.h"
#include "system/finder/FinderWindowControlOperation.h"
#include "system/finder/FinderWindowMaximizing.h"
#include "system/finder/FinderWindowMinimizing.h"
#include "system/finder/FinderWindowPropertyAccess.h"
#include "system/spaces/FinderWindowScreen.h"

#include <chrono>
#include <memory>
#include <unordered_map>

namespace sorvan {

// Changes the state of one file-manager window through its scripted properties and proves
// every change by reading it back: minimises or restores it, or lays it into a cell of a
// single-window template on the screen it overlaps most, aligned in the cell by the size the
// file manager actually gives it; maximises a window to its screen's visible frame and gives
// it back the frame it had. Every failure is a FinderWindowControlFailure; a failed
// layout leaves the window where the file manager put it. Lines go to "FinderControl".
//
// An actor whose operations wait on its property access, the main actor (screens) and its
// clock; while one waits, another may run. The operations share no state. Cancellation is
// looked at only before each bounds write; verification pauses cut short by it do not stop
// the reads. Owned by shared_ptr.
class FinderAppleEventWindowStateController final
    : public Actor,
      public FinderWindowMinimizing,
      public FinderWindowMaximizing,
      public std::enable_shared_from_this<FinderAppleEventWindowStateController> {
public:
    // The pause between verification reads in every controller the program builds.
    static constexpr std::chrono::milliseconds defaultVerificationInterval{100};
    // Verification reads of the collapsed state, and re-reads of settling bounds, at most.
    static constexpr int maximumVerificationReads = 20;

    // base: the executor the actor's strand serialises on; the access is this controller's own.
    FinderAppleEventWindowStateController(const Executor& base, std::shared_ptr<FinderWindowPropertyAccess> access,
                                          FinderWindowScreensReader screens, std::shared_ptr<Clock> clock,
                                          std::chrono::nanoseconds verificationInterval = defaultVerificationInterval);

    // Minimises (true) or restores (false) the window and returns the collapsed state read
    // back. A window already in that state costs one read and no write. The action named in
    // failures is minimize or restore.
    Task<bool> setCollapsed(bool collapsed, FinderWindowPreviewIdentity identity) override;

    // Maximising keeps the frame the window had in restoreFrames (unless it fills the visible
    // frame already) and lays it onto the visible frame of the screen it overlaps most (action
    // maximize); restoring lays it back onto that kept frame and forgets it (action
    // restoreSize, restoreFrameUnavailable when none is kept). Both verify the frame reached.
    Task<void> setMaximized(bool maximized, FinderWindowPreviewIdentity identity) override;

    // Lays the window into the selection's cell on the screen it overlaps most and returns its
    // verified frame, in the file manager's coordinates. A window the file manager does not
    // give the whole cell is moved once more to its aligned place in the cell. The action named
    // in failures is layout.
    Task<WorkspaceRect> placeWindow(WindowLayoutSelection selection, FinderWindowPreviewIdentity identity);

    // The bounds once they match `target` within 1.0 pt, have stood still for three re-reads,
    // or after the last re-read; never fails for a mismatch.
    Task<FinderWindowBounds> settleBounds(FinderWindowBounds target, FinderWindowPreviewIdentity identity,
                                          FinderWindowControlOperation operation);
    // Writes the bounds, unless the task is cancelled (operationCancelled).
    Task<void> applyBounds(FinderWindowBounds bounds, FinderWindowPreviewIdentity identity,
                           FinderWindowControlOperation operation);

private:
    Task<bool> setCollapsedOnActor(bool collapsed, FinderWindowPreviewIdentity identity);
    Task<WorkspaceRect> placeWindowOnActor(WindowLayoutSelection selection, FinderWindowPreviewIdentity identity);
    Task<void> setMaximizedOnActor(bool maximized, FinderWindowPreviewIdentity identity);
    // Writes the target, lets it settle and fails with boundsVerificationFailed when it did not.
    Task<FinderWindowBounds> applyVerifiedBounds(FinderWindowBounds target, FinderWindowPreviewIdentity identity,
                                                 FinderWindowControlOperation operation);
    Task<FinderWindowBounds> settleBoundsOnActor(FinderWindowBounds target, FinderWindowPreviewIdentity identity,
                                                 FinderWindowControlOperation operation);
    Task<void> applyBoundsOnActor(FinderWindowBounds bounds, FinderWindowPreviewIdentity identity,
                                  FinderWindowControlOperation operation);

    std::shared_ptr<FinderWindowPropertyAccess> access_;
    FinderWindowScreensReader screens_;
    std::shared_ptr<Clock> clock_;
    std::chrono::nanoseconds verificationInterval_;
    // The frame each maximised window had before; only setMaximized reads and writes it.
    std::unordered_map<FinderWindowPreviewIdentity, FinderWindowBounds, Hash> restoreFrames_;
};

} // namespace sorvan
