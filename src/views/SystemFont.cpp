/*
 * Derives a font from the application's, with a pixel size of at least 1 even when the conversion
 * fails.
 */
#include "views/SystemFont.h"

#include "foundation/CheckedConversion.h"

#include <QApplication>

namespace sorvan::views {

QFont systemFont(qreal points, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, checkedRoundedIntegral<int>(points).value_or(1)));
    font.setWeight(weight);
    return font;
}

} // namespace sorvan::views
