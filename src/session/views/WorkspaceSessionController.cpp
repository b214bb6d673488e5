/*
 * Builds a session's windows and wires their events to the session's operations. The first show()
 * creates the main panel with its surface and the backdrop, then installs the monitors whose tick
 * polls drags, focus and member windows. Button clicks, surface gestures and monitor events arrive
 * through callbacks that hold the controller weakly and end in one of its methods. Many of those
 * methods just forward to flow functions that take the controller, or its members, as an argument
 * and work on the shared state: layout, panels, drags and the running operation.
 */
#include "session/views/WorkspaceSessionController.h"

#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "platform/Accessibility.h"
#include "platform/ScreenList.h"
#include "platform/ScreenMapping.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceDragSnapshotCapture.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspaceBackingView.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionApplicationsFlow.h"
#include "session/views/WorkspaceSessionMenus.h"
#include "session/views/WorkspaceSessionPassThrough.h"
#include "session/views/WorkspaceSessionSnapshotDragFlow.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSessionTickFlow.h"
#include "session/views/WorkspaceSurface.h"

#include <QAbstractButton>


namespace sorvan {

namespace {

// The drag traces need one; a session made without it shares none with other surfaces.
WorkspaceSessionServices withRunLoopMode(WorkspaceSessionServices services)
{
    // Filled in here because onButtonHeld and cancelCurrentOperation() call the mode without a
    // null check.
    if (!services.runLoopMode)
        services.runLoopMode = std::make_shared<WorkspaceRunLoopMode>(services.main);
    return services;
}

// The frontmost application is read at most this often; the tick runs every 80 ms.
constexpr double focusReadSpacing = 0.25;
// How often, in seconds of uptime, the tick looks whether the member windows still exist.
constexpr double memberCheckSpacing = 1.0;

// Made when the services can record the screen; none refuses whole-Scene drags of windows.
std::shared_ptr<WorkspaceDragSnapshotCapture> snapshotCaptureFor(const WorkspaceSessionServices& services)
{
    if (!services.screenCapture || !services.windowList)
        return nullptr;
    return WorkspaceDragSnapshotCapture::create(services.actors, services.screenCapture, services.windowList,
                                                services.clock, services.bundleIdentifier);
}

using WorkspaceSessionTasks::whileAlive;

} // namespace

std::shared_ptr<WorkspaceSessionController> WorkspaceSessionController::create(
    const QUuid& workspaceID, std::shared_ptr<WorkspaceWindowAccess> windowAccess, WorkspaceSessionServices services,
    const QString& name, const WorkspaceLayout& layout)
{
    // A shared_ptr has to own the controller before show() runs: buildPanels() and
    // installMonitors() take weak_from_this(), which would be empty for an object without such an
    // owner, and the callbacks made from it could never reach the controller.
    std::shared_ptr<WorkspaceSessionController> controller(
        new WorkspaceSessionController(workspaceID, std::move(windowAccess), std::move(services), name, layout));
    logNotice(lcWorkspaceSession(),
              "drag-timing ready version=7; snapshot handoff preserves native window order and activation; no "
              "backdrop raise after removing screenshots");
    return controller;
}

// The services parameter is moved from while services_ is initialised, so the later initialisers
// read services_ instead. Members are initialised in the order the class declares them, whatever
// the order here, so services_ must stay declared ahead of operation_, drags_ and
// panePresentations_.
WorkspaceSessionController::WorkspaceSessionController(const QUuid& workspaceID,
                                                       std::shared_ptr<WorkspaceWindowAccess> windowAccess,
                                                       WorkspaceSessionServices services, const QString& name,
                                                       const WorkspaceLayout& layout)
    : workspaceID_(workspaceID)
    , windowAccess_(std::move(windowAccess))
    , services_(withRunLoopMode(std::move(services)))
    , workspaceName_(name)
    , layout_(layout)
    , operation_(services_.main, services_.clock)
    , drags_(snapshotCaptureFor(services_))
    , focusReads_(focusReadSpacing, WorkspaceSessionPacedRead::Due::after)
    , memberChecks_(memberCheckSpacing, WorkspaceSessionPacedRead::Due::from)
    , panePresentations_(services_.applicationIcons)
{
}

// The tasks hold the controller, so none runs now; the tick stops with its monitors.
WorkspaceSessionController::~WorkspaceSessionController() = default;

// Serves the first opening and later ones alike: the panels are built once, while a panel that
// already exists is brought back from its minimised state and keeps its place.
void WorkspaceSessionController::show()
{
    operation_.shown();
    if (!panels_.panel())
        buildPanels();
    if (panels_.panel()->isMiniaturized())
        panels_.panel()->deminiaturize();
    // Members minimised together with the Scene are asked for again here, since showing the panel
    // does not by itself bring back other applications' windows.
    if (!members_.minimizedByGroup().empty())
        requestGroupRestore();
    // Comes after buildPanels(), so that the first tick finds the panels in place.
    installMonitors();
    updateSurface();
    bringToFront();
    // Opened by the person, it is what they work in next: the keys go with it.
    if (panels_.panel() && panels_.panel()->isVisible() && !panels_.panel()->isMiniaturized())
        panels_.panel()->makeKey();
}

// Creates the panel, its surface and the backdrop, and hands them to panels_ once their callbacks
// are set. It moves the layout's frame to the screen's centre first, because both windows and
// appliedLayout_ take their frame from it.
void WorkspaceSessionController::buildPanels()
{
    const std::vector<platform::Screen> screens = services_.screens->screens();
    const WorkspaceRect around = screens.empty() ? layout_.frame : screens.front().visibleFrame;
    // Centres the frame on the first listed screen without changing its size: with a visible area
    // from x 0 to 1440 and a frame 1000 wide, the origin becomes 720 - 500 = 220. With no screen
    // the frame is centred on itself and so stays put.
    layout_.frame.origin = {around.midX() - layout_.frame.width() * 0.5, around.midY() - layout_.frame.height() * 0.5};

    auto panel =
        std::make_unique<WorkspacePanel>(services_.screenMapping, WorkspacePanel::Style::titled, services_.ownPanels);
    panel->setWindowTitle(workspaceName_);
    auto* surface = new WorkspaceSurface(services_.clock, services_.defaultNotifications);
    surface->setWorkspaceTitle(workspaceName_);
    panel->setContentView(surface);
    // Set before onResize is assigned below, so this first placement does not come back through
    // adoptPanelResize() as if the person had resized the panel.
    panel->setFrame(layout_.frame);

    // A button the panel does not offer comes back null and is left out.
    for (QAbstractButton* button : {panel->closeButton(), panel->miniaturizeButton(), panel->zoomButton()}) {
        if (button)
            surface->systemButtons.push_back(button);
    }

    // Weak, because the controller owns the panel through panels_: a strong reference in the
    // panel's callbacks would form a cycle, and neither would ever be destroyed.
    const std::weak_ptr<WorkspaceSessionController> weak = weak_from_this();
    panel->onCancel = [weak] {
        const std::shared_ptr<WorkspaceSessionController> self = weak.lock();
        if (!self)
            return false;
        // Read before the cancel, which clears this very state; asked afterwards, a launch just
        // stopped would look like nothing had been under way. The cancel itself runs in either
        // case, and the result tells the panel whether there was something to end.
        const bool underWay = self->drags_.any() || self->drags_.candidate().has_value() || self->operation_.launching();
        self->cancelCurrentOperation();
        return underWay;
    };
    panel->onCloseRequest = whileAlive(weak, [](WorkspaceSessionController& self) { self.confirmClose(); });
    if (QAbstractButton* close = panel->closeButton()) {
        // The panel is the connection's context object, so Qt drops the connection when the panel
        // is destroyed. Moving the unique_ptr into panels_ later leaves the panel's address, and
        // so the connection, unchanged.
        QObject::connect(close, &QAbstractButton::clicked, panel.get(),
                         whileAlive(weak, [](WorkspaceSessionController& self) { self.confirmClose(); }));
    }
    if (QAbstractButton* minimize = panel->miniaturizeButton()) {
        QObject::connect(minimize, &QAbstractButton::clicked, panel.get(),
                         whileAlive(weak, [](WorkspaceSessionController& self) { self.minimizeWorkspace(); }));
    }
    if (QAbstractButton* zoom = panel->zoomButton()) {
        QObject::connect(zoom, &QAbstractButton::clicked, panel.get(),
                         whileAlive(weak, [](WorkspaceSessionController& self) { self.toggleZoom(); }));
    }
    panel->onDeminiaturize = whileAlive(weak, [](WorkspaceSessionController& self) { self.requestGroupRestore(); });
    panel->onResize = whileAlive(weak, [](WorkspaceSessionController& self) { self.adoptPanelResize(); });
    // No pane is named here, unlike onAddToPane below, which passes on the one the request came
    // from.
    surface->onAdd = whileAlive(weak, [](WorkspaceSessionController& self) { self.openApplicationPicker(std::nullopt); });
    surface->onAddToPane =
        whileAlive(weak, [](WorkspaceSessionController& self, const QUuid& pane) { self.openApplicationPicker(pane); });
    surface->onMenu =
        whileAlive(weak, [](WorkspaceSessionController& self, const QUuid& pane) { self.makePaneMenu(pane); });
    surface->onWorkspaceMenu = whileAlive(weak, [](WorkspaceSessionController& self) { self.makeWorkspaceMenu(); });
    surface->onDrag = whileAlive(weak, [](WorkspaceSessionController& self, const WorkspaceDrag& drag,
                                          WorkspaceDragPhase phase, const WorkspacePoint& point, double timestamp) {
        self.handleDrag(drag, phase, point, timestamp);
    });
    // Captures the mode itself and not the controller, so a button release still ends the tracking
    // when the controller has gone.
    surface->onButtonHeld = [mode = services_.runLoopMode](bool held) { mode->setTracking(held); };
    // The local panel pointer is empty after this move, so whatever needs it has to be wired
    // above.
    panels_.setPanel(std::move(panel), surface);

    auto backdrop = std::make_unique<WorkspacePanel>(services_.screenMapping, WorkspacePanel::Style::borderless,
                                                     services_.ownPanels);
    backdrop->setWindowTitle(
        L10n::localizedString(QStringLiteral("Sorvan · 场景背景"), {}, Localization::shared().resolved()));
    auto* backing = new WorkspaceBackingView;
    backing->onActivate = whileAlive(weak, [](WorkspaceSessionController& self) { self.bringToFront(); });
    backdrop->setContentView(backing);
    backdrop->setFrame(layout_.frame);
    // One level below the applications' windows: ordered front at their level, it would cover a
    // member window that a raise leaves alone (the focused window of the frontmost application),
    // and that window would show the backdrop's fill instead of itself.
    backdrop->setLevel(-1);
    panels_.setBackdrop(std::move(backdrop), backing);

    // Taken after the frame was centred, so both layouts start with the same origin.
    appliedLayout_ = layout_;
}

// The tick, the screen observer, both mouse monitors, the activation observer and the key
// monitor; once.
void WorkspaceSessionController::installMonitors()
{
    // The monitors' callbacks hold the controller weakly too, so that a running tick does not keep
    // a discarded session alive.
    const std::weak_ptr<WorkspaceSessionController> weak = weak_from_this();
    monitors_.install(
        services_,
        // The 80 ms tick: the drag-in's sampling, the focus level, then the member windows.
        {.tick = whileAlive(weak,
                            [](WorkspaceSessionController& self) {
                                // A step may end the session's last outside reference; the tick
                                // finishes on its own.
                                const auto keep = self.shared_from_this();
                                self.trackExternalDrag();
                                self.dropGrantedPermissionHint();
                                WorkspaceSessionTickFlow::followHeldMembers(self);
                                // Comes round with each tick, but focusReads_ spaces the reads
                                // behind it: at 0.25 s and ticks of 80 ms, the third tick after a
                                // read (240 ms) is too early and the fourth (320 ms) is due.
                                self.updateFocusLevel();
                                self.watchMembers();
                            }),
         .screensChanged = whileAlive(
             weak,
             [](WorkspaceSessionController& self) { WorkspaceSessionSnapshotDragFlow::cancelSnapshotDrag(self); }),
         .mouse = whileAlive(weak, [](WorkspaceSessionController& self) { self.updateMousePassThrough(); }),
         .activated = whileAlive(weak, [](WorkspaceSessionController& self) {
             // Forgets the last read, so that the change of application is taken up at once and
             // does not wait out the spacing.
             self.focusReads_.setLastRead(std::nullopt);
             self.updateFocusLevel();
         }),
         // A window dragged in by its title bar belongs to the application that has the keys:
         // Escape there ends the drag-in, as the preview's hint says. Elsewhere it is that
         // application's own.
         .escape = whileAlive(weak, [](WorkspaceSessionController& self) {
             // Without a window being dragged in, the key is ignored here and a running launch
             // goes on.
             if (!self.drags_.candidate())
                 return;
             logInfo(lcWorkspaceSession(), "drag-in: ended by Escape");
             // The same cancel as the panel's onCancel; it also puts back a divider or Scene drag
             // and stops a launch.
             self.cancelCurrentOperation();
         })});
}

// An empty pane means that the request named none, as from the surface's general add button.
void WorkspaceSessionController::openApplicationPicker(std::optional<QUuid> pane, std::optional<QUuid> beside)
{
    WorkspaceSessionApplicationsFlow::openApplicationPicker(*this, pane, beside);
}

void WorkspaceSessionController::launchApplication(const WorkspaceApplicationChoice& choice, std::optional<QUuid> pane,
                                                   std::optional<QUuid> beside)
{
    WorkspaceSessionApplicationsFlow::launchApplication(*this, choice, pane, beside);
}

void WorkspaceSessionController::makePaneMenu(const QUuid& pane)
{
    WorkspaceSessionMenus::makePaneMenu(*this, pane);
}

void WorkspaceSessionController::makeWorkspaceMenu()
{
    WorkspaceSessionMenus::makeWorkspaceMenu(*this);
}

void WorkspaceSessionController::trackExternalDrag()
{
    WorkspaceSessionTickFlow::trackExternalDrag(*this);
}

void WorkspaceSessionController::updateFocusLevel()
{
    WorkspaceSessionTickFlow::updateFocusLevel(*this);
}

void WorkspaceSessionController::watchMembers()
{
    WorkspaceSessionTickFlow::watchMembers(*this);
}

// Runs on each tick and clears the status line once the permission has been granted. Without an
// accessibility service the hint stays, since nothing can confirm the grant.
void WorkspaceSessionController::dropGrantedPermissionHint()
{
    // Asked of the system only while the hint shows.
    if (panels_.showsPermissionHint() && services_.accessibility && services_.accessibility->isProcessTrusted())
        setStatus(QString(), false);
}

// Called on mouse events from the monitors, apart from the tick.
void WorkspaceSessionController::updateMousePassThrough()
{
    WorkspaceSessionPassThrough::updateMousePassThrough(*this);
}

// Needs just the members, not the whole controller, which lets it stay const.
bool WorkspaceSessionController::attachedWindowArea(const WorkspaceTile& tile, const WorkspacePoint& point) const
{
    return WorkspaceSessionPassThrough::attachedWindowArea(members_, tile, point);
}

// The name is kept even before the first show(), when there is no panel yet; buildPanels() then
// reads it for both titles. The backdrop's title does not depend on it.
void WorkspaceSessionController::updateName(const QString& name)
{
    workspaceName_ = name;
    if (panels_.surface())
        panels_.surface()->setWorkspaceTitle(name);
    if (panels_.panel())
        panels_.panel()->setWindowTitle(name);
}

} // namespace sorvan
