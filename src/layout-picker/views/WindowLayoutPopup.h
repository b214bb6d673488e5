#pragma once

#include "layout-picker/views/WindowLayoutPicker.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace sorvan {

// The window the picker opens in, below its button, as a popover would: it closes on a click
// outside it or on Escape, and stays open when a cell is chosen. A click on the button that
// opened it closes it without reaching the button, so the button does not open it again.
class WindowLayoutPopup : public QWidget {
    Q_OBJECT

public:
    WindowLayoutPopup(QWidget* anchor, WindowLayoutPickerServices services, WindowLayoutPicker::Select onSelect);

    WindowLayoutPicker* picker() const { return picker_; }

    // Shows it centred below the anchor.
    void present();

    static constexpr int anchorGap = 6;

Q_SIGNALS:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> anchor_;
    WindowLayoutPicker* picker_ = nullptr;
};

} // namespace sorvan
