#pragma once

#include <memory>

class QPainterPath;
class QWidget;

namespace sorvan::views {

// Whether the window system blends a translucent window with what lies below it. On X that
// takes a compositing manager, the owner of the screen's _NET_WM_CM_S<n> selection; without
// one, every see-through pixel of a translucent window shows black. Offscreen and on other
// platforms windows count as blended.
class WindowCompositing {
public:
    virtual ~WindowCompositing() = default;
    virtual bool blendsTranslucentWindows() const = 0;

    // The answer of the platform Qt runs on, asked anew each time.
    static std::shared_ptr<const WindowCompositing> system();
    // The same answer every time.
    static std::shared_ptr<const WindowCompositing> fixed(bool blends);
};

// Prepares a top-level window that has see-through parts, before it is first shown: it is
// translucent where windows are blended (`compositing` null: they are); otherwise it is opaque,
// its see-through parts in its palette's window colour, and shapeOpaqueWindow() cuts out what
// it does not draw. Returns whether it is translucent.
bool prepareSeeThroughWindow(QWidget& window, const WindowCompositing* compositing);

// An opaque window keeps only `shape` (in its own coordinates) on screen, and what lies below
// shows around it; a translucent window is left as it is. A window about to move or resize
// under a resting pointer takes `shape` beforeMove, the shape it will have once moved: until
// then it keeps what it draws where it is as well, so the pointer over it never leaves it on
// the way (X reports a pointer outside a window's shape as having left it).
enum class ShapeChange { settled, beforeMove };
void shapeOpaqueWindow(QWidget& window, const QPainterPath& shape, ShapeChange change = ShapeChange::settled);

} // namespace sorvan::views
