#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QPalette;

namespace sorvan::sim {

// The simulated system's focus ring over one of its windows: a 2 px ring in the system's blue
// (for the window's appearance) just around whichever control of the window holds the focus,
// as the keyboard reached it; a control focused by a click shows none. Drawn over the whole
// window, a child of it, so it goes with the window. Main thread only.
class SimFocusRing final : public QWidget {
public:
    static constexpr int width = 2;
    // The gap between the ring and its control.
    static constexpr int gap = 1;

    explicit SimFocusRing(QWidget& window);

    static QColor colour(const QPalette& palette);

    // The control the ring is drawn around; null when it shows none.
    QWidget* target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* now);

    QPointer<QWidget> target_;
};

} // namespace sorvan::sim
