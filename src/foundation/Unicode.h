#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

namespace sorvan {

// Text equality in Sorvan is Unicode canonical equivalence: a precomposed and a decomposed
// form of the same characters are equal; letter case counts and no locale takes part.

// The NFC form of the text, the representative of its canonical-equivalence class.
QString canonicalForm(const QString& text);

bool canonicallyEqual(const QString& a, const QString& b);
// Optional texts: both absent, or both present and canonically equal.
bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b);

// Hashes the NFC form, so canonically equal texts hash equal.
std::size_t canonicalHash(const QString& text, std::size_t seed = 0);

// The key under which texts compare case- and diacritic-insensitively: NFD, nonspacing and
// enclosing marks dropped, simple case folding, then NFC again (so Hangul syllables come
// back whole). No locale takes part: "Éditeur" and "editeur" fold to the same text.
QString foldCaseAndDiacritics(const QString& text);

// True when the text is empty or holds nothing but white space and line breaks in the full
// Unicode sense: space separators (U+00A0, U+3000, ...), tab, the line breaks U+000A to
// U+000D and U+0085, and the line and paragraph separators U+2028 and U+2029.
bool isBlank(QStringView text);

} // namespace sorvan
