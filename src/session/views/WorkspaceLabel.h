#pragma once

#include <QLabel>

namespace sorvan {

// A label on the Scene surface. It never takes the pointer: a press on it reaches the surface
// beneath, so the Scene title and a pane's label still start drags. Its text may be elided
// in the middle, which keeps both ends of an application's and a window's name.
class WorkspaceLabel : public QLabel {
public:
    explicit WorkspaceLabel(QWidget* parent = nullptr);

    // Qt::ElideNone shows the text as QLabel does.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return elideMode_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode elideMode_ = Qt::ElideNone;
};

} // namespace sorvan
