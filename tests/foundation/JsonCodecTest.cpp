/*
 * Checks the conversion between JSON text and Value trees: encodePretty and encodeCompact write
 * bytes, parse reads them, and depth measures nesting. Encoded bytes must depend on the content
 * alone, not on insertion order or on an earlier round trip. Failures are caught by errorOf and
 * examined through their path, reason and, for malformed text, position. Nesting has a limit of
 * its own, checked while parsing, so that a hostile depth ends in an error and not in a stack
 * overflow.
 */
#include "foundation/JsonCodec.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace sorvan::json {
namespace {

using testsupport::errorOf;
using testsupport::pathOf;
using testsupport::reasonOf;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Keys go in out of order (b before a, z before y), so the expected texts can show that output is
// sorted at both levels. The string mixes a three-byte character, a slash, a quote and a newline
// to cover what is escaped and what is not.
Value sample()
{
    Value v = Value::object();
    v["b"] = 1;
    v["a"]["z"] = true;
    v["a"]["y"] = nullptr;
    v["c"] = Value::array({1.5, "\xE6\x96\x87/\"\n"});
    v["d"] = Value::array();
    v["e"] = Value::object();
    return v;
}

TEST(JsonCodec, PrettyTextHasSortedKeysAndAFixedLayout)
{
    // Receipts compare these bytes across versions: this layout must never change.
    EXPECT_EQ(encodePretty(sample()).toStdString(),
              "{\n"
              "  \"a\": {\n"
              "    \"y\": null,\n"
              "    \"z\": true\n"
              "  },\n"
              "  \"b\": 1,\n"
              "  \"c\": [\n"
              "    1.5,\n"
              "    \"\xE6\x96\x87/\\\"\\n\"\n"
              "  ],\n"
              "  \"d\": [],\n"
              "  \"e\": {}\n"
              "}");
    // The compact form has the same order and escapes: the three-byte character and the slash stay
    // as they are, while the quote and newline are escaped.
    EXPECT_EQ(encodeCompact(sample()).toStdString(),
              "{\"a\":{\"y\":null,\"z\":true},\"b\":1,\"c\":[1.5,\"\xE6\x96\x87/\\\"\\n\"],\"d\":[],\"e\":{}}");
}

TEST(JsonCodec, EncodingIsByteStableThroughARoundTrip)
{
    // Holds the same members as sample(), inserted in a different order.
    Value reordered = Value::object();
    reordered["e"] = Value::object();
    reordered["d"] = Value::array();
    reordered["c"] = sample()["c"];
    reordered["a"] = sample()["a"];
    reordered["b"] = 1;
    const QByteArray bytes = encodePretty(sample());
    EXPECT_EQ(encodePretty(reordered), bytes);
    EXPECT_EQ(encodePretty(parse(bytes)), bytes);
}

TEST(JsonCodec, NumbersKeepTheirKindAndFullRange)
{
    // The first number is the largest uint64 and the second the smallest int64; either would lose
    // digits if held as a double. The text is already in the encoder's own spelling, so it can be
    // compared with the output, including the sign of -0.0.
    const QByteArray text = "[18446744073709551615,-9223372036854775808,0.1,1e-300,-0.0]";
    const Value v = parse(text);
    EXPECT_TRUE(v[0].is_number_unsigned());
    EXPECT_EQ(v[0].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(v[1].is_number_integer());
    EXPECT_EQ(v[1].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(encodeCompact(v).toStdString(), text.toStdString());
}

TEST(JsonCodec, NonFiniteNumbersFailEncodingAtTheirPath)
{
    struct Case {
        Value value;
        const char* path;
    };
    Value nested = Value::object();
    nested["list"] = Value::array({1, 2.5, -inf});
    Value deep = Value::object();
    deep["x"]["y"] = Value::array({Value::array({nan})});
    // JSON has no spelling for these numbers. Paths join keys with dots and put indexes in
    // brackets, so the third item of "list" is "list[2]", and a number at the root has the empty
    // path.
    const Case cases[] = {
        {Value(nan), ""},
        {Value(inf), ""},
        {nested, "list[2]"},
        {deep, "x.y[0][0]"},
    };
    for (const Case& c : cases) {
        const auto pretty = errorOf<EncodeError>([&] { (void)encodePretty(c.value); });
        EXPECT_EQ(pathOf(pretty), c.path);
        const auto compact = errorOf<EncodeError>([&] { (void)encodeCompact(c.value); });
        EXPECT_EQ(pathOf(compact), c.path);
    }
}

TEST(JsonCodec, TextThatIsNoUtf8FailsEncoding)
{
    // The bytes FF and FE occur nowhere in valid UTF-8.
    const Value bad = Value::array({std::string("\xFF\xFE")});
    EXPECT_TRUE(errorOf<EncodeError>([&] { (void)encodePretty(bad); }).has_value());
}

TEST(JsonCodec, MalformedTextFailsDecoding)
{
    // Not all of these are grammar errors: 1e400 is well formed but exceeds the range of a double,
    // and "{\"a\":1} x" is a complete value followed by extra text.
    const char* const cases[] = {
        "",
        "{",
        "[1,]",
        "{\"a\":1} x",
        "{\"a\" 1}",
        "nul",
        "\"\xFF\"",
        "1e400",
        "[1] // comment",
        "'single'",
    };
    for (const char* text : cases) {
        const auto error = errorOf<DecodeError>([&] { (void)parse(QByteArray(text)); });
        EXPECT_EQ(pathOf(error), "") << text;
        EXPECT_FALSE(reasonOf(error).empty()) << text;
    }
}

// Lines and columns both count from 1.
struct PositionCase {
    const char* name;
    const char* text;
    TextPosition position; // of the character the parser stopped at
};

// Lets GoogleTest show a parameter by its name instead of a dump of the struct.
void PrintTo(const PositionCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedTextPosition : public ::testing::TestWithParam<PositionCase> {};

// The place is what a person needs to find the damage in a file; the reason goes to the log,
// so it quotes none of the text (which may be a person's own words).
TEST_P(MalformedTextPosition, TellsTheLineAndColumnAndQuotesNoneOfTheText)
{
    const PositionCase& c = GetParam();
    const auto error = errorOf<DecodeError>([&] { (void)parse(QByteArray(c.text)); });
    ASSERT_TRUE(error);
    // Without a position the test has to stop here, because the next lines dereference it.
    ASSERT_TRUE(error->position()) << reasonOf(error);
    EXPECT_EQ(error->position()->line, c.position.line) << reasonOf(error);
    EXPECT_EQ(error->position()->column, c.position.column) << reasonOf(error);
    EXPECT_FALSE(error->reason().isEmpty());
    // These two phrases come from the JSON library's own messages. "last read" introduces a quote
    // of the input there, so its absence shows that this part was removed.
    EXPECT_FALSE(error->reason().contains(QStringLiteral("last read"))) << reasonOf(error);
    EXPECT_FALSE(error->reason().contains(QStringLiteral("Secret"))) << reasonOf(error);
    EXPECT_FALSE(error->reason().startsWith(QStringLiteral("parse error"))) << reasonOf(error);
}

// In AfterWideCharacters the second line has a quote, two characters, a quote, a colon and a space
// before the S, which makes column 7; counting bytes would give 11. CutOff ends after the 2 in
// column 1, so the end of the text is reported at column 2. The lambda's names become parts of
// test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedTextPosition,
    ::testing::Values(PositionCase{"FirstCharacter", "Secret: 2", {1, 1}},
                      PositionCase{"LaterLine", "{\n  \"a\": 1,\n  Secret\n}", {3, 3}},
                      // Columns count characters: each Chinese character is three bytes.
                      PositionCase{"AfterWideCharacters", "{\n\"\xE5\x90\x8D\xE7\xA7\xB0\": Secret}", {2, 7}},
                      PositionCase{"CutOff", "{\"a\": [1,\n2", {2, 2}},
                      PositionCase{"Empty", "", {1, 1}}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

TEST(JsonCodec, AValueOfTheWrongDepthHasNoPosition)
{
    // The text is well formed and fails only for its three levels against a limit of 2, so there
    // is no damaged character to point at.
    const auto error = errorOf<DecodeError>([] { (void)parse(QByteArray("[[[1]]]"), 2); });
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->position());
}

// Gives balanced brackets, such as "[[[]]]" for 3. The depth must not be negative, since it is
// cast to an unsigned length.
std::string nestedArrays(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonCodec, NestingDeeperThanTheLimitFailsDecoding)
{
    struct Case {
        std::string text;
        int maxDepth;
        bool accepted;
    };
    // Each open array or object counts as one level and a scalar as none, so limit 0 admits "1"
    // but not "[]". The last two cases place the default limit at exactly 128.
    const Case cases[] = {
        {"1", 0, true},
        {"[]", 0, false},
        {"[[[]]]", 3, true},
        {"[[[[]]]]", 3, false},
        {"{\"a\":{\"b\":[1]}}", 3, true},
        {"{\"a\":{\"b\":[{}]}}", 3, false},
        {"[\"[[[[{{{{\"]", 1, true}, // brackets inside text do not nest
        {"[[],[],[]]", 2, true}, // depth is the deepest nesting, not a count of containers
        {"[[],[],[[]]]", 2, false},
        {nestedArrays(128), defaultMaxDepth, true},
        {nestedArrays(129), defaultMaxDepth, false},
    };
    for (const Case& c : cases) {
        if (c.accepted) {
            EXPECT_NO_THROW((void)parse(QByteArray::fromStdString(c.text), c.maxDepth)) << c.text;
        } else {
            const auto error = errorOf<DecodeError>([&] { (void)parse(QByteArray::fromStdString(c.text), c.maxDepth); });
            // The reason names the limit, not the depth that was found.
            EXPECT_EQ(reasonOf(error), "Nesting deeper than " + std::to_string(c.maxDepth) + " levels.") << c.text;
        }
    }
}

// What a writer checks to be sure its text reads back: a value of depth d parses at limit d
// and fails at d - 1.
TEST(JsonCodec, DepthIsTheNestingThatParseCounts)
{
    const std::pair<std::string, int> cases[] = {
        {"1", 0},
        {"\"[[\"", 0},
        {"[]", 1},
        {"{}", 1},
        {"[[],[],[[]]]", 3},
        {"{\"a\":{\"b\":[{}]},\"c\":[]}", 4},
        {nestedArrays(128), 128},
    };
    for (const auto& [text, expected] : cases) {
        // The limit of 1000 lies well above every case, so this parse cannot fail on depth before
        // depth() is measured.
        const Value value = parse(QByteArray::fromStdString(text), 1000);
        EXPECT_EQ(depth(value), expected) << text;
        const QByteArray encoded = encodePretty(value);
        EXPECT_NO_THROW((void)parse(encoded, expected)) << text;
        // A scalar has depth 0, and there is no smaller limit to try.
        if (expected > 0) {
            EXPECT_THROW((void)parse(encoded, expected - 1), DecodeError) << text;
        }
    }
}

TEST(JsonCodec, DoesNotOverflowTheStackOnAHugelyNestedText)
{
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    // Two of these texts are never closed. The depth error must still come first, because the
    // parser is to stop at the 129th opening bracket and not read on to the end.
    const std::string texts[] = {nestedArrays(100000), std::string(100000, '['), objects};
    for (const std::string& text : texts) {
        const auto error = errorOf<DecodeError>([&] { (void)parse(QByteArray::fromStdString(text)); });
        EXPECT_EQ(reasonOf(error), "Nesting deeper than 128 levels.");
    }
}

} // namespace
} // namespace sorvan::json
