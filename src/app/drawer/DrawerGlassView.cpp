/*
 * Draws the translucent rounded fill that lies behind a hosting container, picking its colour from
 * the palette and the style at paint time, and resizes the container along with itself.
 */
#include "app/drawer/DrawerGlassView.h"

#include "app/drawer/DrawerHostingContainer.h"
#include "views/Appearance.h"

#include <QPainter>
#include <QRegularExpression>

namespace sorvan {

DrawerGlassView::DrawerGlassView(DrawerHostingContainer* content, QWidget* parent) : QWidget(parent), content_(content)
{
    content_->setParent(this);
}

bool DrawerGlassView::systemHasGlass(const QString& operatingSystemVersion)
{
    // At most four digits are captured, so toInt() cannot overflow, and a dot, white space or the
    // end must follow. "Version 26.1" captures 26 and passes, "Version 15.4" captures 15 and
    // fails, and "Version 12345" does not match.
    static const QRegularExpression version(QStringLiteral("^Version (\\d{1,4})(\\.|\\s|$)"));
    const QRegularExpressionMatch match = version.match(operatingSystemVersion);
    return match.hasMatch() && match.captured(1).toInt() >= 26;
}

void DrawerGlassView::setStyle(Style style)
{
    if (style == style_)
        return;
    style_ = style;
    update();
}

void DrawerGlassView::paintEvent(QPaintEvent*)
{
    const bool dark = views::appearanceOf(palette()) == views::Appearance::dark;
    QColor fill = dark ? QColor(40, 40, 44) : QColor(250, 250, 252);
    fill.setAlphaF(style_ == Style::regular ? 0.78f : 0.16f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), DrawerHostingContainer::cornerRadius, DrawerHostingContainer::cornerRadius);
}

void DrawerGlassView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    content_->setGeometry(rect());
}

} // namespace sorvan
