#include "foundation/Unicode.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

TEST(Unicode, CanonicalEquivalenceComparesNfcFormsAndKeepsCase)
{
    struct Case {
        QString a;
        QString b;
        bool equal;
    };
    const Case cases[] = {
        {u(u"caf\u00E9"), u(u"cafe\u0301"), true},           // precomposed vs decomposed
        {u(u"\u212B"), u(u"A\u030A"), true},                 // ANGSTROM SIGN is a canonical singleton
        {u(u"\uD55C"), u(u"\u1112\u1161\u11AB"), true},      // Hangul syllable vs its jamo
        {u(u"q\u0307\u0323"), u(u"q\u0323\u0307"), true},    // marks reordered canonically
        {u(u""), u(u""), true},
        {u(u"caf\u00E9"), u(u"CAF\u00C9"), false},           // letter case counts
        {u(u"\uFB01"), u(u"fi"), false},                     // a ligature is only compatibility-equal
        {u(u"e\u0301"), u(u"e"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonicallyEqual(c.a, c.b), c.equal) << c.a.toStdString() << " vs " << c.b.toStdString();
        if (c.equal) {
            EXPECT_EQ(canonicalHash(c.a), canonicalHash(c.b)) << c.a.toStdString();
            EXPECT_EQ(canonicalHash(c.a, 7), canonicalHash(c.b, 7)) << c.a.toStdString();
        }
    }
    EXPECT_EQ(canonicalForm(u(u"cafe\u0301")), u(u"caf\u00E9"));
}

TEST(Unicode, OptionalTextsAreEqualWhenBothAbsentOrBothCanonicallyEqual)
{
    using Text = std::optional<QString>;
    EXPECT_TRUE(canonicallyEqual(Text(), Text()));
    EXPECT_TRUE(canonicallyEqual(Text(u(u"caf\u00E9")), Text(u(u"cafe\u0301"))));
    EXPECT_FALSE(canonicallyEqual(Text(), Text(QString())));
    EXPECT_FALSE(canonicallyEqual(Text(QString()), Text()));
    EXPECT_FALSE(canonicallyEqual(Text(u(u"a")), Text(u(u"A"))));
}

TEST(Unicode, FoldingIgnoresCaseAndDiacriticsButNotOtherLetters)
{
    struct Case {
        QString text;
        QString folded;
    };
    const Case cases[] = {
        {u(u"\u00C9diteur"), u(u"editeur")},
        {u(u"E\u0301diteur"), u(u"editeur")},
        {u(u"\u212BNGSTR\u00D6M"), u(u"angstrom")},
        {u(u"\u0130stanbul"), u(u"istanbul")},            // dotted capital I loses its dot mark
        {u(u"\uD55C\uAD6D\uC5B4"), u(u"\uD55C\uAD6D\uC5B4")}, // Hangul comes back as syllables
        {u(u"\u4E2D\u6587 Finder"), u(u"\u4E2D\u6587 finder")},
        {u(u"\u0915\u093F"), u(u"\u0915\u093F")},          // a spacing vowel sign is no diacritic
        {u(u"a\u20DD"), u(u"a")},                          // enclosing marks go
        {u(u"Stra\u00DFe"), u(u"stra\u00DFe")},            // simple folding: one unit to one
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldCaseAndDiacritics(c.text).toStdString(), c.folded.toStdString()) << c.text.toStdString();
}

TEST(Unicode, BlankMeansOnlyWhiteSpaceAndLineBreaks)
{
    struct Case {
        QString text;
        bool blank;
    };
    const Case cases[] = {
        {u(u""), true},
        {u(u" \t\r\n\v\f"), true},
        {u(u"\u3000"), true},  // ideographic space
        {u(u"\u2028"), true},  // line separator
        {u(u"\u2029"), true},  // paragraph separator
        {u(u"\u00A0\u0085\u2003"), true},
        {u(u" a "), false},
        {u(u"\u3000\u573A\u666F"), false},
        {u(u"\u200B"), false}, // zero width space is a format character, not white space
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBlank(c.text), c.blank) << c.text.toStdString();
}

} // namespace
} // namespace sorvan
