#pragma once

#include <QColor>
#include <QPalette>

namespace sorvan::views {

// The light or dark appearance a view is drawn in, read from its palette.
enum class Appearance { light, dark };

// Dark when the palette's window colour is darker than its text colour.
Appearance appearanceOf(const QPalette& palette);
// The system's window palette in each appearance.
QPalette systemPalette(Appearance appearance);

// Whether the user asked for increased contrast, which strengthens borders.
enum class Contrast { standard, increased };

// The system's named colours, each with its light and dark variant.
enum class SystemColor { blue, brown, cyan, green, indigo, mint, orange, pink, purple, red, teal };

QColor systemColor(SystemColor color, Appearance appearance);
// The foreground of main text (black or white) and of secondary text (dimmed).
QColor primaryColor(Appearance appearance);
QColor secondaryColor(Appearance appearance);
// The faintest text colour, for hints and grips.
QColor tertiaryColor(Appearance appearance);
// The ground of controls and of content drawn on them (white, or near black).
QColor controlBackgroundColor(Appearance appearance);

// How far apart two opaque colours read, from 1 (the same) to 21 (black on white): the ratio
// of their relative luminances, each lifted by 0.05.
double contrastRatio(const QColor& first, const QColor& second);
// `text` as it reads on `ground`: the same colour when it stands out from it by `minimum`,
// else moved toward black on a light ground (toward white on a dark one) just far enough.
// A see-through text is first laid over the ground.
QColor legibleOn(const QColor& text, const QColor& ground, double minimum = 4.5);

} // namespace sorvan::views
