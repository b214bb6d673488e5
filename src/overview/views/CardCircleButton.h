#pragma once

#include <QAbstractButton>
#include <QString>

namespace sorvan {

namespace views {
class BusyIndicator;
}

// The round action button of the drawer's cards: a 30-point disc in the primary colour (0.07
// while enabled, 0.045 otherwise) with a symbol, or a mini progress indicator while its
// action runs. The card decides whether it is enabled; the disc alone takes clicks. One that
// appears under the pointer between the clicks of a double click (the card's stop, which the
// first click's apply brings) takes no part of it: the second click was aimed at the card.
class CardCircleButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 30;
    static constexpr qreal symbolSide = 11;

    CardCircleButton(QString symbol, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // The disc's opacity for the enabled state given.
    static qreal fillOpacity(bool enabled) { return enabled ? 0.07 : 0.045; }

    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString symbol_;
    bool busy_ = false;
    // Shown since the last press it took: the first click of a double click went elsewhere.
    bool appearedSincePress_ = true;
    views::BusyIndicator* indicator_;
};

} // namespace sorvan
