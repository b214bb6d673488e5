#pragma once

#include "foundation/Geometry.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace sorvan {
class SorvanFocusRing;
}

namespace sorvan::platform {
class OwnPanelWindows;
class ScreenMapping;
}

namespace sorvan {

// The Scene panel: a frameless, translucent, shadowless tool window that never activates the
// application when it shows. The session places it by its frame in screen points (origin at
// the bottom left, y up) and moves it itself: it is not movable by the window system. Its
// title-bar buttons are its own, since a frameless window has none. Its controls are in the
// Tab order with the focus ring; Return and Space act on the button with the ring.
//
// With a host of own panels (the simulated desktop's viewer), the panel is one of the managed
// desktop's windows: the host draws it among the other windows and hands it the pointer, and
// the widget never shows as a window of its own. Its minimised state is then the panel's
// own, never its widget's window state, whose leaving the minimised state a window system
// takes as "show". Without a host it is a window of its own, placed through the screen
// mapping.
class WorkspacePanel : public QWidget {
public:
    // titled: the Scene panel, with its title-bar buttons; borderless: the backdrop.
    enum class Style { titled, borderless };

    WorkspacePanel(std::shared_ptr<const platform::ScreenMapping> mapping, Style style,
                   std::shared_ptr<platform::OwnPanelWindows> host = nullptr);
    ~WorkspacePanel() override;

    // Escape in the panel; absent until the session wires it.
    // Escape: ends what the session has under way; false when nothing was, and the key goes on
    // (to what Escape stops elsewhere, such as an apply).
    std::function<bool()> onCancel;
    // Any request to close the panel (its close button, the system's close): the panel never
    // closes itself, its owner decides.
    std::function<void()> onCloseRequest;
    // The panel came back from the minimised state by the window system's doing, not through
    // deminiaturize().
    std::function<void()> onDeminiaturize;
    // The window system gave the panel a size other than the one set through setFrame(); the
    // frame has taken it already.
    std::function<void()> onResize;

    // The frame in screen points; the widget follows it through the mapping.
    const WorkspaceRect& frame() const { return frame_; }
    void setFrame(const WorkspaceRect& frame);

    // The smallest frame the user may resize the panel to, in points.
    const WorkspaceSize& minimumFrameSize() const { return minimumFrameSize_; }
    void setMinimumFrameSize(const WorkspaceSize& size);

    // The window number the host gave the panel; 0 without a host.
    std::uint32_t windowNumber() const { return number_; }

    // 0: with the other windows; 1: one above them; 3: a snapshot drag's shields; 4: the
    // Scene panel above its shields.
    int level() const { return level_; }
    void setLevel(int level);

    // Whether clicks pass through the panel to the windows below.
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    void setIgnoresMouseEvents(bool ignores);

    // Shows the panel and raises it without activating the application.
    void orderFront();
    // Gives the panel the keys without activating the application (shown by orderFront).
    void makeKey();
    void orderOut();
    // Its content moved its focus by itself (no key did): a hosted panel's ring follows, which
    // hears of no focus change otherwise.
    void focusMoved();
    // Directly behind the rearmost of these windows of the managed desktop that share its level;
    // only with a host, which knows them.
    void orderBehind(const std::vector<std::uint32_t>& windows);
    bool isMiniaturized() const;
    // Takes the panel off the screen into the minimised state; with a host, into its Dock.
    void miniaturize();
    // Back from the minimised state and in front; onDeminiaturize is not told.
    void deminiaturize();

    // Close, minimise and zoom, in that order; null for a borderless panel.
    QAbstractButton* closeButton() const { return closeButton_; }
    QAbstractButton* miniaturizeButton() const { return miniaturizeButton_; }
    QAbstractButton* zoomButton() const { return zoomButton_; }

    // Replaces the content view, which then covers the whole panel.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return content_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    // The host brought the panel back from its Dock.
    void restoredByHost();
    // Sets the window state without telling onDeminiaturize: the owner asked for it.
    void setMinimizedState(bool minimized);

    std::shared_ptr<const platform::ScreenMapping> mapping_;
    // Weak: the host may go first at the program's end.
    std::weak_ptr<platform::OwnPanelWindows> host_;
    std::uint32_t number_ = 0;
    WorkspaceRect frame_;
    WorkspaceSize minimumFrameSize_;
    int level_ = 0;
    bool ignoresMouseEvents_ = false;
    bool settingState_ = false;
    // With a host: whether the panel is minimised.
    bool hostedMinimized_ = false;
    QAbstractButton* closeButton_ = nullptr;
    QAbstractButton* miniaturizeButton_ = nullptr;
    QAbstractButton* zoomButton_ = nullptr;
    QWidget* content_ = nullptr;
    // The ring around the control the keys reach; owned by the panel.
    SorvanFocusRing* ring_ = nullptr;
    // A hosted panel: the host gave it the keys and has not taken them back.
    bool hasKeys_ = false;
};

} // namespace sorvan
