#pragma once

#include <QAbstractButton>
#include <QString>

namespace sorvan {

// The drawer's small round button (the more menu, the prompt's close button): a symbol centred
// on a faint disc that darkens under the pointer and while pressed, on an opaque disc with
// reduce transparency and ringed with increased contrast. The whole disc takes clicks.
class ToolbarButton : public QAbstractButton {
    Q_OBJECT

public:
    ToolbarButton(const QString& symbol, qreal side, qreal symbolPoints, QWidget* parent = nullptr);

    void setDisplayOptions(bool reduceTransparency, bool increasedContrast);
    bool isHovered() const { return hovered_; }

    // The disc's opacity of the primary colour.
    static qreal fillOpacity(bool pressed, bool hovered);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString symbol_;
    qreal side_;
    qreal symbolPoints_;
    bool reduceTransparency_ = false;
    bool increasedContrast_ = false;
    bool hovered_ = false;
};

} // namespace sorvan
