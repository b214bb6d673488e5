#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace sorvan::views {

// Counts the paints a widget gets from its construction on.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }

    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return QObject::eventFilter(watched, event);
    }

private:
    int paints_ = 0;
};

} // namespace sorvan::views
