/*
 * Provides fakes for the mouse, icons and screens, and a fixture that builds a session around them
 * without any window control. Controllers get their collaborators from services(), which shares
 * the fixture's fakes, so a test can feed events in through them and read their counters
 * afterwards. Time passes only as the virtual loop is run.
 */
#include "SessionTestSupport.h"

#include "model/WorkspaceNode.h"

namespace sorvan::test {

ObservationToken FakeMouseMonitor::addMonitor(std::function<void(const platform::MouseEvent&)> handler)
{
    ++installs;
    const int id = next_++;
    handlers.emplace(id, std::move(handler));
    // The token removes exactly this handler by its number, and numbers are not reused. It holds a
    // plain pointer to the monitor, which must therefore outlive the token's use.
    return ObservationToken([this, id] { handlers.erase(id); });
}

void FakeMouseMonitor::report(const platform::MouseEvent& event)
{
    // A handler may add or remove monitors while it runs, which would disturb iteration over the
    // live map. With the copy, a handler removed midway still receives this event, and one added
    // midway waits for the next.
    const auto copy = handlers;
    for (const auto& [id, handler] : copy)
        handler(event);
}

std::optional<platform::ScreenCaptureImage> FakeIcons::icon(const QString& bundleIdentifier, int side) const
{
    // Counting comes before the checks, so failed lookups are included; the counter is mutable
    // because this method is const.
    ++lookups;
    const auto found = colours.find(bundleIdentifier);
    if (found == colours.end() || side <= 0)
        return std::nullopt;
    // Widening each side before multiplying keeps the product from overflowing int.
    const auto count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    return platform::ScreenCaptureImage(side, side, std::vector<std::uint32_t>(count, found->second.rgba()));
}

// The notification centre is built on the loop's executor, so `loop` must stay declared before
// `center`. In bottom-left coordinates the menu bar takes its 25 points off the top: the visible
// height is 1080 - 25 = 1055 and the origin stays at 0.
SessionTest::SessionTest() : center(std::make_shared<platform::NotificationCenter>(loop.executor()))
{
    platform::Screen screen;
    screen.frame = {0, 0, 1920, 1080};
    screen.visibleFrame = {0, 0, 1920, 1055};
    screens->list = {screen};
}

SessionTest::~SessionTest() = default;

// Default and workspace notifications share one centre, so a post on it reaches observers of both.
// The pointer is read on each call, so tests can move it after the session is made.
WorkspaceSessionServices SessionTest::services()
{
    return WorkspaceSessionServices{
        .main = MainExecutor(loop.executor()),
        .actors = loop.executor(),
        .clock = clock,
        .screens = screens,
        .screenMapping = std::make_shared<platform::IdentityScreenMapping>(),
        .globalMouseMonitor = mouse,
        .applicationIcons = icons,
        .defaultNotifications = center,
        .workspaceNotifications = center,
        .pointerLocation = [this] { return pointer; },
        .batchMove = [this](std::vector<WorkspaceWindowMove>, QString, std::int64_t) -> Task<WorkspaceMoveObservation> {
            // Counts batches, not windows: a batch moving three windows adds one. The moves
            // themselves are ignored and an empty observation is returned.
            ++batchMoves;
            co_return WorkspaceMoveObservation{};
        },
        .runLoopMode = nullptr,
        .workspace = nullptr,
        .accessibility = nullptr,
        .makePicker = nullptr,
        .ownPanels = nullptr,
        .screenCapture = nullptr,
        .windowList = nullptr,
    };
}

std::shared_ptr<WorkspaceSessionController> SessionTest::makeController(const WorkspaceLayout& layout)
{
    // The window access is null, so tests using this controller must stay on paths that do not
    // need it.
    return WorkspaceSessionController::create(QUuid::createUuid(), nullptr, services(), QStringLiteral("Scene"),
                                              layout);
}

WorkspaceLayout SessionTest::demoLayout()
{
    WorkspaceLayout layout;
    layout.frame = {100, 100, 1080, 700};
    return layout;
}

WorkspaceLayout SessionTest::twoPanes(const QUuid& left, const QUuid& right)
{
    WorkspaceLayout layout;
    layout.frame = {100, 200, 1000, 600};
    layout.root = WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::columns, 0.5, WorkspaceNode::pane(left),
                                       WorkspaceNode::pane(right));
    return layout;
}

// The pid is derived from the window number, so windows with different numbers belong to different
// processes: number 7 gives pid 107. All four state fields are known to be false rather than
// unknown, including orderedInState, and the bounds are left empty; a test that depends on any of
// these must set it itself.
WorkspaceWindow SessionTest::window(const QString& bundle, const QString& application, const QString& title,
                                    std::int32_t windowID)
{
    const auto known = WindowBooleanState::value(false);
    return WorkspaceWindow{.id = {.application = {bundle, application}, .pid = 100 + windowID, .windowID = windowID, .processLaunchDate = std::nullopt},
                           .title = title,
                           .bounds = {},
                           .minimized = false,
                           .supportsClose = true,
                           .canMove = true,
                           .isStandard = true,
                           .unavailableReason = std::nullopt,
                           .windowMatch = {},
                           .minimizedState = known,
                           .hiddenState = known,
                           .exactWindowID = std::nullopt,
                           .identityDiagnostics = {},
                           .userWindowState = known,
                           .orderedInState = known};
}

} // namespace sorvan::test
