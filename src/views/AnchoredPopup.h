#pragma once

#include <QPointer>
#include <QWidget>

namespace sorvan::views {

// A window of its own below a button, as a popover would be: it closes on a click outside it
// or on Escape. A click on the button that opened it closes it without reaching the button,
// so the button does not open it again. It holds one content widget.
class AnchoredPopup : public QWidget {
    Q_OBJECT

public:
    explicit AnchoredPopup(QWidget* anchor);

    // Takes the widget as its only content.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // Shows it centred below the anchor, in the anchor's appearance.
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
    QWidget* content_ = nullptr;
};

} // namespace sorvan::views
