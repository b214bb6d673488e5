#pragma once

#include "views/Appearance.h"

#include <QColor>
#include <QFont>
#include <QPalette>

namespace sorvan {

// Sorvan's accent: a deep teal in the light appearance, a light one in the dark appearance.
QColor sorvanAccent(views::Appearance appearance);
// The light appearance's accent in every appearance: the tint of prominent buttons.
QColor sorvanAccentFixed();
// A darker teal the drawer fills with.
QColor sorvanAccentDeep();

// The drawer's label and caption fonts: the system font at 13 and 11 points, medium weight.
QFont sorvanLabelFont();
QFont sorvanCaptionFont();

// The palette with its highlight (the tint and accent of standard controls) in Sorvan's
// accent for the palette's own appearance.
QPalette tintedWithSorvanAccent(QPalette palette);

} // namespace sorvan
