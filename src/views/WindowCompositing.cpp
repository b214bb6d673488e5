#include "views/WindowCompositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>

#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace sorvan::views {

namespace {

#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
// The X screen the program draws on: the number after the display's dot, 0 without one.
int xScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    if (dot < 0 || dot < colon)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

// Whether a compositing manager owns the screen's selection; none when X cannot be asked.
std::optional<bool> compositingManagerRuns()
{
    if (!qGuiApp || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(xScreenNumber());
    const auto freeing = [](void* reply) { std::free(reply); };
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(freeing)> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
                              nullptr),
        freeing);
    if (!atom)
        return std::nullopt;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(freeing)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), freeing);
    if (!owner)
        return std::nullopt;
    return owner->owner != XCB_NONE;
}
#else
std::optional<bool> compositingManagerRuns()
{
    return std::nullopt;
}
#endif

class SystemCompositing final : public WindowCompositing {
public:
    bool blendsTranslucentWindows() const override { return compositingManagerRuns().value_or(true); }
};

class FixedCompositing final : public WindowCompositing {
public:
    explicit FixedCompositing(bool blends) : blends_(blends) {}
    bool blendsTranslucentWindows() const override { return blends_; }

private:
    bool blends_;
};

} // namespace

std::shared_ptr<const WindowCompositing> WindowCompositing::system()
{
    return std::make_shared<SystemCompositing>();
}

std::shared_ptr<const WindowCompositing> WindowCompositing::fixed(bool blends)
{
    return std::make_shared<FixedCompositing>(blends);
}

bool prepareSeeThroughWindow(QWidget& window, const WindowCompositing* compositing)
{
    const bool translucent = !compositing || compositing->blendsTranslucentWindows();
    window.setAttribute(Qt::WA_TranslucentBackground, translucent);
    // Qt fills an opaque window with its palette's window colour first.
    if (!translucent)
        window.setAttribute(Qt::WA_NoSystemBackground, false);
    return translucent;
}

void shapeOpaqueWindow(QWidget& window, const QPainterPath& shape, ShapeChange change)
{
    if (window.testAttribute(Qt::WA_TranslucentBackground))
        return;
    // The path's own fill rule: parts that overlap (the preview pane growing from under the
    // drawer's edge) stay in, where the region's default even-odd rule would cut them out.
    QRegion region(shape.toFillPolygon().toPolygon(), shape.fillRule());
    if (change == ShapeChange::beforeMove) {
        // Without a shape yet the whole window is on screen, and stays so until the move.
        if (window.mask().isEmpty())
            return;
        region += window.mask();
    }
    if (region != window.mask())
        window.setMask(region);
}

} // namespace sorvan::views
