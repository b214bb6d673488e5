#pragma once

#include "model/WindowLayoutSelection.h"

#include <QAbstractButton>
#include <QRectF>

namespace sorvan {

// One cell of a template tile in the picker: a rounded face in the accent colour while it is
// the highlighted cell, faint otherwise. Its frame is exact (cells are 46.5 points wide and
// the like); the widget covers it on whole pixels and all of it takes clicks. Tab reaches it,
// and Space or Return choose it and close the popup it lies in; the arrows are the picker's.
class WindowLayoutCellButton : public QAbstractButton {
    Q_OBJECT

public:
    WindowLayoutCellButton(WindowLayoutSelection selection, QRectF frame, QWidget* parent = nullptr);

    const WindowLayoutSelection& selection() const { return selection_; }
    const QRectF& frame() const { return frame_; }

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // Names the cell in the language in effect: "template · cell" as tool tip, "template，cell"
    // as accessible name.
    void retitle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    WindowLayoutSelection selection_;
    QRectF frame_;
    bool highlighted_ = false;
};

} // namespace sorvan
