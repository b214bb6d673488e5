#pragma once

#include "foundation/Clock.h"
#include "foundation/LogCapture.h"
#include "foundation/VirtualLoop.h"
#include "model/WorkspaceLayout.h"
#include "platform/MouseState.h"
#include "platform/NotificationCenter.h"
#include "platform/OwnPanelWindows.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionServices.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "views/testing/ViewTest.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::test {

// A session over a freshly booted simulated desktop with the real window-control actor, all
// on one virtual-time loop that is also the main actor. The primary display is 1440 × 900 with
// a 25 pt menu bar; a second display, 1000 × 700, sits right above it (bottom-left
// (0, 900, 1000, 700) in screen points).
class SessionDesktopTest : public views::ViewTest {
protected:
    // A window of its own application, opened at a top-left frame, and its token.
    struct DesktopWindow {
        sim::SimProcess app;
        std::uint32_t number = 0;
        WorkspaceWindowID id;
    };

    SessionDesktopTest();
    ~SessionDesktopTest() override;

    sim::SimDesktopHarness& sim() { return *harness_; }
    WorkspaceSessionServices services();
    std::shared_ptr<WorkspaceSessionController> makeController(const WorkspaceLayout& layout);

    // Like inspect() and run(), it runs the loop until idle: call it before a session is shown,
    // whose tick never lets the loop go idle.
    DesktopWindow openWindow(const QString& bundleIdentifier, const WorkspaceRect& frame);
    // The window as window control inspects it now.
    WorkspaceWindow inspect(const WorkspaceWindowID& id);
    // Records the window in the pane, as an attach does.
    void attach(WorkspaceSessionController& controller, const QUuid& pane, const DesktopWindow& window);
    // Where the window is now (top-left space).
    WorkspaceRect frameOf(const DesktopWindow& window);
    // Frame writes of every window so far.
    int frameWrites();
    // The session's own error lines so far.
    QStringList sessionErrors() const;
    // What window control reports for a failure, as the session shows it.
    static QString describe(const WorkspaceControlError& error);
    // The description of window control's failure to give a window the frame asked for.
    static QString refusedFrame(const DesktopWindow& window, const WorkspaceRect& asked, const WorkspaceRect& got);

    // Panes side by side in `frame` (screen points), each with the default minimum window size.
    static WorkspaceLayout columns(const WorkspaceRect& frame, const std::vector<QUuid>& panes);
    // A session whose panels are built, with `first` and `second` attached side by side in a
    // 1000 × 600 Scene at (100, 200) and laid out from where they were; the log is cleared.
    std::shared_ptr<WorkspaceSessionController> makeSideBySideSession(const QUuid& leftPane, const DesktopWindow& first,
                                                                      const QUuid& rightPane, const DesktopWindow& second);

    // Window control over the desktop; `ownProcess`: Sorvan's process there, whose windows
    // it never hands out.
    std::shared_ptr<WorkspaceWindowAccess> makeAccess(std::optional<std::int32_t> ownProcess = std::nullopt);
    // Runs the loop one handler at a time until `done` holds (at most 1000 handlers), to stop
    // between two steps of tasks that would otherwise all run at once.
    void stepUntil(const std::function<bool()>& done);

    template<class T>
    T run(Task<T> task)
    {
        return loop.runTask(std::move(task));
    }

    VirtualLoop loop;
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    std::shared_ptr<WorkspaceWindowAccess> access;
    // The live moves' batch move; window control's when empty.
    WorkspaceLiveMoveQueue::BatchMove batchMove;
    // Makes the session's pickers; none opens when empty.
    WorkspaceApplicationPickerFactory makePicker;
    // The shared workspace's notifications (activations); none when null.
    std::shared_ptr<platform::NotificationCenter> workspaceNotifications;
    // The mouse the drag-in follows; with it, the pointer is its location, else `pointer`.
    std::shared_ptr<const platform::MouseState> mouseState;
    WorkspacePoint pointer{-1000, -1000};
    // The sessions' screen recording (with the desktop's window list); none when empty.
    std::shared_ptr<platform::ScreenCapture> screenCapture;
    // Where the panels are windows; their own windows when null.
    std::shared_ptr<platform::OwnPanelWindows> ownPanels;
    // Sorvan's own process on the desktop; 0: none.
    std::int32_t ownProcessIdentifier = 0;
    // The window server's change count the session is given; none by default.
    std::function<std::uint64_t()> windowServerChanges;
    LogCapture capture;

private:
    std::optional<sim::SimDesktopHarness> harness_;
};

} // namespace sorvan::test
