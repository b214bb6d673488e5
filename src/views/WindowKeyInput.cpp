#include "views/WindowKeyInput.h"

#include <QGuiApplication>
#include <QWindow>

#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace sorvan::views {

void keepKeyInput([[maybe_unused]] QWindow& window)
{
#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
    // Other platforms may answer for X too (offscreen does, without a connection).
    if (!qGuiApp || QGuiApplication::platformName() != QStringLiteral("xcb") || !window.handle())
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr), &std::free);
    if (!attributes)
        return;
    // Only the keys: the pointer still passes through.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    if (mask == attributes->your_event_mask)
        return;
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
#endif
}

} // namespace sorvan::views
