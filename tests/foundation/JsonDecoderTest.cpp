/*
 * Checks the typed reading of parsed JSON. A Decoder pairs a Value with its path; field, elements,
 * members and oneKey lead to child decoders whose paths extend the parent's, and reads such as
 * int64, uuid, date or data convert the value or throw a DecodeError with path and reason. The
 * tests compare both parts of the error, since the path tells where the bad value sits and the
 * reason what is wrong with it. Reads are strict: they refuse near misses instead of repairing
 * them.
 */
#include "foundation/JsonDecoder.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sorvan::json {
namespace {

using testsupport::errorOf;
using testsupport::pathOf;
using testsupport::reasonOf;

TEST(JsonDecoder, ErrorsNameThePathOfTheBadValue)
{
    const Value doc = parse(R"({"workspaces":[{"members":[]},{"members":[{"memberID":"X"}],"name":null}]})");
    const Decoder root(doc);
    // Walks to the first member of the second workspace, so errors below it start with
    // "workspaces[1].members[0]".
    const Decoder member = root.field("workspaces").elements()[1].field("members").elements()[0];
    struct Case {
        const char* what;
        // The read is stored as a closure so that it throws inside errorOf and not while the table
        // is being built.
        std::function<void()> read;
        const char* path;
        const char* reason;
    };
    // A missing key is reported at the path it would have had, but a parent of the wrong type at
    // the parent's own path: asking the array "workspaces" for "x" names "workspaces", not
    // "workspaces.x".
    const Case cases[] = {
        {"bad UUID", [&] { (void)member.field("memberID").uuid(); }, "workspaces[1].members[0].memberID",
         "Invalid UUID text."},
        {"missing key", [&] { (void)member.field("applicationBundleIdentifier"); },
         "workspaces[1].members[0].applicationBundleIdentifier", "missing key"},
        {"null required", [&] { (void)root.field("workspaces").elements()[1].field("name").string(); },
         "workspaces[1].name", "Expected string, found null."},
        {"not an object", [&] { (void)root.field("workspaces").field("x"); }, "workspaces",
         "Expected object, found array."},
        {"not an array", [&] { (void)member.elements(); }, "workspaces[1].members[0]", "Expected array, found object."},
        {"explicit", [&] { member.fail(QStringLiteral("custom")); }, "workspaces[1].members[0]", "custom"},
        {"root", [&] { (void)root.string(); }, "", "Expected string, found object."},
    };
    for (const Case& c : cases) {
        const auto error = errorOf<DecodeError>(c.read);
        EXPECT_EQ(pathOf(error), c.path) << c.what;
        EXPECT_EQ(reasonOf(error), c.reason) << c.what;
    }
}

TEST(JsonDecoder, OptionalFieldsAreAbsentWhenMissingOrNull)
{
    // Null counts as absent, whereas 0 and the empty string are values like any other.
    const Value doc = parse(R"({"a":null,"b":0,"c":""})");
    const Decoder root(doc);
    EXPECT_FALSE(root.has("a"));
    EXPECT_FALSE(root.optionalField("a").has_value());
    EXPECT_FALSE(root.has("missing"));
    EXPECT_FALSE(root.optionalField("missing").has_value());
    ASSERT_TRUE(root.optionalField("b").has_value());
    EXPECT_EQ(root.optionalField("b")->path().toStdString(), "b");
    EXPECT_TRUE(root.has("c"));
    // field() still finds a key whose value is null; treating null as absent is up to has() and
    // optionalField().
    EXPECT_TRUE(root.field("a").isNull());
    const Value array = Value::array();
    // On a value that is no object, has() simply answers false, while optionalField() throws at
    // that value's path.
    EXPECT_FALSE(Decoder(array).has("a"));
    EXPECT_EQ(pathOf(errorOf<DecodeError>([&] { (void)Decoder(array, QStringLiteral("list")).optionalField("a"); })),
              "list");
}

// Reads the single value of `text` with `read` and gives its decimal text, or the reason
// of the failure.
std::string readNumber(const char* text, const std::function<std::string(const Decoder&)>& read)
{
    // Parsing stays outside the try block, so malformed test text is not mistaken for a failed
    // read.
    const Value v = parse(QByteArray(text));
    try {
        return read(Decoder(v));
    } catch (const DecodeError& e) {
        return "fails: " + e.reason().toStdString();
    }
}

TEST(JsonDecoder, IntegerReadsKeepToTheirTypesRange)
{
    // Each lambda turns its result into decimal text, which lets one table hold reads of four
    // different integer types.
    const auto int64 = [](const Decoder& d) { return std::to_string(d.int64()); };
    const auto uint64 = [](const Decoder& d) { return std::to_string(d.uint64()); };
    const auto int32 = [](const Decoder& d) { return std::to_string(d.int32()); };
    const auto uint32 = [](const Decoder& d) { return std::to_string(d.uint32()); };
    struct Case {
        const char* text;
        std::function<std::string(const Decoder&)> read;
        std::string expected;
    };
    // 18446744073709551616 is 2^64, one more than uint64 holds, so it is kept as a double and the
    // message shows it rounded; 9223372036854775808 still fits uint64 and is shown in full. A
    // number written with a fraction or exponent is accepted if its value is whole and in range,
    // as with 3.0 and 1e3. For -0.5 the missing wholeness is reported, not the sign.
    const Case cases[] = {
        {"18446744073709551615", uint64, "18446744073709551615"},
        {"18446744073709551616", uint64, "fails: Number 1.8446744073709552e+19 does not fit uint64."},
        {"-1", uint64, "fails: Number -1 does not fit uint64."},
        {"-0", uint64, "0"},
        {"9223372036854775807", int64, "9223372036854775807"},
        {"-9223372036854775808", int64, "-9223372036854775808"},
        {"9223372036854775808", int64, "fails: Number 9223372036854775808 does not fit int64."},
        // Integer literals beyond int64 become doubles; these two round to -2^63 itself.
        {"-9223372036854775809", int64, "fails: Number -9.223372036854778e+18 does not fit int64."},
        {"-9223372036854776832", int64, "fails: Number -9.223372036854778e+18 does not fit int64."},
        {"-9223372036854775808.0", int64, "-9223372036854775808"},
        {"4294967295", uint32, "4294967295"},
        {"4294967296", uint32, "fails: Number 4294967296 does not fit uint32."},
        {"-1", uint32, "fails: Number -1 does not fit uint32."},
        {"2147483647", int32, "2147483647"},
        {"-2147483648", int32, "-2147483648"},
        {"2147483648", int32, "fails: Number 2147483648 does not fit int32."},
        {"-2147483649", int32, "fails: Number -2147483649 does not fit int32."},
        {"3.0", int64, "3"},
        {"1e3", uint32, "1000"},
        {"2.5", int64, "fails: Number 2.5 is not an integer."},
        {"-0.5", uint64, "fails: Number -0.5 is not an integer."},
        {"1e300", int64, "fails: Number 1e+300 does not fit int64."},
        {"true", int64, "fails: Expected int64, found boolean."},
        {"\"1\"", uint32, "fails: Expected uint32, found string."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readNumber(c.text, c.read), c.expected) << c.text;
}

TEST(JsonDecoder, NumberAndBooleanReads)
{
    const Value doc = parse(R"([1.5, 18446744073709551615, -2, true, "1"])");
    const std::vector<Decoder> e = Decoder(doc).elements();
    EXPECT_EQ(e[0].number(), 1.5);
    // number() also takes integers, at the precision of a double: both this value and the literal
    // round to 2^64.
    EXPECT_EQ(e[1].number(), 18446744073709551615.0);
    EXPECT_EQ(e[2].number(), -2.0);
    EXPECT_TRUE(e[3].boolean());
    EXPECT_EQ(reasonOf(errorOf<DecodeError>([&] { (void)e[4].number(); })), "Expected number, found string.");
    EXPECT_EQ(reasonOf(errorOf<DecodeError>([&] { (void)e[0].boolean(); })), "Expected boolean, found number.");
}

TEST(JsonDecoder, UuidsReadInEitherCaseAndOnlyInTheCanonicalForm)
{
    // All accepted spellings must give this one id, whatever the case of their letters.
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    struct Case {
        const char* text;
        bool accepted;
    };
    // The cases with an underscore, a G or a leading space are 36 characters long like a correct
    // id, so checking the length alone would let them through.
    const Case cases[] = {
        {"\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\"", true},
        {"\"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b\"", true},
        {"\"6f1C2a3B-4d5E-4f60-8A7b-9c0D1e2F3a4B\"", true},
        {"\"{6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B}\"", false},
        {"\"6F1C2A3B4D5E4F608A7B9C0D1E2F3A4B\"", false},
        {"\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4\"", false},
        {"\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4BB\"", false},
        {"\"6F1C2A3B-4D5E-4F60-8A7B_9C0D1E2F3A4B\"", false},
        {"\"GF1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\"", false},
        {"\" 6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4\"", false},
        {"7", false},
    };
    for (const Case& c : cases) {
        const Value v = parse(QByteArray(c.text));
        if (c.accepted)
            EXPECT_EQ(Decoder(v).uuid(), id) << c.text;
        else
            EXPECT_TRUE(errorOf<DecodeError>([&] { (void)Decoder(v).uuid(); }).has_value()) << c.text;
    }
}

TEST(JsonDecoder, DatesReadOnlyInWholeSecondsWithZ)
{
    // The third text names the same instant as the first and is refused for its offset alone; the
    // last item is a number, not text.
    const Value doc = parse(R"(["2024-03-09T14:05:00Z", "2024-03-09T14:05:00.250Z", "2024-03-09T16:05:00+02:00", 0])");
    const std::vector<Decoder> e = Decoder(doc, QStringLiteral("dates")).elements();
    EXPECT_EQ(e[0].date(), QDateTime(QDate(2024, 3, 9), QTime(14, 5), Qt::UTC));
    // Equality of QDateTime compares instants only, so UTC has to be checked separately.
    EXPECT_EQ(e[0].date().timeSpec(), Qt::UTC);
    for (std::size_t i = 1; i < e.size(); ++i)
        EXPECT_EQ(pathOf(errorOf<DecodeError>([&] { (void)e[i].date(); })), "dates[" + std::to_string(i) + "]");
}

TEST(JsonDecoder, DataReadsStandardPaddedBase64Only)
{
    struct Case {
        const char* text;
        std::optional<QByteArray> bytes;
    };
    // Four characters carry three bytes, and padding fills up the last group, so "QQ==" is one
    // byte. "+/8=" and "-_8=" differ only in alphabet, and the URL-safe one is refused. In "QR=="
    // the R stands for 010001, whose last four bits belong to no byte; accepting it would give the
    // same bytes a second spelling. Empty text is valid and gives empty bytes.
    const Case cases[] = {
        {"QUJD", QByteArray("ABC")},
        {"QQ==", QByteArray("A")},
        {"+/8=", QByteArray("\xFB\xFF")},
        {"", QByteArray()},
        {"QQ", std::nullopt},
        {"QQ=", std::nullopt},
        {"Q===", std::nullopt},
        {"QU JD", std::nullopt},
        {"QUJD\n", std::nullopt},
        {"-_8=", std::nullopt},
        {"QQ==QQ==", std::nullopt},
        {"====", std::nullopt},
        // Unused bits of the last character set: Qt would read them as "QQ==" and "QUI=".
        {"QR==", std::nullopt},
        {"QUJ=", std::nullopt},
        {"QUI=", QByteArray("AB")},
    };
    for (const Case& c : cases) {
        // The Value is built straight from the string, so the newline case needs no JSON escaping
        // and no parse comes before the read.
        const Value v = std::string(c.text);
        if (c.bytes)
            EXPECT_EQ(Decoder(v).data(), *c.bytes) << c.text;
        else
            EXPECT_EQ(reasonOf(errorOf<DecodeError>([&] { (void)Decoder(v).data(); })), "Invalid base64 text.")
                << c.text;
    }
}

TEST(JsonDecoder, OneKeyCodingNeedsExactlyOneCaseKey)
{
    const char* const invalid = "Invalid number of keys found, expected one.";
    struct Case {
        const char* text;
        bool withCaseNames;
        std::string expected; // the case read, or the reason of the failure
    };
    // Without case names each key counts, so "note" beside "unbound" makes two and fails. With
    // them, unknown keys are ignored and exactly one known key must remain: "note" alone leaves
    // none, "bound" with "unbound" leaves two.
    const Case cases[] = {
        {R"({"bound":{"_0":1}})", false, "bound"},
        {R"({})", false, invalid},
        {R"({"bound":{},"unbound":{}})", false, invalid},
        {R"({"unbound":{},"note":1})", false, invalid},
        {R"([])", false, "Expected object, found array."},
        {R"({"unbound":{},"note":1})", true, "unbound"},
        {R"({"note":1})", true, invalid},
        {R"({"bound":{},"unbound":{}})", true, invalid},
        {R"({"Bound":{}})", true, invalid}, // case names match exactly
    };
    for (const Case& c : cases) {
        const Value v = parse(QByteArray(c.text));
        const Decoder d(v, QStringLiteral("location.binding"));
        try {
            // On success the payload's path gains the case name, for example
            // "location.binding.bound"; on failure the error stays at "location.binding", since no
            // single case was found.
            const auto [name, payload] = c.withCaseNames ? d.oneKey({"unbound", "bound", "needsConfirmation"}) : d.oneKey();
            EXPECT_EQ(name.toStdString(), c.expected) << c.text;
            EXPECT_EQ(payload.path().toStdString(), "location.binding." + c.expected) << c.text;
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.reason().toStdString(), c.expected) << c.text;
            EXPECT_EQ(e.path().toStdString(), "location.binding") << c.text;
        }
    }
}

TEST(JsonDecoder, MembersComeInKeyOrderWithTheirPaths)
{
    // "b" is written first in the text but comes second in members(), which follows the order of
    // the keys.
    const Value doc = parse(R"({"b":1,"a":[true]})");
    const auto members = Decoder(doc, QStringLiteral("root")).members();
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].first.toStdString(), "a");
    EXPECT_EQ(members[0].second.elements()[0].path().toStdString(), "root.a[0]");
    EXPECT_EQ(members[1].second.path().toStdString(), "root.b");
}

} // namespace
} // namespace sorvan::json
