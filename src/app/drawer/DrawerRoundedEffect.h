#pragma once

#include <QGraphicsEffect>

namespace sorvan {

// Draws a widget and its children clipped to its rounded bounds (antialiased, as a layer with
// rounded corners clips) and at an opacity.
class DrawerRoundedEffect final : public QGraphicsEffect {
public:
    DrawerRoundedEffect(qreal cornerRadius, QObject* parent = nullptr);

    qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity);

protected:
    void draw(QPainter* painter) override;

private:
    qreal cornerRadius_;
    qreal opacity_ = 1;
};

} // namespace sorvan
