#pragma once

#include "foundation/Clock.h"
#include "foundation/TaskHandle.h"
#include "platform/CallbackRegistry.h"
#include "platform/GlobalKeyMonitor.h"
#include "platform/GlobalMouseMonitor.h"
#include "platform/MouseState.h"
#include "platform/OwnPanelWindows.h"
#include "platform/ScreenMapping.h"
#include "platform/StatusBar.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopPicture.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QKeyEvent;

namespace sorvan::sim {

class SimStatusItem;

// A window onto the simulated desktop: it draws the picture of the desktop (see
// SimDesktopPicture) and lets a person use it: a click on a Space tab switches to that Space,
// a press on a window brings it forward and makes its application the frontmost one,
// dragging a title bar moves the window, a click on a Dock entry brings the minimised window
// back as its application would, and a resizable panel's right and bottom edges resize it.
// It shows one display at a time at a size a person can read, the primary one first; the
// switcher above it shows another, or all of them scaled down together. It redraws when the
// desktop announces a change, at most once a frame, timed on its clock. It is also the menu
// bar of the simulated desktop (its strip holds the one status item), maps screen
// coordinates onto its drawing, and reports the mouse-downs and moves over the desktop as
// global mouse events, and the keys pressed on it as global key events. Sorvan's own panels
// can be windows of the desktop through it: each gets a window of Sorvan's process, is drawn
// in its place in the stacking at the desktop's scale, lives on the Space it was ordered in
// on (or on every Space when it can join all of them), and gets the pointer events over it
// (unless it ignores them) from the press to the release, and the keys while it has the
// focus: a press on it gives it the focus, a press on another window or on the desktop takes
// the focus away; the panel hears where its keys are as focus events (see announceKeyFocus).
// Its mouse state is the system's: the buttons held over the desktop (a
// title-bar drag holds the left one) and the cursor's position on it.
// Main actor only: `mainExecutor` runs on the viewer's thread. The clock must outlive it.
class SimDesktopViewer final : public QWidget,
                               public platform::StatusBar,
                               public platform::ScreenMapping,
                               public platform::GlobalMouseMonitor,
                               public platform::GlobalKeyMonitor,
                               public platform::MouseState,
                               public platform::OwnPanelWindows {
public:
    static constexpr std::chrono::milliseconds frameInterval{16};

    SimDesktopViewer(std::shared_ptr<SimDesktop> desktop, Executor mainExecutor, Clock& clock,
                     QWidget* parent = nullptr);
    ~SimDesktopViewer() override;

    const SimDesktopPicture& picture() const { return picture_; }
    // The display shown alone; none: all of them. As a click on its switcher tab chooses.
    void showDisplay(std::optional<std::uint32_t> display);
    std::optional<std::uint32_t> shownDisplay() const;
    // Told after the switcher (or showDisplay) chose another display; null: nobody.
    std::function<void()> onShownDisplayChanged;
    // Asked to bring a part of the drawing (in its coordinates) into view where only part of
    // the viewer shows: the status item's slot as the item appears, a resizable panel as it is
    // ordered in, the Dock entry of a window minimised and a window back from the Dock. Null:
    // nobody.
    std::function<void(const QRect&)> onRevealRequested;
    // The size that draws the display shown alone at one pixel a point; empty while all of
    // them are shown.
    QSize naturalSize() const;
    // Words the viewer's own texts (its title, its display switcher) in the simulated system's
    // language; English until set.
    void setPreferredLanguages(const QStringList& preferredLanguages);
    const SimDesktopTexts& texts() const { return texts_; }
    // How often the desktop was read for a new picture: once at the start, then at most
    // once a frame.
    int pictureCount() const { return pictureCount_; }

    // The one slot of the menu-bar strip: null while an earlier item still lives.
    std::shared_ptr<platform::StatusItem> addItem() override;
    // Global Qt positions of the drawing.
    QPointF toQt(WorkspacePoint point) const override;
    WorkspacePoint fromQt(QPointF position) const override;
    // As much of the frame as the viewer's window shows at once on its screen together with
    // what lies above the frame (the switcher, the menu bar) and right of it (the margin).
    WorkspaceRect inSightAtOnce(const WorkspaceRect& visibleFrame) const override;
    // Mouse-downs and moves over the desktop; not those on the status item, which are the
    // program's own.
    ObservationToken addMonitor(std::function<void(const platform::MouseEvent&)> handler) override;
    // Keys pressed while the desktop has the keyboard and none of Sorvan's panels has the
    // focus: the other applications' windows have it there. Only Escape is reported; the
    // simulated applications take no other key.
    ObservationToken addKeyDownMonitor(std::function<void(const platform::KeyEvent&)> handler) override;

    // The buttons held since a press on the desktop (or on a panel drawn in it).
    std::uint32_t pressedMouseButtons() const override { return pressedButtons_; }
    // The cursor in screen coordinates, through the mapping.
    WorkspacePoint mouseLocation() const override;

    // Sorvan's own process on the desktop, which owns the panels' windows.
    void setOwnProcessIdentifier(std::int32_t pid) { ownPID_ = pid; }

    // The widget is never shown on screen: the viewer draws it (see OwnPanelWindows).
    std::uint32_t addPanel(QWidget& panel, int level, std::function<void()> restored) override;
    void removePanel(std::uint32_t number) override;
    void setFrame(std::uint32_t number, const WorkspaceRect& frame) override;
    void setLevel(std::uint32_t number, int level) override;
    void orderFront(std::uint32_t number) override;
    void orderOut(std::uint32_t number) override;
    void makeKey(std::uint32_t number) override;
    void orderBehind(std::uint32_t number, const std::vector<std::uint32_t>& windows) override;
    void setMinimized(std::uint32_t number, bool minimized) override;
    void setResizable(std::uint32_t number, bool resizable) override;
    void setIgnoresMouseEvents(std::uint32_t number, bool ignores) override;
    void setCollectionBehavior(std::uint32_t number, std::uint64_t behavior) override;
    // The panel that has the keyboard focus; none while another application's window has it.
    std::optional<std::uint32_t> keyPanel() const { return keyPanel_; }

    // The status item's slot in screen coordinates; none without displays.
    std::optional<WorkspaceRect> statusItemFrame() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag {
        std::uint32_t window = 0;
        WorkspaceRect startBounds;
        QPointF startPosition;
    };

    static Task<void> nextFrame(QPointer<SimDesktopViewer> viewer, Clock& clock);
    void scheduleFrame();
    void refresh();
    void makePicture();
    // Brings the status item, with the end of the menu bar beside it and the top of the view above
    // it, into view where only part of the viewer shows.
    void revealStatusItem();
    // Asks for the view to show the Dock's entries of the windows minimised since the last
    // picture, then the windows that came back from it (minimised in `dockedBefore`).
    void revealDockMoves(const std::set<std::uint32_t>& dockedBefore);
    // A panel the desktop brought back from the Dock hears it as from the window system.
    void followPanelsOutOfTheDock();
    std::shared_ptr<SimStatusItem> activeStatusItem() const;
    bool overStatusItem(QPointF position) const;
    void report(platform::MouseEventType type, QPointF position);

    struct OwnPanel {
        QPointer<QWidget> widget;
        bool ignoresMouse = false;
        bool resizable = false;
        // As the owner last set it; the Dock may have brought the window back since.
        bool minimized = false;
        std::function<void()> restored;
        // While above the normal level: the normal window it stood in front of when last
        // ordered front, where it goes back when lowered.
        std::optional<std::uint32_t> lowerNeighbour;
        // Shown on every Space; otherwise on the one it was ordered in on.
        bool joinsAllSpaces = false;
    };
    // A resizable panel's edge dragged: its size in points when the press came.
    struct PanelResize {
        std::uint32_t number = 0;
        QSize startSize;
        QPointF startPosition;
        bool width = false;   // the right edge moves
        bool height = false;  // the bottom edge moves
    };
    // The right and bottom edges of a resizable panel under the position: what a press there
    // resizes, none elsewhere.
    std::optional<PanelResize> resizeEdgeAt(const SimWindowPicture& window, QPointF position) const;
    void resizePanel(QPointF position);
    // The frontmost window under the position that takes the pointer: panels that ignore it
    // let it through.
    const SimWindowPicture* pointerTarget(QPointF position) const;
    // Hands the event to the child of the panel under it, or to `target` once one is chosen
    // (the press's, until its release), in its own coordinates; false when the panel is gone.
    bool deliver(std::uint32_t number, const QMouseEvent& event, QEvent::Type type, QPointer<QWidget>& target);
    bool drawPanel(QPainter& painter, const SimWindowPicture& window) const;
    // Notes the normal window the panel now stands directly in front of, when it is above
    // the normal level.
    void noteLowerNeighbour(std::uint32_t number);
    // Hands a key event to the focus widget of the panel that has the focus, when it is on
    // show; false when no panel takes it.
    bool deliverKey(const QKeyEvent& event);
    // Tells the panels where the keys are, as a window system tells its windows: the panel
    // that takes them, and again at each move of its focus, hears a FocusIn (its focus widget
    // holds them); the one that loses them hears a FocusOut. Qt never makes a panel's widget
    // the active window, so nothing else says so.
    void announceKeyFocus();

    std::shared_ptr<SimDesktop> desktop_;
    Executor executor_;
    Clock& clock_;
    SimDesktopSetup snapshot_;
    SimDesktopTexts texts_;
    SimDesktopPicture picture_;
    int pictureCount_ = 0;
    std::weak_ptr<SimStatusItem> statusItem_;
    platform::CallbackRegistry<const platform::MouseEvent&> monitors_;
    platform::CallbackRegistry<const platform::KeyEvent&> keyMonitors_;
    std::optional<Drag> drag_;
    // The display chosen on the switcher, once one was; the primary display before.
    std::optional<std::optional<std::uint32_t>> chosenDisplay_;
    // The display whose switcher tab a held left press went down on.
    std::optional<std::uint32_t> pressedDisplayTab_;
    std::optional<PanelResize> panelResize_;
    std::uint32_t pressedButtons_ = 0;
    std::int32_t ownPID_ = 0;
    std::map<std::uint32_t, OwnPanel> panels_;
    // The panel a press went to and the widget that got it, until its release; the panel and
    // widget under the pointer.
    std::optional<std::uint32_t> panelPress_;
    QPointer<QWidget> pressTarget_;
    std::optional<std::uint32_t> hoveredPanel_;
    QPointer<QWidget> hoverTarget_;
    std::optional<std::uint32_t> keyPanel_;
    // The panel last told it has the keys, and the widget that held its focus then.
    std::optional<std::uint32_t> announcedPanel_;
    QPointer<QWidget> announcedFocus_;
    // While drawPanel renders a panel: the panel's paint events then ask for no new frame.
    mutable bool renderingPanel_ = false;
    bool frameScheduled_ = false;
    TaskHandle<> frameTask_;
    ObservationToken changes_;
};

} // namespace sorvan::sim
