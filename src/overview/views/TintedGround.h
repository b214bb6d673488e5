#pragma once

#include "views/Appearance.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace sorvan {

// A plain widget filled with a colour that depends on the appearance (and whatever else its
// owner captures): the drawer's bars, separators and banners.
class TintedGround : public QWidget {
    Q_OBJECT

public:
    using Fill = std::function<QColor(views::Appearance)>;

    explicit TintedGround(Fill fill = {}, QWidget* parent = nullptr);

    void setFill(Fill fill);
    QColor currentFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill fill_;
};

} // namespace sorvan
