/*
 * Supplies the theme's accent colours, its two fonts and a palette tint that picks the accent by
 * the palette's own appearance.
 */
#include "views/theme/SorvanAccent.h"

#include "views/SystemFont.h"

namespace sorvan {

QColor sorvanAccent(views::Appearance appearance)
{
    return appearance == views::Appearance::dark ? QColor::fromRgbF(0.44f, 0.86f, 0.80f) : sorvanAccentFixed();
}

QColor sorvanAccentFixed()
{
    return QColor::fromRgbF(0.03f, 0.39f, 0.45f);
}

QColor sorvanAccentDeep()
{
    return QColor::fromRgbF(0.035f, 0.22f, 0.28f);
}

QFont sorvanLabelFont()
{
    return views::systemFont(13, QFont::Medium);
}

QFont sorvanCaptionFont()
{
    return views::systemFont(11, QFont::Medium);
}

QPalette tintedWithSorvanAccent(QPalette palette)
{
    const QColor accent = sorvanAccent(views::appearanceOf(palette));
    // The Disabled group keeps its colours, so controls that are off do not take on the accent.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::Link, accent);
    }
    return palette;
}

} // namespace sorvan
