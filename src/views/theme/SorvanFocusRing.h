#pragma once

#include "views/Appearance.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

namespace sorvan {

// The keyboard focus made visible in one window: a ring in the system's blue (for the window's
// appearance; Sorvan's own accent marks what is selected, which the focus must not look like)
// just around whichever control of the window holds the focus, whatever that control draws
// itself (a push button, a text field, a list row, a tile). The ring lies beside the control
// in its parent, so it scrolls and moves with it, and goes when the focus leaves the window.
// A control focused by a click shows it only when it takes typing. Owned by the widget it was
// installed on. Main thread only.
class SorvanFocusRing final : public QObject {
    Q_OBJECT

public:
    static constexpr int width = 2;
    // The gap between the ring and the control, so that the ring stands out even around a
    // control filled with the accent itself.
    static constexpr int gap = 1;

    ~SorvanFocusRing() override;

    static QColor colour(views::Appearance appearance);

    // Installs the ring for the window of `widget` (whichever window holds it when the focus
    // moves); once a widget.
    static SorvanFocusRing* install(QWidget& widget);
    // Every window of the program shows the ring, whichever part made it (an alert, a popover,
    // a picker): a window the keys go to that has no ring of its own gets one then. Left out
    // are the windows marked as drawing their own (the simulated system's, whose windows set
    // the property `ownFocusRingProperty`). Once per application; main thread only.
    static void coverEveryWindow();
    static constexpr const char* ownFocusRingProperty = "drawsOwnFocusRing";

    // For a window that another window draws and hands its keys to (a panel drawn by the
    // desktop's viewer), which the application never makes its active window: the ring follows
    // what the window is told through followFocusOf(), not the application's focus.
    static SorvanFocusRing* installOnHostedWindow(QWidget& window);
    // In a hosted window: `control` now holds the window's focus; null when the window lost
    // the keys.
    void followFocusOf(QWidget* control);

    // Gives `holder` (a card, a window's content) the keyboard while none of its controls can
    // act, with no ring, as there is nothing to act on: Qt would hand the focus of a control
    // that goes disabled or hidden to the next one still enabled, elsewhere.
    static void holdFocus(QWidget& holder);
    static bool holdsFocusOnly(const QWidget& widget);

    // The control the ring is drawn around; null when it shows none.
    QWidget* target() const { return target_; }
    // The ring as drawn; null before it was first needed.
    QWidget* ring() const { return ring_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Ring;

    SorvanFocusRing(QWidget& widget, bool hosted);
    // Whether this ring serves `window` (the window its widget is in now).
    bool serves(const QWidget& window) const;
    void follow(QWidget* now);
    void place();
    void targetDestroyed(QObject* control);

    QWidget& widget_;
    QPointer<QWidget> target_;
    // Goes with the parent it was put in; made again when needed.
    QPointer<QWidget> ring_;
};

} // namespace sorvan
