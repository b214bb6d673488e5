#include "views/WindowKeyInput.h"

#include <QGuiApplication>
#include <QWindow>

#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace sorvan::views {

namespace {

#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
xcb_connection_t* xConnection(const QWindow& window)
{
    // Other platforms may answer for X too (offscreen does, without a connection).
    if (!qGuiApp || QGuiApplication::platformName() != QStringLiteral("xcb") || !window.handle())
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Every key goes to the window until it is let go, whatever the window asks for meanwhile.
bool holdKeyboard(xcb_connection_t* connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> grab(
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                  XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    return grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
}

void askForKeys(xcb_connection_t* connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    if (!attributes)
        return;
    // Only the keys: the pointer still passes through.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    if (mask != attributes->your_event_mask)
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}
#endif

} // namespace

void letPointerThrough(QWindow& window, bool through)
{
#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
    xcb_connection_t* connection = through ? xConnection(window) : nullptr;
    if (connection) {
        const auto id = static_cast<xcb_window_t>(window.winId());
        // Qt's change and the request for the keys are a few round trips to the server apart:
        // a key pressed then would find no one asking for it and be dropped. Without the
        // focus the window gets no keys to lose, and the keyboard stays with whoever has it.
        const bool held = window.isActive() && holdKeyboard(connection, id);
        window.setFlag(Qt::WindowTransparentForInput, true);
        askForKeys(connection, id);
        if (held)
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
        return;
    }
#endif
    window.setFlag(Qt::WindowTransparentForInput, through);
}

} // namespace sorvan::views
