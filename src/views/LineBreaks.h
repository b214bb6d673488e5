#pragma once

#include <QString>

namespace sorvan::views {

// The text with its end held together, so that wrapped it never leaves a lone word or a few
// lone characters on its last line: a short last word is joined to the one before it by a
// no-break space, and the last characters of a text written without spaces (Japanese,
// Chinese) are joined by word joiners, which draw nothing. Only the last paragraph changes.
// The phrases of the text also kept whole (see withPhrasesKept).
QString withEndHeldTogether(const QString& text);

// The text with word joiners, which draw nothing, where a line must not break although Qt
// would break it: Japanese breaks only between phrases (after the kana that end one, before
// the kanji, katakana or Latin that start the next), never inside a word such as "ドラッグ" or
// "使用します"; Korean breaks between words, at spaces, never between two syllables. Other
// texts, Chinese among them, are left as they are. A phrase longer than a dozen characters
// keeps a break opportunity every dozen, so that it never runs past a line.
QString withPhrasesKept(const QString& text);

} // namespace sorvan::views
