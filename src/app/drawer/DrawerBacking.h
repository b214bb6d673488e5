#pragma once

#include <QColor>
#include <QWidget>

namespace sorvan {

// A tinted fill with rounded corners (radius 22) behind a clear glass material, so the glass
// stays readable over any desktop. Made hidden; takes no mouse events.
class DrawerBacking final : public QWidget {
public:
    explicit DrawerBacking(QWidget* parent = nullptr);

    QColor tint() const { return tint_; }
    void setTint(const QColor& tint);
    qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_ = Qt::transparent;
    qreal opacity_ = 1;
};

} // namespace sorvan
