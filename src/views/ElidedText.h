#pragma once

#include <QFont>
#include <QString>

namespace sorvan::views {

// `text` wrapped into lines of at most `width` pixels (at word boundaries, else anywhere, as
// CJK text needs, Japanese phrases and Korean words kept whole), one line feed between
// lines; a line feed in `text` starts a new line. A paragraph's last line never holds one character alone where the line before can give it
// company in as many lines. When it takes more than `maxLines` lines, the last line kept ends
// in "…". No lines (0 or fewer, or no width) give the empty text.
QString elidedToLines(const QString& text, const QFont& font, int width, int maxLines);

} // namespace sorvan::views
