#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

// Xlib's Display, kept out of the tests' units.
struct _XDisplay;

namespace sorvan::test {

// A native top-level window as the X server has it.
struct NativeWindow {
    unsigned long id = 0;
    QString title;
    QRect geometry;
    bool viewable = false;
    long pid = 0;  // _NET_WM_PID; 0 when not set
    // The window it belongs to (WM_TRANSIENT_FOR: a question's window); 0 when none.
    unsigned long transientFor = 0;
    // Placed by its program alone, past any window manager (a menu, a tooltip, a panel).
    bool overrideRedirect = false;
    // Its program names it a dialog (_NET_WM_WINDOW_TYPE): an alert, a question.
    bool dialog = false;
};

// A client of an X server of its own: what a person's hands do (pointer and keys, as real
// input through XTEST) and what their eyes see (the root window's pixels, the mapped windows).
// Every call is synchronous: when it returns, the server has taken the request.
class XDisplayClient {
public:
    explicit XDisplayClient(const std::string& displayName);
    ~XDisplayClient();
    XDisplayClient(const XDisplayClient&) = delete;
    XDisplayClient& operator=(const XDisplayClient&) = delete;

    // The pointer jumps there in one motion, as a tablet or a pointer moved by keys does.
    void moveTo(QPoint position);
    // The pointer travels there in small steps from where it is, as a hand moves a mouse.
    void glideTo(QPoint position);
    QPoint pointer() const;
    // The left button down and up where the pointer is.
    void click();
    void pressButton();
    void releaseButton();
    // The wheel turned by `notches` where the pointer is: towards the person (scrolling
    // down) for a positive count, away for a negative one.
    void wheel(int notches);
    // A key by its X keysym name ("Escape", "w"), with Control held when asked.
    void key(const char* keysymName, bool control = false);
    // A key by its X keysym name with another held ("Tab" with "Shift_L").
    void keyHolding(const char* keysymName, const char* heldKeysymName);

    // The screen as the root window shows it.
    QImage capture() const;

    // From now on the server reports every place and size the window is given (a window
    // that slides is seen at each step, however quickly it moves).
    void watchGeometry(unsigned long window);
    // The places and sizes the watched window was given since the last call, oldest first.
    std::vector<QRect> geometryChanges(unsigned long window);

    // Whether the window takes clicks (false: they pass through it to what lies below).
    bool takesClicks(unsigned long window) const;

    // The top-level window that has the keyboard (X's input focus); 0 when none does (the
    // focus is on the root window, or nowhere).
    unsigned long inputFocus() const;

    // What a window manager does to another client's window: asks it to close (its close
    // button, Alt+F4), or takes it from the screen (minimised, left on another workspace).
    void askToClose(unsigned long window);
    void unmap(unsigned long window);

    // The root's children, bottom to top.
    std::vector<NativeWindow> topLevelWindows() const;

private:
    _XDisplay* display_ = nullptr;
};

} // namespace sorvan::test
