#pragma once

#include <QFont>

namespace sorvan::views {

// The system font at a size in points, the unit Sorvan's layouts are written in. A point is
// one logical pixel, as on the system whose layouts these are, so sizes do not grow with
// the screen's DPI setting.
QFont systemFont(qreal points, QFont::Weight weight = QFont::Normal);

} // namespace sorvan::views
