#pragma once

#include <QObject>

class QWidget;

namespace sorvan::views {

// For a top-level widget whose window moves or resizes while the pointer is over it: each
// mouse event, and the pointer's coming in, reaches its widgets where its screen position
// lies in the window's current layout. The window system gives an event's position within the window as the window stood
// when the button went down; a move or resize still on its way to the server by then would
// send a click to whatever the old layout had at that spot. Owned by the widget.
class ScreenPlacedMouseInput final : public QObject {
public:
    // Takes effect on the widget's window now and whenever it gets a new one; once a widget.
    static void install(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScreenPlacedMouseInput(QWidget& window);
    void watchWindow();

    QWidget& window_;
};

} // namespace sorvan::views
