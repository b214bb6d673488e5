#pragma once

#include <QMarginsF>
#include <QPushButton>
#include <QString>

namespace sorvan {

// A push button with an optional leading symbol, in the bordered look or, prominent, filled
// with Sorvan's fixed action tint.
class BorderedButton : public QPushButton {
    Q_OBJECT

public:
    enum class Look { bordered, prominent };
    enum class Size { small, regular, large };

    BorderedButton(Look look, Size size, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    Look look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal textPoints() const;
    QMarginsF padding() const;
    qreal symbolSide() const;
    QColor foreground() const;

    Look look_;
    Size size_;
    QString symbol_;
};

} // namespace sorvan
