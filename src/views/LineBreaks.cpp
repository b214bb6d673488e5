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

bool isHiragana(QChar c)
{
    return c.script() == QChar::Script_Hiragana;
}

// A character of a Japanese word: kanji, kana, the long-vowel mark or the repeat mark.
bool isJapaneseLetter(QChar c)
{
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
           || c == QChar(0x30FC) || c == QChar(0x3005);
}

bool isHangul(QChar c)
{
    return c.script() == QChar::Script_Hangul;
}

// Whether a line must not break between `before` and `after`, which Qt would break between.
bool joined(QChar before, QChar after, bool japanese)
{
    if (before == QChar(wordJoiner) || after == QChar(wordJoiner) || after.isLowSurrogate() || after.isMark())
        return false;
    if (isHangul(before) && isHangul(after))
        return true;
    // A phrase ends with its kana (particles, endings): the next one starts with what is not.
    return japanese && isJapaneseLetter(before) && isJapaneseLetter(after)
           && !(isHiragana(before) && !isHiragana(after));
}

// The most characters joined in a row before a break is let be.
constexpr int longestPhrase = 12;

} // namespace

QString withPhrasesKept(const QString& text)
{
    const bool japanese = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.script() == QChar::Script_Hiragana || c.script() == QChar::Script_Katakana;
    });
    QString kept;
    kept.reserve(text.size() * 2);
    int run = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (at > 0 && joined(text.at(at - 1), text.at(at), japanese) && run < longestPhrase) {
            kept += QChar(wordJoiner);
            ++run;
        } else if (!text.at(at).isLowSurrogate() && !text.at(at).isMark()) {
            run = 0;
        }
        kept += text.at(at);
    }
    return kept;
}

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
        return withPhrasesKept(held);
    }
    if (!wrapsAnywhere(text, text.size() - heldTogether))
        return withPhrasesKept(held);
    // A run without spaces may break between any two characters: join the last few, never
    // between the halves of a surrogate pair or before a combining mark.
    for (qsizetype at = text.size() - 1; at > text.size() - heldTogether; --at) {
        const QChar next = held.at(at);
        if (next.isLowSurrogate() || next.isMark())
            continue;
        held.insert(at, QChar(wordJoiner));
    }
    return withPhrasesKept(held);
}

} // namespace sorvan::views
