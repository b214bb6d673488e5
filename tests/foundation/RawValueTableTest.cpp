/*
 * Checks a two-way table between the cases of an enumeration and their raw texts. The table is
 * built at compile time and then read both ways, from case to text and from text back to an
 * optional case. The small arrays near the end go straight to the function that names a table's
 * problem, so a rule that stops working breaks the build and not a test run.
 */
#include "foundation/RawValueTable.h"

#include <gtest/gtest.h>

#include <string_view>

namespace sorvan {
namespace {

enum class Fruit { apple, pear, quince };
enum Plain { first, second }; // unscoped, as a case wrapper's enumeration may be

constexpr auto fruits = rawValueTable<Fruit>({
    {Fruit::apple, "apple"},
    {Fruit::pear, "pear"},
    {Fruit::quince, "quince"},
});

TEST(RawValueTable, WritesEachCaseAndReadsItBack)
{
    for (const Fruit fruit : fruits.values())
        EXPECT_EQ(fruits.value(fruits.rawValue(fruit)), fruit);
    EXPECT_EQ(fruits.rawValue(Fruit::quince), QStringLiteral("quince"));
    constexpr auto plain = rawValueTable<Plain>({{first, "first"}, {second, "second"}});
    EXPECT_EQ(plain.rawValue(second), QStringLiteral("second"));
    EXPECT_EQ(plain.value(QStringLiteral("first")), first);
}

TEST(RawValueTable, ReadsOnlyTheExactText)
{
    for (const char* text : {"Apple", "APPLE", "apple ", " apple", "", "appl", "apples"})
        EXPECT_EQ(fruits.value(QString::fromLatin1(text)), std::nullopt) << text;
    // A full-width look-alike is another text.
    EXPECT_EQ(fruits.value(QString::fromUtf16(u"\uFF41pple")), std::nullopt);
}

TEST(RawValueTable, AValueOutsideTheEnumerationHasNoRawValue)
{
    // Fruit runs from 0 to 2, so 3 is one past the end and -1 lies before the start: both bounds
    // of the lookup are tried. An enum class has int beneath it, which makes these casts well
    // defined.
    EXPECT_EQ(fruits.rawValue(static_cast<Fruit>(3)), QString());
    EXPECT_EQ(fruits.rawValue(static_cast<Fruit>(-1)), QString());
}

// The rules a table is checked against when it is built; a table breaking one does not compile.
constexpr RawValueEntry<Fruit> swapped[] = {{Fruit::pear, "pear"}, {Fruit::apple, "apple"}};
// Still ascending, yet quince (2) stands at index 1. A check for rising order alone would let this
// gap through.
constexpr RawValueEntry<Fruit> skipped[] = {{Fruit::apple, "apple"}, {Fruit::quince, "quince"}};
constexpr RawValueEntry<Fruit> twice[] = {{Fruit::apple, "apple"}, {Fruit::pear, "apple"}};
constexpr RawValueEntry<Fruit> empty[] = {{Fruit::apple, ""}};
constexpr RawValueEntry<Fruit> accented[] = {{Fruit::apple, "pomme\xC3\xA9"}};
constexpr RawValueEntry<Fruit> sound[] = {{Fruit::apple, "apple"}, {Fruit::pear, "pear"}};

// Wrapping the result in a string_view compares the characters; comparing the bare pointers would
// not.
static_assert(std::string_view(rawValueTableProblem(swapped)) == "cases out of declaration order");
static_assert(std::string_view(rawValueTableProblem(skipped)) == "cases out of declaration order");
static_assert(std::string_view(rawValueTableProblem(twice)) == "raw value used twice");
static_assert(std::string_view(rawValueTableProblem(empty)) == "empty raw value");
static_assert(std::string_view(rawValueTableProblem(accented)) == "raw value not ASCII");
// A null result means no problem was found. The array stops before quince, so cases left off at
// the end are not reported.
static_assert(rawValueTableProblem(sound) == nullptr);

} // namespace
} // namespace sorvan
