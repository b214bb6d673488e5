/*
 * Runs the layout controller against a simulated desktop and checks what a placement leaves
 * behind: the returned frame or failure, the bounds of the simulated window, and the events the
 * simulated file manager received. The fixture builds the controller over one window access plus
 * two event-based helpers for file manager windows, all driven by the same virtual loop. A test
 * opens its windows first, turns one of them into a target, and hands that to place(), which folds
 * a returned frame and a thrown error into one variant.
 */
#include "foundation/MainExecutor.h"
#include "foundation/VirtualLoop.h"
#include "layout-picker/controller/WindowLayoutController.h"
#include "layout-picker/controller/WindowLayoutFailure.h"
#include "platform/AppleEventCodes.h"
#include "platform/PreferredLanguages.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/finder/FinderAppleEventWindowPropertyAccess.h"
#include "system/finder/FinderScriptingBridgeEnumerator.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace sorvan::test {
namespace {

// Column 0 of two equal columns takes half of the 1440 wide visible frame, so a successful
// placement ends at 0, 25 with size 720 x 875.
const WindowLayoutSelection leftHalf{WindowLayoutTemplate::twoColumns, 0};

// The layout controller over the actors the composition root makes, on a fresh simulated
// desktop (display 1's visible frame is 0, 25, 1440 x 875), with an editor in front.
class WindowLayoutControllerTest : public sim::SimDesktopTest {
protected:
    // The base set-up comes first because everything below takes its parts from sim(). The
    // applications are launched last, once the controller exists.
    void SetUp() override
    {
        sim::SimDesktopTest::SetUp();
        // The simulation gets the same virtual clock as the actors below, so both sides agree on
        // how much time has passed.
        sim().passBlockedTimeOn(loop.clock());
        const platform::WindowSystem& system = sim().system();
        // Aliasing an empty shared_ptr gives a pointer that owns nothing: the clock belongs to the
        // loop member, so no copy of this pointer may be used after the loop is gone.
        const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
        const auto names = std::make_shared<FinderVirtualLocationNames>(
            system.bundles, system.defaultsSuites, std::make_shared<platform::InMemoryPreferredLanguages>());
        const FinderControlEnvironment finderControl{
            system.workspace,
            system.appleEvents,
            FinderScriptingBridgeEnumerator::factory(loop.executor(), system, mainActor, names),
            finderWindowScreensReader(mainActor, system.screens),
            clock,
            mainActor};
        // The fixture keeps this access as well as giving it to the controller, because
        // applicationTarget() must get its window ids from the same instance the controller works
        // with.
        access = WorkspaceWindowAccess::create(
            loop.executor(),
            WorkspaceWindowAccessEnvironment{system.accessibility, system.workspace,
                                             WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()), system),
                                             clock, mainActor});
        // The controller sits in an optional so that it can be built here, after the access and
        // the file manager environment it depends on.
        controller.emplace(access,
                           std::make_shared<FinderAppleEventWindowStateController>(
                               loop.executor(),
                               std::make_shared<FinderAppleEventWindowPropertyAccess>(loop.executor(), finderControl),
                               finderControl.screens, clock),
                           std::make_shared<FinderAppleEventWindowOpener>(loop.executor(), finderControl));
        finder = sim().fileManager().launch();
        editor = sim().launchApp(QStringLiteral("com.example.editor"));
        sim().desktop().setFrontmostApplication(editor.pid);
    }

    // Clears the desktop's blocking hook while the loop still exists. Members of this class are
    // destroyed before the base fixture through which the simulation is reached, so nothing there
    // may call back into the loop's clock later.
    void TearDown() override { sim().desktop().setBlocking(nullptr); }

    // The simulated window's number fills both window ids of the identity, and the pid ties it to
    // the file manager launched in SetUp().
    WindowLayoutTarget finderTarget(const sim::SimWindow& window) const
    {
        return WindowLayoutTarget::finder(FinderWindowPreviewIdentity{window.number, window.number, finder.pid});
    }

    // Asks the window access for the window's id and wraps it with the editor's process identity.
    // The window must still be open at this point, since the id is looked up from its live
    // element.
    WindowLayoutTarget applicationTarget(const sim::SimWindow& window)
    {
        const platform::AccessibilityElement element = sim().windowElement(window);
        const WorkspaceApplication application{editor.bundleIdentifier, editor.name};
        // runTask drives the loop until the task has a result, so the locals captured by reference
        // stay alive for as long as the lambda needs them.
        const WorkspaceWindowID id = loop.runTask(access->isolated(
            [&](WorkspaceWindowAccess& a) { return a.windowID(element, application, editor.pid); }));
        return WindowLayoutTarget::application(
            AccessibilityWindowIdentity{LiveProcessIdentity{editor.bundleIdentifier, editor.pid, editor.launchDate},
                                        AccessibilityWindowToken{id.windowID}});
    }

    // The frame, or the failure as the overview keeps it.
    std::variant<WorkspaceRect, WindowLayoutFailure> place(const WindowLayoutTarget& target)
    {
        try {
            return loop.runTask(controller->place(leftHalf, target));
        } catch (...) {
            // std::current_exception yields the error only inside this handler, so the conversion
            // has to happen here.
            return WindowLayoutFailure::fromError(std::current_exception());
        }
    }

    // The ids of the events sent to the file manager, in order.
    QStringList eventsSent()
    {
        QStringList ids;
        for (const platform::AppleEventDescriptor& event : sim().fileManager().sentEvents())
            ids << event.eventID().text();
        return ids;
    }

    // Declared first because mainActor is initialised from its executor. Members are destroyed in
    // reverse order, so the loop also outlives the access and the controller.
    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<WorkspaceWindowAccess> access;
    std::optional<WindowLayoutController> controller;
    sim::SimProcess finder;
    sim::SimProcess editor;
};

TEST_F(WindowLayoutControllerTest, AFileManagerWindowIsBroughtToTheFrontThenLaidOut)
{
    const sim::SimWindow window =
        sim().openBrowserWindow(finder, QStringLiteral("Target"), {{100, 100}, {600, 300}},
                                sim::SimFileManagerTarget::folder(QStringLiteral("file:///t/")));
    // Opened second, so another file manager window is in play and the target is not simply the
    // latest one.
    sim().openBrowserWindow(finder, QStringLiteral("Front"), {{150, 150}, {600, 300}},
                            sim::SimFileManagerTarget::folder(QStringLiteral("file:///f/")));

    const auto placed = place(finderTarget(window));

    EXPECT_EQ(std::get<WorkspaceRect>(placed), WorkspaceRect(0, 25, 720, 875));
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, WorkspaceRect(0, 25, 720, 875));
    const QStringList sent = eventsSent();
    // indexOf returns -1 for a missing id, and -1 would pass the "less than" check below, so the
    // presence of the activation event is asserted first. A missing "setd" makes that check fail
    // by itself.
    ASSERT_TRUE(sent.contains(QStringLiteral("actv")));
    EXPECT_LT(sent.indexOf(QStringLiteral("actv")), sent.indexOf(QStringLiteral("setd"))) << sent.join(u' ').toStdString();
}

TEST_F(WindowLayoutControllerTest, AFileManagerWindowThatCannotBeOpenedIsNotLaidOut)
{
    const sim::SimWindow window =
        sim().openBrowserWindow(finder, QStringLiteral("Target"), {{100, 100}, {600, 300}},
                                sim::SimFileManagerTarget::folder(QStringLiteral("file:///t/")));
    // The refusal applies to the file manager's process, so opening the window fails before any
    // layout is tried.
    sim().desktop().refuseActivation(finder.pid, true);

    const auto placed = place(finderTarget(window));

    // The whole failure is compared: the operation must be open rather than layout, and the cause
    // must carry the pid whose activation was refused.
    EXPECT_EQ(std::get<WindowLayoutFailure>(placed),
              WindowLayoutFailure(WindowLayoutFailure::Finder{FinderWindowControlFailure(
                  window.number, FinderWindowControlOperation::open,
                  FinderWindowControlFailureCause::FinderApplicationActivationRejected{finder.pid})}));
    EXPECT_FALSE(eventsSent().contains(QStringLiteral("setd"))) << "no bounds were written";
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{{100, 100}, {600, 300}}));
}

TEST_F(WindowLayoutControllerTest, AnApplicationWindowIsLaidOutByWindowControl)
{
    // The window belongs to the editor, so its new bounds have to come through the window access;
    // the empty event list below confirms that the file manager route was not taken.
    const sim::SimWindow window = sim().openWindow(editor, {{100, 100}, {600, 300}});

    const auto placed = place(applicationTarget(window));

    EXPECT_EQ(std::get<WorkspaceRect>(placed), WorkspaceRect(0, 25, 720, 875));
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, WorkspaceRect(0, 25, 720, 875));
    EXPECT_TRUE(eventsSent().isEmpty()) << "the file manager is not involved";
}

TEST_F(WindowLayoutControllerTest, WindowControlsErrorPassesUnchanged)
{
    const sim::SimWindow window = sim().openWindow(editor, {{100, 100}, {600, 300}});
    const WindowLayoutTarget target = applicationTarget(window);
    // The target was taken while the window was open. Closing it now leaves a valid-looking target
    // whose window no longer exists, which makes window control fail during place().
    sim().desktop().closeWindow(window.number);

    const auto placed = place(target);

    // Asserted first because std::get throws std::bad_variant_access when the variant holds a
    // frame instead.
    ASSERT_TRUE(std::holds_alternative<WindowLayoutFailure>(placed));
    EXPECT_TRUE(std::holds_alternative<WindowLayoutFailure::Control>(std::get<WindowLayoutFailure>(placed).cases()))
        << std::get<WindowLayoutFailure>(placed).message().toStdString();
}

} // namespace
} // namespace sorvan::test
