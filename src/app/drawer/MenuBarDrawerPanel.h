#pragma once

#include "foundation/Geometry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace sorvan::platform {
class ScreenMapping;
}

namespace sorvan::views {
class WindowCompositing;
}

namespace sorvan {

// The drawer's window: frameless, translucent (opaque and cut to what it draws where the
// window system does not blend windows), kept above other windows, shown without activating
// the application. Its frame is kept in screen coordinates (bottom-left origin)
// and placed among Qt's positions through the screen mapping, with its natural size. Escape
// calls onCancelOperation and nothing else. What the window system does to the shown window by
// itself (asks it to close, takes it from the screen, minimises it) calls onLeftScreen, which
// then owns the window's fate: a close is not carried out. Main actor only.
class MenuBarDrawerPanel final : public QWidget {
public:
    // `compositing` null: windows are blended.
    explicit MenuBarDrawerPanel(std::shared_ptr<const platform::ScreenMapping> mapping,
                                const views::WindowCompositing* compositing = nullptr, QWidget* parent = nullptr);

    std::function<void()> onCancelOperation;
    // Called when the panel stops being the active window.
    std::function<void()> onResignKey;
    // Called when the window system takes the shown panel from the screen by itself.
    std::function<void()> onLeftScreen;

    const WorkspaceRect& frame() const { return frame_; }
    // `anchor`: the part of the frame whose top-left corner sits at its mapped place (the
    // drawer, when the frame also spans the preview pane); the rest of the panel is drawn in
    // its natural size around it, so the anchor stays put where the desktop is drawn scaled.
    void setFrame(const WorkspaceRect& frame, const WorkspaceRect& anchor);
    void setFrame(const WorkspaceRect& frame) { setFrame(frame, frame); }
    // Whether the pointer (screen coordinates) lies over `part` of the frame where the panel
    // draws it: each part keeps its offset from the window's corner and its size, whatever the
    // mapping's scale, wherever the window system keeps the window.
    bool drawsOver(const WorkspaceRect& part, WorkspacePoint pointer) const;

    // True: clicks go through the panel to what lies below.
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    void setIgnoresMouseEvents(bool ignores);

    // Makes the content widget fill the panel.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return content_; }

    // A sheet shown on the panel: a visible window-modal window of a widget within it (a
    // card's question is the card's child, not the panel's).
    bool hasAttachedSheet() const;
    // Cancels every sheet on the panel, as its cancel button would: a question does not
    // outlive the drawer it asks about.
    void cancelAttachedSheets();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The exposure of the panel's native window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> attachedSheets() const;
    void leftScreen();

    std::shared_ptr<const platform::ScreenMapping> mapping_;
    // Where the frame's top-left corner is drawn among Qt's positions.
    QPointF drawnCorner() const;

    WorkspaceRect frame_;
    WorkspaceRect anchor_;
    bool ignoresMouseEvents_ = false;
    QWidget* content_ = nullptr;
    QPointer<QWindow> watchedWindow_;
    // Exposed since it was last shown: a window that loses its exposure while Qt still counts it
    // shown was taken from the screen by someone else (a window manager unmapped it).
    bool exposedSinceShown_ = false;
};

} // namespace sorvan
