#pragma once

#include <QString>

namespace sorvan::views {

// The text with its end held together, so that wrapped it never leaves a lone word or a few
// lone characters on its last line: a short last word is joined to the one before it by a
// no-break space, and the last characters of a text written without spaces (Japanese,
// Chinese) are joined by word joiners, which draw nothing. Only the last paragraph changes.
QString withEndHeldTogether(const QString& text);

} // namespace sorvan::views
