#include "views/LineBreaks.h"

#include <algorithm>

namespace sorvan::views {

namespace {

// A last line of fewer characters reads as a stray: "す。", "it."
constexpr qsizetype heldTogether = 4;
constexpr char16_t wordJoiner = u'\u2060';
constexpr char16_t noBreakSpace = u'\u00A0';

// Scripts written without spaces, which wrap between any two characters.
bool wrapsAnywhere(const QString& text, qsizetype from)
{
    return std::any_of(text.begin() + from, text.end(), [](QChar c) {
        const QChar::Script script = c.script();
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
    });
}

} // namespace

QString withEndHeldTogether(const QString& text)
{
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    const qsizetype paragraph = text.lastIndexOf(QLatin1Char('\n'));
    const qsizetype start = std::max(space, paragraph) + 1;
    const qsizetype tailLength = text.size() - start;
    QString held = text;
    if (tailLength < heldTogether) {
        // A short last word goes with the word before it, when there is one in this paragraph.
        if (space > paragraph && space > 0)
            held[space] = QChar(noBreakSpace);
        return held;
    }
    if (!wrapsAnywhere(text, text.size() - heldTogether))
        return held;
    // A run without spaces may break between any two characters: join the last few, never
    // between the halves of a surrogate pair or before a combining mark.
    for (qsizetype at = text.size() - 1; at > text.size() - heldTogether; --at) {
        const QChar next = held.at(at);
        if (next.isLowSurrogate() || next.isMark())
            continue;
        held.insert(at, QChar(wordJoiner));
    }
    return held;
}

} // namespace sorvan::views
