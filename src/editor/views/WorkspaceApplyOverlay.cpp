#include "editor/views/WorkspaceApplyOverlay.h"

#include "editor/views/WorkspaceApplyPaneView.h"
#include "foundation/CancellationError.h"
#include "platform/GlobalKeyMonitor.h"
#include "platform/ScreenMapping.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "views/ProgramEscapeMonitor.h"
#include "views/WidgetGeometry.h"
#include "views/WindowCompositing.h"
#include "views/WindowLevel.h"

#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace sorvan {

namespace {

std::unique_ptr<QWidget> makePanel(const QRect& geometry, std::shared_ptr<WorkspaceApplyPaneModel> model,
                                   const views::WindowCompositing* compositing)
{
    // No stay-on-top hint: a window manager would keep the panes above every window that takes
    // keys; the window model puts them below those, with a window manager as without one.
    auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint
                                                        | Qt::WindowTransparentForInput
                                                        | Qt::WindowDoesNotAcceptFocus);
    // Where windows are not blended the pane is opaque: its tint darkens the window colour
    // rather than the window below.
    views::prepareSeeThroughWindow(*panel, compositing);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setFocusPolicy(Qt::NoFocus);
    // Progress the person looks through: below the drawer, whose busy card stops the apply,
    // and below every window that takes keys.
    views::setWindowRole(*panel, views::WindowRole{.level = views::WindowLevel::progress, .takesKeys = false});
    panel->setWindowTitle(model->title());
    auto* content = new QVBoxLayout(panel.get());
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(new WorkspaceApplyPaneView(std::move(model), panel.get()));
    panel->setGeometry(geometry);
    return panel;
}

// Holds the panels, so they stay on screen until it closes them, even when cancelled.
Task<void> closeAfterDelay(std::shared_ptr<Clock> clock, std::vector<std::unique_ptr<QWidget>> panels)
{
    try {
        co_await clock->sleep(WorkspaceApplyOverlay::pendingLinger);
    } catch (const CancellationError&) {
    }
    for (const std::unique_ptr<QWidget>& panel : panels)
        panel->close();
}

} // namespace

WorkspaceApplyOverlay::WorkspaceApplyOverlay(WorkspaceApplyOverlayServices services) : services_(std::move(services))
{
}

WorkspaceApplyOverlay::~WorkspaceApplyOverlay() = default;

std::optional<QRect> WorkspaceApplyOverlay::paneGeometry(const platform::ScreenMapping& mapping,
                                                         const WorkspaceRect& frame)
{
    // With y up, the top-left corner is (minX, maxY) and the bottom-right one (maxX, minY).
    const QPointF topLeft = mapping.toQt({frame.minX(), frame.maxY()});
    const QPointF bottomRight = mapping.toQt({frame.maxX(), frame.minY()});
    return views::widgetGeometry(QRectF(topLeft, bottomRight).normalized());
}

void WorkspaceApplyOverlay::present(const WorkspaceDefinition& definition, const std::map<QUuid, WorkspaceRect>& frames)
{
    services_.mainActor.requireCurrent("WorkspaceApplyOverlay::present");
    for (const WorkspaceMemberDefinition& member : definition.members) {
        const auto frame = frames.find(member.layoutLeafID);
        if (frame == frames.end())
            continue;
        const std::optional<QRect> geometry = paneGeometry(*services_.screenMapping, frame->second);
        if (!geometry)
            continue;
        auto model = std::make_shared<WorkspaceApplyPaneModel>(
            applicationDisplayName(*services_.workspace, member.applicationBundleIdentifier).title);
        std::unique_ptr<QWidget> panel = makePanel(*geometry, model, services_.compositing.get());
        QWidget& shown = *panel;
        // A pane replaced under the same leaf goes with its pair, so none is left on screen.
        panes_[member.layoutLeafID] = Pane{std::move(panel), std::move(model)};
        views::presentWindow(shown);
        // Drawn at once, so the first state shows even when the apply moves on before the next paint.
        shown.repaint();
    }
}

void WorkspaceApplyOverlay::setState(WorkspaceApplyPaneState state, const QUuid& tileID)
{
    services_.mainActor.requireCurrent("WorkspaceApplyOverlay::setState");
    const auto pane = panes_.find(tileID);
    if (pane == panes_.end())
        return;
    pane->second.model->state.set(state);
    if (state == WorkspaceApplyPaneState::unconfirmed)
        pane->second.panel->close();
}

void WorkspaceApplyOverlay::setCancelAction(std::function<void()> cancel)
{
    services_.mainActor.requireCurrent("WorkspaceApplyOverlay::setCancelAction");
    if (!cancel)
        return;
    localEscape_ = std::make_unique<views::ProgramEscapeMonitor>(cancel, services_.reportedGlobally);
    if (!services_.keyMonitor)
        return;
    escape_ = services_.keyMonitor->addKeyDownMonitor([cancel = std::move(cancel)](const platform::KeyEvent& event) {
        if (event.keyCode == platform::KeyEvent::escape)
            cancel();
    });
}

void WorkspaceApplyOverlay::dismissAll()
{
    services_.mainActor.requireCurrent("WorkspaceApplyOverlay::dismissAll");
    escape_.reset();
    localEscape_.reset();
    std::vector<std::unique_ptr<QWidget>> lingering;
    for (auto& [leaf, pane] : panes_) {
        if (pane.model->state.value() == WorkspaceApplyPaneState::pending)
            lingering.push_back(std::move(pane.panel));
        else
            pane.panel->close();
    }
    panes_.clear();
    if (!lingering.empty())
        delayedClose_ = spawn(services_.mainActor.executor(), closeAfterDelay(services_.clock, std::move(lingering)));
}

} // namespace sorvan
