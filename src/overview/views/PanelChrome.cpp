/*
 * Picks the panel's ground and outline from plain flags and paints rounded shapes with them. The
 * choosers return a kind, a stroke or a colour and touch no painter; the two painting methods take
 * the caller's painter and a finished colour. No display option is remembered here, so a caller
 * passes its flags afresh each time.
 */
#include "overview/views/PanelChrome.h"

#include <QPainterPath>
#include <QPen>
#include <QRegularExpression>

namespace sorvan {

PanelChrome::Backdrop PanelChrome::backdrop(bool reduceTransparency, int systemMajorVersion)
{
    if (reduceTransparency)
        return Backdrop::windowBackground;
    return systemMajorVersion >= 26 ? Backdrop::clear : Backdrop::material;
}

int PanelChrome::systemMajorVersion(const QString& versionText)
{
    // Built once and shared by later calls. The first run of digits wins and ends at the dot:
    // "Version 14.5 (Build 23F79)" gives 14.
    static const QRegularExpression firstNumber(QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch match = firstNumber.match(versionText);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int major = match.captured(1).toInt(&ok);
    // Digits too many for an int make toInt fail; the result is then 0, which backdrop treats as
    // an earlier system.
    return ok ? major : 0;
}

std::optional<PanelChrome::Stroke> PanelChrome::panelOutline(bool reduceTransparency, bool increasedContrast)
{
    if (!reduceTransparency && !increasedContrast)
        return std::nullopt;
    return floatingOutline(increasedContrast);
}

PanelChrome::Stroke PanelChrome::floatingOutline(bool increasedContrast)
{
    return increasedContrast ? Stroke{0.3, 1.5} : Stroke{0.14, 1};
}

QColor PanelChrome::windowBackground(views::Appearance appearance)
{
    return appearance == views::Appearance::dark ? QColor(0x32, 0x32, 0x32) : QColor(0xec, 0xec, 0xec);
}

QColor PanelChrome::material(views::Appearance appearance)
{
    QColor color = windowBackground(appearance);
    color.setAlphaF(0.94f);
    return color;
}

void PanelChrome::fillRounded(QPainter& painter, const QRectF& bounds, qreal radius, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(bounds, radius, radius);
    painter.fillPath(path, color);
}

void PanelChrome::strokeRoundedInside(QPainter& painter, const QRectF& bounds, qreal radius, const QColor& color,
                                      qreal width)
{
    // Half the line inside the edge: the whole stroke stays within the shape.
    const qreal inset = width / 2;
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the rectangle so that the stroke's outer edge keeps the caller's
    // curve: radius 16 and width 1.5 put the line's middle 0.75 inside, at radius 15.25.
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

QColor PanelChrome::primary(views::Appearance appearance, qreal opacity)
{
    QColor color = views::primaryColor(appearance);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace sorvan
