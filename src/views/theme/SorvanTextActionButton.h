#pragma once

#include "views/Appearance.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace sorvan {

// A button drawn as coloured text, optionally after a system symbol: no ground, border or
// padding. Its colour is Sorvan's accent while enabled and the secondary colour while
// disabled, dimmed while pressed; its whole rectangle takes clicks. With the keyboard, Return
// acts on it as Space does: drawn as a link, it has no default button's look to wait for.
class SorvanTextActionButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit SorvanTextActionButton(QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }

    static QColor foreground(bool enabled, views::Appearance appearance);
    static qreal opacity(bool pressed) { return pressed ? 0.65 : 1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr qreal symbolSpacing = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal symbolSide() const;

    QString symbol_;
};

} // namespace sorvan
