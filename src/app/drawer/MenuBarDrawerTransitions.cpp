// The two motions of the drawer: the drawer sliding in and out, and the preview pane growing
// out of its edge. Members of MenuBarDrawerPanelController.
#include "app/drawer/DrawerGeometry.h"
#include "app/drawer/DrawerHostingContainer.h"
#include "app/drawer/DrawerSurfaceView.h"
#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/drawer/MenuBarDrawerPanelController.h"
#include "foundation/Log.h"
#include "platform/DisplaySettings.h"
#include "views/WindowCompositing.h"
#include "views/WindowLevel.h"

#include <algorithm>

namespace sorvan {

namespace {

// Anything shorter is not worth a frame: it jumps.
constexpr double shortestDuration = 0.001;

} // namespace

void MenuBarDrawerPanelController::applyTransitionFrame()
{
    const auto drawer = drawerFrame();
    // A screen frame that is not finite has no place to show the drawer in.
    if (!drawer || !drawer->isFinite())
        return;
    // The window and every control in it stand where the open drawer does from the first
    // frame on; only the drawing slides in. A window that moved as it slid would be mapped at
    // one place and come to rest at another, and a click aimed at where the drawer rests would
    // land on whatever passed there first.
    const WorkspaceRect open = sorvan::drawerFrame(*lastVisibleFrame_, preferredHeight_, 1);
    const DrawerTransitionLayout layout =
        drawerTransitionLayout(open, *lastVisibleFrame_, previewProgress_, previewShouldBeVisible_);
    surface_->applyLayout(layout);
    // Where the window cannot be translucent, only the drawer and the preview pane are on
    // screen; the shape follows the window's move without a gap under the pointer.
    const QPainterPath shape = surface_->drawnShape();
    views::shapeOpaqueWindow(*panel_, shape, views::ShapeChange::beforeMove);
    panel_->setFrame(layout.panelFrame, open);
    views::shapeOpaqueWindow(*panel_, shape);
    surface_->setSlideOffset(drawer->minX() - open.minX());
    updateMouseTransparency();
}

bool MenuBarDrawerPanelController::reducesMotion() const
{
    return services_.displaySettings && services_.displaySettings->preferences().reduceMotion;
}

void MenuBarDrawerPanelController::animateDrawer(double target, std::uint64_t generation)
{
    drawerAnimation_.cancel();
    const double from = drawerProgress_;
    const double duration = drawerAnimationDuration(from, target);
    if (reducesMotion() || duration < shortestDuration) {
        drawerProgress_ = target;
        applyTransitionFrame();
        finishMotion(Motion::drawer, target, generation);
        return;
    }
    drawerAnimation_ = startLoop(Motion::drawer, duration, from, target, generation);
}

void MenuBarDrawerPanelController::animatePreview(double target)
{
    previewAnimation_.cancel();
    const double from = previewProgress_;
    const double duration = previewAnimationDuration(from, target);
    if (reducesMotion() || duration < shortestDuration) {
        previewProgress_ = target;
        applyTransitionFrame();
        return;
    }
    applyTransitionFrame();
    previewAnimation_ = startLoop(Motion::preview, duration, from, target, 0);
}

TaskHandle<> MenuBarDrawerPanelController::startLoop(Motion motion, double duration, double from, double target,
                                                     std::uint64_t generation)
{
    return spawn(services_.mainExecutor,
                 animationLoop(weak_from_this(), services_.clock, motion, duration, from, target, generation));
}

Task<void> MenuBarDrawerPanelController::animationLoop(std::weak_ptr<MenuBarDrawerPanelController> weak, Clock& clock,
                                                       Motion motion, double duration, double from, double target,
                                                       std::uint64_t generation)
{
    const double start = clock.uptime();
    for (;;) {
        const bool cancelled = co_await isCancelled();
        if (cancelled)
            co_return;
        {
            const auto self = weak.lock();
            if (!self)
                co_return;
            const double t = std::min((clock.uptime() - start) / duration, 1.0);
            self->progress(motion) = from + (target - from) * t;
            self->applyTransitionFrame();
            if (t >= 1) {
                self->finishMotion(motion, target, generation);
                co_return;
            }
        }
        // Without the controller: a sleeping animation does not keep it alive. A cancelled
        // sleep ends the task with CancellationError, without finishing.
        co_await clock.sleep(frameInterval);
    }
}

void MenuBarDrawerPanelController::finishMotion(Motion motion, double target, std::uint64_t generation)
{
    if (motion == Motion::preview) {
        logDebug(lcDrawerPanel(), "Preview morph completed visible=%1", target == 1);
        return;
    }
    // An outdated animation leaves the panel to the latest show or hide.
    if (generation != transitionGeneration_)
        return;
    drawerProgress_ = target;
    applyTransitionFrame();
    if (target == 1)
        logDebug(lcDrawerPanel(), "Drawer opened frame=(%1, %2)", QString::number(panel_->frame().minX()),
                 QString::number(panel_->frame().minY()));
    if (target == 0 && !drawerShouldBeVisible_) {
        panel_->hide();
        // Put away by a click on the desktop (its status item, or beside the drawer), which
        // gave the desktop the keyboard: it stays with a window of Sorvan's still in sight.
        views::handKeysBackFromDesktop();
        // Drawn live again, so that the next opening slides a fresh picture of the drawer in.
        surface_->setSlideOffset(0);
    }
}

void MenuBarDrawerPanelController::showPreview(std::unique_ptr<QWidget> content)
{
    // Only over a fully open drawer.
    if (!drawerShouldBeVisible_ || !panel_->isVisible() || drawerProgress_ != 1)
        return;
    surface_->previewHost = installHostedView(std::move(content), *surface_->previewContent());
    if (previewShouldBeVisible_)
        return;
    previewShouldBeVisible_ = true;
    animatePreview(1);
}

void MenuBarDrawerPanelController::hidePreview()
{
    if (!previewShouldBeVisible_)
        return;
    previewShouldBeVisible_ = false;
    animatePreview(0);
}

} // namespace sorvan
