#include "views/WindowsOffTheDisplay.h"

#include <QGuiApplication>
#include <QWindow>

#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <sys/socket.h>
#endif

namespace sorvan::views {

namespace {

#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
xcb_connection_t* xConnection()
{
    // Other platforms may answer for X too (offscreen does, without a connection).
    if (!qGuiApp || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}
#endif

} // namespace

int displayConnectionSocket()
{
#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
    if (xcb_connection_t* connection = xConnection())
        return xcb_get_file_descriptor(connection);
#endif
    return -1;
}

void takeWindowsOffTheDisplay()
{
#if defined(SORVAN_HAS_XCB) && QT_CONFIG(xcb)
    xcb_connection_t* connection = xConnection();
    if (!connection)
        return;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle())
            xcb_unmap_window(connection, static_cast<xcb_window_t>(window->winId()));
    }
    xcb_flush(connection);
    // The server ends the connection and takes what is left of its windows, whoever else
    // still holds the socket (a thread that has not ended yet).
    ::shutdown(xcb_get_file_descriptor(connection), SHUT_RDWR);
#endif
}

} // namespace sorvan::views
