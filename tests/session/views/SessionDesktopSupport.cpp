/*
 * Sets up sessions over a simulated desktop and offers the steps tests share: opening windows,
 * attaching them to panes, laying them out and reading back the results. The desktop, the
 * window-control actor and the sessions all use the one virtual loop and its clock, so nothing
 * advances unless a helper or a test drives that loop. A test usually opens windows first, then
 * makes a controller, which takes its collaborators from the fixture's fields at that moment.
 */
#include "SessionDesktopSupport.h"

#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLayoutMetrics.h"
#include "model/WorkspaceNode.h"
#include "platform/ScreenMapping.h"
#include "platform/sim/testing/SimDesktopBuilder.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"
#include "system/windows/WorkspaceFrameRefusal.h"

namespace sorvan::test {

// Displays are given here in top-left coordinates, where the second one spans y -700 to 0 and so
// touches the primary's top edge. In bottom-left points its origin becomes 900 - (-700) - 700 =
// 900. The window access is made last because it reads the simulated system, which exists only
// once the harness has been emplaced.
SessionDesktopTest::SessionDesktopTest()
{
    harness_.emplace(sim::SimDesktopBuilder()
                         .display(1, {{0, 0}, {1440, 900}}, 25)
                         .space(1)
                         .display(2, {{0, -700}, {1000, 700}})
                         .space(2)
                         .build());
    sim().passBlockedTimeOn(loop.clock());
    sim().useClock(loop.clock());
    access = makeAccess();
}

std::shared_ptr<WorkspaceWindowAccess> SessionDesktopTest::makeAccess(std::optional<std::int32_t> ownProcess)
{
    WorkspaceWindowAccessEnvironment environment{sim().system().accessibility, sim().system().workspace,
                                                 WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()),
                                                                      sim().system()),
                                                 clock, MainExecutor(loop.executor())};
    // Without a process the environment keeps its own default identifier; passing a value is the
    // only way this helper changes it.
    if (ownProcess)
        environment.ownProcessIdentifier = *ownProcess;
    return WorkspaceWindowAccess::create(loop.executor(), std::move(environment));
}

// The condition is tested before each turn, so nothing runs if it already holds. poll_one() does
// not wait, and a turn with no ready handler still counts towards the 1000. Reaching the limit
// ends the loop silently, so a caller should check the condition afterwards.
void SessionDesktopTest::stepUntil(const std::function<bool()>& done)
{
    for (int step = 0; step < 1000 && !done(); ++step) {
        // A loop that ran out of work is stopped until restarted.
        loop.context().restart();
        loop.context().poll_one();
    }
}

SessionDesktopTest::~SessionDesktopTest()
{
    // The destructor body runs before any member is destroyed, so whatever was set for blocking is
    // dropped while the harness and the loop still exist.
    sim().desktop().setBlocking(nullptr);
}

// The fields are copied when this is called, so a test must set batchMove, makePicker, mouseState
// and the like before it makes a controller. `pointer` is the exception: the lambda reads it
// through `this` on each call, so moving it later takes effect. With a mouse state the pointer
// function is left empty, and the window list is passed only along with a screen capture.
WorkspaceSessionServices SessionDesktopTest::services()
{
    return WorkspaceSessionServices{
        .main = MainExecutor(loop.executor()),
        .actors = loop.executor(),
        .clock = clock,
        .screens = sim().system().screens,
        .screenMapping = std::make_shared<platform::IdentityScreenMapping>(),
        .globalMouseMonitor = nullptr,
        .applicationIcons = nullptr,
        .defaultNotifications = nullptr,
        .workspaceNotifications = workspaceNotifications,
        .pointerLocation = mouseState ? std::function<WorkspacePoint()>() : [this] { return pointer; },
        .mouseState = mouseState,
        .batchMove = batchMove,
        .runLoopMode = nullptr,
        .workspace = sim().system().workspace,
        .accessibility = sim().system().accessibility,
        .makePicker = makePicker,
        .ownPanels = ownPanels,
        .screenCapture = screenCapture,
        .windowList = screenCapture ? sim().system().windowList : nullptr,
        .ownProcessIdentifier = ownProcessIdentifier,
        .windowServerChanges = windowServerChanges,
    };
}

std::shared_ptr<WorkspaceSessionController> SessionDesktopTest::makeController(const WorkspaceLayout& layout)
{
    return WorkspaceSessionController::create(QUuid::createUuid(), access, services(), QStringLiteral("Scene"), layout);
}

SessionDesktopTest::DesktopWindow SessionDesktopTest::openWindow(const QString& bundleIdentifier,
                                                                 const WorkspaceRect& frame)
{
    const sim::SimProcess app = sim().launchApp(bundleIdentifier);
    const sim::SimWindow window = sim().openWindow(app, frame);
    const platform::AccessibilityElement element = sim().windowElement(window);
    // The token is issued inside the actor's isolation. The lambda may capture locals by reference
    // because run() drives the task to its end before this function returns.
    auto issue = [&](WorkspaceWindowAccess& actor) {
        return actor.windowID(element, WorkspaceApplication{app.bundleIdentifier, app.name}, app.pid);
    };
    return DesktopWindow{app, window.number, run(access->isolated(issue))};
}

WorkspaceWindow SessionDesktopTest::inspect(const WorkspaceWindowID& id)
{
    auto read = [id](WorkspaceWindowAccess& actor) { return std::optional<WorkspaceWindow>(actor.inspect(id)); };
    // The optional holds a value whenever the read returns, so it can be dereferenced unchecked.
    return *run(access->isolated(read));
}

void SessionDesktopTest::attach(WorkspaceSessionController& controller, const QUuid& pane,
                                const DesktopWindow& window)
{
    // inspect() is evaluated first and drives the loop, so work already queued there can run
    // before the pane receives its window.
    controller.members().attach(pane, inspect(window.id));
}

// The order matters: panels are built first, then both windows are attached, and only then is the
// layout applied, so that it has windows to place.
std::shared_ptr<WorkspaceSessionController> SessionDesktopTest::makeSideBySideSession(const QUuid& leftPane,
                                                                                   const DesktopWindow& first,
                                                                                   const QUuid& rightPane,
                                                                                   const DesktopWindow& second)
{
    const WorkspaceRect frame{100, 200, 1000, 600};
    auto controller = makeController(columns(frame, {leftPane, rightPane}));
    controller->buildPanels();
    controller->layout().frame = frame;
    attach(*controller, leftPane, first);
    attach(*controller, rightPane, second);
    // The layout that comes back, not the one asked for, becomes both the current and the applied
    // layout, so the two agree when the test starts.
    controller->layout() = run(controller->applyLayout(controller->layout(), std::nullopt));
    controller->appliedLayout() = controller->layout();
    // Clearing last keeps errors from this preparation out of sessionErrors(). The counts behind
    // frameWrites() are not reset, so a test that counts writes needs to take a starting value.
    capture.clear();
    return controller;
}

WorkspaceRect SessionDesktopTest::frameOf(const DesktopWindow& window)
{
    // The lookup is dereferenced without a check, so the window must still exist on the desktop.
    return sim().desktop().window(window.number)->bounds;
}

// Position and size are separate calls, so one write of each adds two. The total is cumulative
// over the desktop's life; compare it with an earlier reading.
int SessionDesktopTest::frameWrites()
{
    return sim().desktop().callCount(QStringLiteral("AXUIElementSetAttributeValue(AXPosition)"))
        + sim().desktop().callCount(QStringLiteral("AXUIElementSetAttributeValue(AXSize)"));
}

QStringList SessionDesktopTest::sessionErrors() const
{
    const QString session = QString::fromUtf8(lcWorkspaceSession().categoryName());
    QStringList lines;
    for (const LogRecord& record : capture.records()) {
        // Both level and category must match, so warnings and errors logged by window control
        // under another category are left out.
        if (record.level == LogLevel::error && record.category == session)
            lines.append(record.text);
    }
    return lines;
}

QString SessionDesktopTest::describe(const WorkspaceControlError& error)
{
    return L10n::localizedDescription(error);
}

QString SessionDesktopTest::refusedFrame(const DesktopWindow& window, const WorkspaceRect& asked,
                                         const WorkspaceRect& got)
{
    return describe(frameRefusalError(window.id, asked, got));
}

// Each further pane splits the whole tree built so far in half, so columns are equal only for two
// panes. With three in a 1000-point frame the shares are 250, 250 and 500, before any gaps. With
// no panes the root stays empty.
WorkspaceLayout SessionDesktopTest::columns(const WorkspaceRect& frame, const std::vector<QUuid>& panes)
{
    WorkspaceLayout layout;
    layout.frame = frame;
    for (const QUuid& pane : panes) {
        layout.root = layout.root ? WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::columns, 0.5, *layout.root,
                                                         WorkspaceNode::pane(pane))
                                  : WorkspaceNode::pane(pane);
        layout.minimumWindowSizes[pane] = WorkspaceLayoutMetrics::defaultMinimumWindowSize;
    }
    return layout;
}

} // namespace sorvan::test
