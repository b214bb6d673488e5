#pragma once

#include <QColor>
#include <QMarginsF>
#include <QString>
#include <QWidget>

namespace sorvan::views {

// A system symbol followed by a short text, in one colour, on an optional rounded ground:
// the label of chips and status lines. Sized to its content.
class SymbolLabel : public QWidget {
    Q_OBJECT

public:
    explicit SymbolLabel(QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setText(const QString& text);
    void setForeground(const QColor& color);
    void setBackground(const QColor& color);  // transparent: no ground
    void setPadding(const QMarginsF& padding);
    void setCornerRadius(qreal radius);

    const QString& symbol() const { return symbol_; }
    const QString& text() const { return text_; }
    const QColor& foreground() const { return foreground_; }
    const QColor& background() const { return background_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Gap between the symbol and the text, in points.
    static constexpr qreal symbolSpacing = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal symbolSide() const;

    QString symbol_;
    QString text_;
    QColor foreground_ = Qt::black;
    QColor background_ = Qt::transparent;
    QMarginsF padding_;
    qreal cornerRadius_ = 0;
};

} // namespace sorvan::views
