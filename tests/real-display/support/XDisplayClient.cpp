/*
 * Drives an X display over one Xlib connection and reads back what it shows: pointer and key input
 * goes in through XTEST, and pixels, windows, focus and geometry changes come out. The constructor
 * opens the connection that the other methods share, and the destructor closes it. Helpers local
 * to the file read window properties for topLevelWindows. watchGeometry must be called on a window
 * before geometryChanges can return anything for it, since the server reports changes only to
 * clients that asked.
 */
#include "XDisplayClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace sorvan::test {

namespace {

// A window that goes between listing and reading it must not end the test program, as
// Xlib's default handler would.
int ignoreErrors(Display*, XErrorEvent*)
{
    // Xlib ignores this value. A call that failed still returns its own failure status, which is
    // how the window readers below notice that a window has gone.
    return 0;
}

// Reads a text property, and gives an empty string when it is absent, of another type or not made
// of bytes. topLevelWindows relies on that to fall back from one title property to the next.
QString textProperty(Display* display, Window window, const char* name, const char* type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    const Atom wanted = XInternAtom(display, type, False);
    QString text;
    // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes and a longer text is
    // cut there.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, wanted, &actualType, &format, &count, &after,
                           &data) == Success
        && data) {
        // Success alone does not mean text was read: an absent property reports type None, and one
        // of another type reports that type with no items.
        if (actualType == wanted && format == 8)
            text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        XFree(data);
    }
    return text;
}

// A property of 32-bit items of the type (CARDINAL, ATOM), at most `most` of them; empty when
// the window has none of that type.
std::vector<unsigned long> itemsOf(Display* display, Window window, const char* name, Atom type, long most)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, most, False, type, &actualType,
                           &format, &count, &after, &data) == Success
        && data) {
        // Xlib hands 32-bit items over as longs.
        if (actualType == type && format == 32) {
            // Where long has 64 bits the items lie eight bytes apart, so reading them through a
            // 32-bit type would give wrong values.
            const auto* first = reinterpret_cast<const unsigned long*>(data);
            // The items are copied out before XFree releases Xlib's buffer.
            items.assign(first, first + count);
        }
        XFree(data);
    }
    return items;
}

// A window may list several types in order of preference; one match among the first 16 is enough.
bool isDialog(Display* display, Window window)
{
    const std::vector<unsigned long> types = itemsOf(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 16);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    return std::find(types.begin(), types.end(), dialog) != types.end();
}

// Gives 0 unless exactly one item was read, so a window without the property has pid 0.
long pidOf(Display* display, Window window)
{
    const std::vector<unsigned long> pid = itemsOf(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    return pid.size() == 1 ? static_cast<long>(pid.front()) : 0;
}

} // namespace

XDisplayClient::XDisplayClient(const std::string& displayName)
{
    // The handler holds for the whole process, not just this connection, and is set before the
    // first request is sent.
    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(displayName.c_str());
    if (!display_)
        throw std::runtime_error("cannot open the X display " + displayName);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

XDisplayClient::~XDisplayClient()
{
    if (display_)
        XCloseDisplay(display_);
}

void XDisplayClient::moveTo(QPoint position)
{
    // The position is in root coordinates of the default screen, and CurrentTime asks for no
    // delay.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), position.x(), position.y(), CurrentTime);
    // XSync waits until the server has processed the request. False keeps events already queued;
    // True would discard the geometry changes that geometryChanges has yet to collect.
    XSync(display_, False);
}

void XDisplayClient::glideTo(QPoint position)
{
    const QPoint start = pointer();
    const QPoint distance = position - start;
    // Steps are at most 8 pixels long before rounding. From (0,0) to (30,40) the distance is 50,
    // and 50 / 8 = 6.25 rounds up to 7 steps, the first landing on (4,6). The minimum of 1 still
    // sends a motion when the pointer is already there.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(distance.x(), distance.y()) / 8.0)));
    // Each point is worked out from the start, so rounding does not add up and the last step lands
    // exactly on the target.
    for (int step = 1; step <= steps; ++step)
        moveTo(start + distance * step / steps);
}

QPoint XDisplayClient::pointer() const
{
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

void XDisplayClient::pressButton()
{
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XSync(display_, False);
}

void XDisplayClient::releaseButton()
{
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

void XDisplayClient::click()
{
    pressButton();
    releaseButton();
}

void XDisplayClient::wheel(int notches)
{
    // X reports each notch as a click of button 5 (down) or 4 (up).
    const unsigned int button = notches > 0 ? Button5 : Button4;
    // The sign has already picked the button, so only the size counts here: -3 gives three clicks
    // of button 4, and 0 sends nothing.
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    XSync(display_, False);
}

void XDisplayClient::key(const char* keysymName, bool control)
{
    keyHolding(keysymName, control ? "Control_L" : nullptr);
}

// Presses the held key first and releases it last, so the main key goes down and up while it is
// held. A null held name leaves its keycode at 0, and no held key is sent.
void XDisplayClient::keyHolding(const char* keysymName, const char* heldKeysymName)
{
    const KeySym keysym = XStringToKeysym(keysymName);
    // A keycode names a physical key without its shift level, so a capital letter needs Shift held
    // as well.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (keysym == NoSymbol || code == 0)
        throw std::runtime_error(std::string("no key for ") + keysymName);
    const KeyCode heldCode = heldKeysymName ? XKeysymToKeycode(display_, XStringToKeysym(heldKeysymName)) : 0;
    if (heldCode)
        XTestFakeKeyEvent(display_, heldCode, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (heldCode)
        XTestFakeKeyEvent(display_, heldCode, False, CurrentTime);
    XSync(display_, False);
}

QImage XDisplayClient::capture() const
{
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    XImage* image = XGetImage(display_, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the screen");
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    // The server's usual layout is Qt's RGB32 already.
    const bool asQt = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
                      && image->blue_mask == 0xff && image->byte_order == LSBFirst;
    // Rows are found through bytes_per_line because the server may pad them. The top byte is set
    // to 0xff, as Format_RGB32 expects.
    for (int y = 0; asQt && y < attributes.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* source = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
        for (int x = 0; x < attributes.width; ++x)
            line[x] = 0xff000000u | source[x];
    }
    // Other layouts, such as 24 bits per pixel or the opposite byte order, go pixel by pixel
    // through XGetPixel, which is slower but allows for both.
    for (int y = 0; !asQt && y < attributes.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(static_cast<int>((pixel & image->red_mask) >> 16),
                           static_cast<int>((pixel & image->green_mask) >> 8),
                           static_cast<int>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return picture;
}

void XDisplayClient::watchGeometry(unsigned long window)
{
    // This replaces the event mask this client had on the window; other clients' masks stay as
    // they are.
    XSelectInput(display_, window, StructureNotifyMask);
    XSync(display_, False);
}

std::vector<QRect> XDisplayClient::geometryChanges(unsigned long window)
{
    // The round trip brings in every change the server reported before it, so the loop below does
    // not miss one still on its way.
    XSync(display_, False);
    std::vector<QRect> changes;
    XEvent event;
    // Takes only this window's ConfigureNotify events off the queue, so changes of other watched
    // windows wait for their own call.
    while (XCheckTypedWindowEvent(display_, window, ConfigureNotify, &event)) {
        const XConfigureEvent& configure = event.xconfigure;
        changes.emplace_back(configure.x, configure.y, configure.width, configure.height);
    }
    return changes;
}

bool XDisplayClient::takesClicks(unsigned long window) const
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes))
        return false;
    // all_event_masks joins the masks of all clients, so the answer covers the program that owns
    // the window, not just this connection.
    return (attributes.all_event_masks & ButtonPressMask) != 0;
}

unsigned long XDisplayClient::inputFocus() const
{
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    const Window root = DefaultRootWindow(display_);
    // None and PointerRoot are special values, not windows, and must not reach XQueryTree.
    if (focus == None || focus == PointerRoot || focus == root)
        return 0;
    // The focus may be on a window inside the top-level one: its child of the root.
    for (Window window = focus;;) {
        Window rootOf = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window, &rootOf, &parent, &children, &count))
            return 0;
        // Only the parent is wanted, but Xlib allocates the child list anyway and it must be freed
        // at every level.
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return window;
        window = parent;
    }
}

// Sends the WM_DELETE_WINDOW message and nothing more: the window's program decides whether to
// close, so the window may still be there on return.
void XDisplayClient::askToClose(unsigned long window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event goes to the client that created the window, whatever events it
    // has selected.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XDisplayClient::unmap(unsigned long window)
{
    XUnmapWindow(display_, window);
    XSync(display_, False);
}

std::vector<NativeWindow> XDisplayClient::topLevelWindows() const
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<NativeWindow> windows;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return windows;
    for (unsigned int index = 0; index < count; ++index) {
        XWindowAttributes attributes;
        // A window destroyed since the tree was read fails here and is left out. Unmapped windows
        // stay in the list with viewable false.
        if (!XGetWindowAttributes(display_, children[index], &attributes))
            continue;
        NativeWindow window;
        window.id = children[index];
        window.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
        window.viewable = attributes.map_state == IsViewable;
        window.title = textProperty(display_, children[index], "_NET_WM_NAME", "UTF8_STRING");
        if (window.title.isEmpty())
            window.title = textProperty(display_, children[index], "WM_NAME", "STRING");
        window.pid = pidOf(display_, children[index]);
        window.overrideRedirect = attributes.override_redirect != 0;
        window.dialog = isDialog(display_, children[index]);
        Window owner = None;
        if (XGetTransientForHint(display_, children[index], &owner))
            window.transientFor = owner;
        windows.push_back(window);
    }
    if (children)
        XFree(children);
    return windows;
}

} // namespace sorvan::test
