#include "views/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace sorvan::views {

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] { updateToolTip(); });
    // Rows in the open list are never cut: it is as wide as its widest row.
    view()->setTextElideMode(Qt::ElideNone);
}

void ElidingComboBox::initStyleOption(QStyleOptionComboBox* option) const
{
    QComboBox::initStyleOption(option);
    const int width = style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this).width();
    option->currentText = QFontMetrics(font()).elidedText(option->currentText, Qt::ElideRight, width);
}

int ElidingComboBox::textRoom() const
{
    QStyleOptionComboBox option;
    QComboBox::initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
}

int ElidingComboBox::wholeRowsWidth() const
{
    // Advances are fractional; the box elides a text that exceeds its room by any part.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(row)));
    // The frame and the arrow around the text take the same room at any width.
    return width() - textRoom() + static_cast<int>(std::ceil(widest));
}

QString ElidingComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return option.currentText;
}

void ElidingComboBox::paintEvent(QPaintEvent* event)
{
    updateToolTip();
    QComboBox::paintEvent(event);
}

void ElidingComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    updateToolTip();
}

void ElidingComboBox::updateToolTip()
{
    const QString whole = currentText();
    const QString tip = shownText() == whole ? QString() : whole;
    if (toolTip() != tip)
        setToolTip(tip);
}

} // namespace sorvan::views
