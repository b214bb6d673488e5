#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

namespace sorvan::views {

// A window of its own below a button, as a popover would be: it closes on a click outside it
// or on Escape. A click on the button that opened it closes it without reaching the button,
// so the button does not open it again. It holds one content widget. It stays inside its
// bounds (the anchor's screen unless given) and beside the anchor, and follows the anchor
// when the anchor's window lays it out elsewhere.
class AnchoredPopup : public QWidget {
    Q_OBJECT

public:
    explicit AnchoredPopup(QWidget* anchor);

    // Takes the widget as its only content.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // The area it must stay inside, in global coordinates, read each time it is placed; none
    // (or no function): the anchor's screen's available area.
    void setBounds(std::function<std::optional<QRect>()> bounds);

    // Shows it centred below the anchor, in the anchor's appearance.
    void present();
    // Takes the size its content asks for now and is placed again, for content that changed
    // while it is shown.
    void fitContent();

    // Where a popup of `size` goes for an anchor at `anchor` (both global): centred below the
    // anchor, above it when only there it fits, and moved along each axis to lie within
    // `bounds` as far as it can.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& bounds);

    static constexpr int anchorGap = 6;

Q_SIGNALS:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // Watches the anchor and every widget it lies in: a move or resize of any moves the anchor.
    void followAnchor(bool follow);

    QPointer<QWidget> anchor_;
    QWidget* content_ = nullptr;
    std::function<std::optional<QRect>()> bounds_;
};

} // namespace sorvan::views
