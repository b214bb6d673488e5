#include "views/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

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
