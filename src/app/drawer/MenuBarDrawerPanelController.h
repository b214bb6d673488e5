#pragma once

#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "foundation/Observable.h"
#include "foundation/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sorvan::platform {
class DisplaySettings;
class GlobalMouseMonitor;
class NotificationCenter;
class ScreenMapping;
class UserDefaults;
struct MouseEvent;
} // namespace sorvan::platform

namespace sorvan::views {
class WindowCompositing;
}

namespace sorvan {

class DrawerHostingContainer;
class DrawerSurfaceView;
class MenuBarDrawerPanel;

// What the drawer needs from the program. Services left null are absent: no global mouse
// reports, no Space or user-defaults notifications, no stored glass appearance, motion not
// reduced.
struct DrawerPanelServices {
    Executor mainExecutor;
    // Times the animations; must outlive the controller's tasks.
    Clock& clock;
    std::shared_ptr<const platform::ScreenMapping> screenMapping;
    std::shared_ptr<platform::GlobalMouseMonitor> globalMouseMonitor;
    // The shared workspace's centre (active-Space changes) and the default centre (user
    // defaults changes); they may be the same.
    std::shared_ptr<platform::NotificationCenter> workspaceNotifications;
    std::shared_ptr<platform::NotificationCenter> defaultNotifications;
    std::shared_ptr<platform::UserDefaults> userDefaults;
    std::shared_ptr<platform::DisplaySettings> displaySettings;
    // The system draws glass materials (see DrawerGlassView::systemHasGlass).
    bool systemHasGlass = false;
    // Whether the drawer's window may be translucent; null: windows are blended.
    std::shared_ptr<const views::WindowCompositing> compositing;
    // The pointer in screen coordinates; null: the Qt cursor through the screen mapping.
    std::function<WorkspacePoint()> pointerLocation;
    // Stops what the drawer's content has under way (a Scene's apply asked for from a card),
    // and says whether there was something; Escape then stops it and leaves the drawer open
    // to tell the stop. Null: nothing to stop.
    std::function<bool()> stopOperation;
};

// The drawer: a panel that slides in at the right edge of the screen holding the status item
// and hosts the overview content, with a preview pane that grows out of its edge. It closes
// on a mouse-down outside it (not on the status item, whose own toggle closes it), on a
// change of the active Space, on Escape (unless the Escape stops an operation of its content)
// and when the window system takes its window from the screen. Two motions, each one progress
// value moved linearly in 16 ms steps on the clock and eased where it becomes geometry: the drawer's (0.24 s to open, 0.2 s to close) and the
// preview's (0.55 s to show, 0.42 s to hide), both scaled by the distance left; with Reduce
// Motion each jumps to its end. Main actor only; owned by shared_ptr, and nothing it started
// runs after it is gone.
class MenuBarDrawerPanelController final : public std::enable_shared_from_this<MenuBarDrawerPanelController> {
public:
    static constexpr std::chrono::milliseconds frameInterval{16};

    static std::shared_ptr<MenuBarDrawerPanelController> create(DrawerPanelServices services);
    ~MenuBarDrawerPanelController();
    MenuBarDrawerPanelController(const MenuBarDrawerPanelController&) = delete;
    MenuBarDrawerPanelController& operator=(const MenuBarDrawerPanelController&) = delete;

    // Opens the drawer beside `anchorFrame` (the status item's button) on `visibleFrame` (its
    // screen's visible frame); while shown or opening, only lays it out again there.
    void show(int windowCount, const WorkspaceRect& anchorFrame, const WorkspaceRect& visibleFrame);
    void hide();

    // The drawer at the current progress; none before the first show.
    std::optional<WorkspaceRect> drawerFrame() const;
    // Where the drawer stands when open; none before the first show.
    std::optional<WorkspaceRect> openFrame() const;
    // Hosts `content` in the container in place of what it held; returns the hosted content.
    static QPointer<QWidget> installHostedView(std::unique_ptr<QWidget> content, DrawerHostingContainer& container);

    // Lays out panel and surface for the current progress values.
    void applyTransitionFrame();
    // Shows the content in the preview pane, over a fully open drawer only (otherwise the
    // content is dropped). While the pane is out, only the content changes.
    void showPreview(std::unique_ptr<QWidget> content);
    void hidePreview();

    double preferredHeight() const { return preferredHeight_; }
    void setPreferredHeight(double height) { preferredHeight_ = height; }
    std::function<void(bool visible)> onVisibilityChange;

    bool drawerShouldBeVisible() const { return drawerShouldBeVisible_; }
    bool previewShouldBeVisible() const { return previewShouldBeVisible_; }
    double drawerProgress() const { return drawerProgress_; }
    double previewProgress() const { return previewProgress_; }
    std::uint64_t transitionGeneration() const { return transitionGeneration_; }
    MenuBarDrawerPanel& panel() const { return *panel_; }
    DrawerSurfaceView& surface() const { return *surface_; }

    // Every event of either mouse monitor; `eventWindow` is the program's window the event
    // went to (none for other applications').
    void handleOutsideClick(const platform::MouseEvent& event, const QWidget* eventWindow);
    void activeSpaceDidChange();
    // The window system took the drawer's window from the screen (closed, unmapped or
    // minimised it): the drawer counts as put away, and the next show brings it back.
    void windowDidLeaveScreen();
    void windowDidResignKey();
    bool hasAttachedSheetOrChild() const;

private:
    enum class Motion { drawer, preview };
    class LocalMouseMonitor;

    explicit MenuBarDrawerPanelController(DrawerPanelServices services);
    void start();
    WorkspacePoint pointerLocation() const;
    void updateMouseTransparency();
    bool reducesMotion() const;
    void animateDrawer(double target, std::uint64_t generation);
    void animatePreview(double target);
    TaskHandle<> startLoop(Motion motion, double duration, double from, double target, std::uint64_t generation);
    static Task<void> animationLoop(std::weak_ptr<MenuBarDrawerPanelController> weak, Clock& clock, Motion motion,
                                    double duration, double from, double target, std::uint64_t generation);
    double& progress(Motion motion) { return motion == Motion::drawer ? drawerProgress_ : previewProgress_; }
    void finishMotion(Motion motion, double target, std::uint64_t generation);

    DrawerPanelServices services_;
    std::unique_ptr<MenuBarDrawerPanel> panel_;
    DrawerSurfaceView* surface_ = nullptr;  // owned by the panel
    std::optional<WorkspaceRect> lastAnchorFrame_;
    std::optional<WorkspaceRect> lastVisibleFrame_;
    int lastWindowCount_ = 0;
    double preferredHeight_ = 720;
    bool drawerShouldBeVisible_ = false;
    bool previewShouldBeVisible_ = false;
    std::uint64_t transitionGeneration_ = 0;
    double drawerProgress_ = 0;
    TaskHandle<> drawerAnimation_;
    double previewProgress_ = 0;
    TaskHandle<> previewAnimation_;
    ObservationToken globalMouseMonitor_;
    std::unique_ptr<LocalMouseMonitor> localMouseMonitor_;
    ObservationToken spaceObservation_;
    ObservationToken preferencesObservation_;
};

} // namespace sorvan
