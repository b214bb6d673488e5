/*
 * Checks that a workspace definition survives being written to JSON and read back, and that
 * damaged JSON is refused with the path of the bad value. The round-trip cases build a definition,
 * encode it, decode it and compare both the value and the bytes. The refusal cases go the other
 * way: they take the JSON tree of the full sample, damage one place and look at the error. The
 * remaining tests cover optional and unknown keys, number limits, the order of frames and nesting
 * depth. Each call to a sample function returns its own object, so edits stay within one case.
 */
#include "WorkspaceSamples.h"

#include "foundation/Json.h"
#include "model/WorkspaceDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace sorvan {
namespace {

using namespace samples;

WorkspaceDefinition decode(const json::Value& value)
{
    return WorkspaceDefinition::fromJson(json::Decoder(value));
}

// This path includes the parser. It is needed where the text itself is under test, such as a
// number too large for any integer type or nesting that is built by hand.
WorkspaceDefinition decodeBytes(const QByteArray& bytes)
{
    return decode(json::parse(bytes));
}

struct RoundTripCase {
    // The name becomes part of the test's own name through the generator at the end of the suite,
    // so it must be unique there and consist of letters, digits or underscores.
    const char* name;
    std::function<WorkspaceDefinition()> make;
};

// Parameter names in test output instead of raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefinitionRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DefinitionRoundTrip, ReadsBackEqualAndWritesTheSameBytes)
{
    const WorkspaceDefinition original = GetParam().make();
    const QByteArray bytes = json::encodePretty(original.toJson());
    const WorkspaceDefinition read = decodeBytes(bytes);
    EXPECT_EQ(read, original);
    // Encoding a second time shows that the written form is stable: a file that is read and saved
    // without a change keeps its bytes.
    EXPECT_EQ(json::encodePretty(read.toJson()), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, DefinitionRoundTrip,
    ::testing::Values(
        RoundTripCase{"Full", fullDefinition},
        RoundTripCase{"WithoutOptionals", plainDefinition},
        RoundTripCase{"Unbound",
                      [] {
                          auto d = plainDefinition();
                          d.location = WorkspaceLocationBinding::unbound();
                          return d;
                      }},
        RoundTripCase{"NeedsConfirmationWithSparseEvidence",
                      [] {
                          auto d = plainDefinition();
                          auto e = evidence();
                          // The evidence itself stays while three of its optional fields are
                          // cleared, so their absence has to survive inside a binding that is
                          // present.
                          e.spaceUUID.reset();
                          e.displayName.reset();
                          e.spaceLabel.reset();
                          d.location = WorkspaceLocationBinding::needsConfirmation(e, QStringLiteral("屏幕已更换"));
                          return d;
                      }},
        RoundTripCase{"NoTilesAndNoHint",
                      [] {
                          auto d = plainDefinition();
                          d.members.clear();
                          d.layout = {};
                          // A hint without any field set is not the same as no hint. Reading has
                          // to give back a present but empty one.
                          d.placement.screenMatchHint = WorkspaceScreenMatchHint{};
                          return d;
                      }},
        RoundTripCase{"NestedSplitsAndEmptyMatchTexts",
                      [] {
                          auto d = plainDefinition();
                          using Node = WorkspaceLayoutNodeDefinition;
                          // The two axes are mixed and a split sits in the first place of another
                          // split. The inner ratio of 1 has no fractional part, which covers a
                          // whole number in a floating-point field.
                          d.layout.root = Node::split(uuid(30), WorkspaceAxis::rows, 0.25,
                                                      Node::split(uuid(31), WorkspaceAxis::columns, 1,
                                                                  Node::member(uuid(20)), Node::member(uuid(22))),
                                                      Node::member(uuid(21)));
                          // The match is present although its three texts are null strings. Qt
                          // treats null and empty strings as equal, so reading them back as empty
                          // texts still compares equal.
                          d.members[1].windowMatch = WorkspaceWindowMatch{QString(), QString(), QString()};
                          return d;
                      }},
        RoundTripCase{"LargestRevision",
                      [] {
                          auto d = plainDefinition();
                          // This is 2^64 - 1. A double holds whole numbers exactly only up to
                          // 2^53, so a detour through floating point would round it and fail the
                          // comparison.
                          d.revision = std::numeric_limits<std::uint64_t>::max();
                          // The opposite limit: the magnitude 2^63 does not fit a positive signed
                          // 64-bit number, so a reader must not parse the digits first and negate
                          // afterwards.
                          d.members[0].reopenDescriptor.schemaVersion = std::numeric_limits<std::int64_t>::min();
                          return d;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceDefinitionCoding, LeavesOutAbsentOptionalsAndReadsNullAsAbsent)
{
    const WorkspaceDefinition plain = plainDefinition();
    json::Value value = plain.toJson();
    for (const char* key : {"appliedLayout", "lastClosedSnapshot", "lastClosedAt"})
        EXPECT_FALSE(value.contains(key)) << key;
    EXPECT_FALSE(value["members"][1].contains("windowMatch"));

    for (const char* key : {"appliedLayout", "lastClosedSnapshot", "lastClosedAt"})
        value[key] = nullptr;
    value["members"][1]["windowMatch"] = nullptr;
    value["placement"]["screenMatchHint"]["vendorNumber"] = nullptr;
    WorkspaceDefinition expected = plain;
    // The sample does carry a vendor number, so reading null clears it and the expected value has
    // to follow. The other keys set to null were absent in the sample already and need no
    // adjustment.
    expected.placement.screenMatchHint->vendorNumber.reset();
    EXPECT_EQ(decode(value), expected);
}

TEST(WorkspaceDefinitionCoding, DropsUnknownKeysAndReadsLowerCaseUUIDs)
{
    json::Value value = fullDefinition().toJson();
    // Unknown keys are put at the root, inside a member and inside a split, because each level is
    // read separately and has to ignore them by itself.
    value["futureField"] = {{"anything", 1}};
    value["members"][0]["note"] = "kept nowhere";
    value["layout"]["root"]["split"]["comment"] = true;
    value["workspaceID"] = fullDefinition().workspaceID.toString(QUuid::WithoutBraces).toLower().toStdString();

    const WorkspaceDefinition read = decode(value);
    EXPECT_EQ(read, fullDefinition());
    const json::Value written = read.toJson();
    EXPECT_FALSE(written.contains("futureField"));
    EXPECT_FALSE(written["members"][0].contains("note"));
    EXPECT_EQ(written["workspaceID"], "00000000-0000-4000-8000-000000000001");
}

TEST(WorkspaceDefinitionCoding, ALeafWithAnUnknownSecondKeyIsStillALeaf)
{
    json::Value value = plainDefinition().toJson();
    // Only known keys count toward the single key a node must have. Here "member" is known and
    // "tile" is not, so the count is one and the node is a leaf. The refusal cases below show the
    // other outcomes: {"leaf": 1} counts zero, and "member" beside "split" counts two.
    value["layout"]["root"] = {{"member", {{"layoutLeafID", "00000000-0000-4000-8000-000000000020"}}},
                               {"tile", {{"x", 1}}}};
    EXPECT_EQ(decode(value).layout.root, WorkspaceLayoutNodeDefinition::member(uuid(20)));
}

struct RefusalCase {
    const char* name;
    std::function<void(json::Value&)> damage;
    // The expected path joins keys with dots and gives array positions in brackets, and it must
    // match exactly. When a node or binding has the wrong number of keys, the path names that
    // object and not one of its keys.
    const char* path;
    // An empty string stands for no check. It must not be null, since the test reads its first
    // character.
    const char* reason; // checked when not empty
};

// Parameter names in test output instead of raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefinitionRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DefinitionRefusal, FailsWithThePathOfTheBadValue)
{
    // The full sample is used because some cases damage the applied layout, which the plain one
    // does not have.
    json::Value value = fullDefinition().toJson();
    GetParam().damage(value);
    try {
        decode(value);
        // FAIL records the failure and returns, so a document that decodes is not mistaken for a
        // refusal. Only json::DecodeError is caught below; any other exception reaches the test
        // framework and fails the case.
        FAIL() << "decoded";
    } catch (const json::DecodeError& error) {
        EXPECT_EQ(error.path(), QString::fromUtf8(GetParam().path));
        if (*GetParam().reason) {
            EXPECT_EQ(error.reason(), QString::fromUtf8(GetParam().reason));
        }
    }
}

const char* const kKeys = "Invalid number of keys found, expected one.";

// Some values sit right at a limit: 4294967296 is 2^32, one more than an unsigned 32-bit number
// can hold. Erasing entry 3 from the four frame entries leaves a leaf identifier without a
// rectangle, and erasing entry 1 from the visible frame leaves its origin without a size. In both
// cases the path ends at the array, because the fault lies in its length and not in one element.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DefinitionRefusal,
    ::testing::Values(
        RefusalCase{"MissingName", [](json::Value& v) { v.erase("name"); }, "name", ""},
        RefusalCase{"NullRevision", [](json::Value& v) { v["revision"] = nullptr; }, "revision", ""},
        RefusalCase{"NegativeRevision", [](json::Value& v) { v["revision"] = -1; }, "revision", ""},
        RefusalCase{"FractionalRevision", [](json::Value& v) { v["revision"] = 1.5; }, "revision", ""},
        RefusalCase{"BadUUID", [](json::Value& v) { v["workspaceID"] = "not-a-uuid"; }, "workspaceID", ""},
        RefusalCase{"EmptyNode", [](json::Value& v) { v["layout"]["root"] = json::Value::object(); },
                    "layout.root", kKeys},
        RefusalCase{"NodeWithBothCases",
                    [](json::Value& v) {
                        // The sample's root is already a split, so adding this key gives the node
                        // two known cases at once.
                        v["layout"]["root"]["member"] = {{"layoutLeafID", "00000000-0000-4000-8000-000000000020"}};
                    },
                    "layout.root", kKeys},
        RefusalCase{"NestedNodeWithoutCase",
                    [](json::Value& v) { v["layout"]["root"]["split"]["second"] = {{"leaf", 1}}; },
                    "layout.root.split.second", kKeys},
        RefusalCase{"AxisInOtherLetterCase",
                    [](json::Value& v) { v["layout"]["root"]["split"]["axis"] = "Columns"; },
                    "layout.root.split.axis", ""},
        RefusalCase{"BadBase64",
                    [](json::Value& v) { v["members"][0]["reopenDescriptor"]["payloadJSON"] = "not base64!"; },
                    "members[0].reopenDescriptor.payloadJSON", ""},
        RefusalCase{"VendorNumberAbove32Bits",
                    [](json::Value& v) { v["placement"]["screenMatchHint"]["vendorNumber"] = 4294967296ULL; },
                    "placement.screenMatchHint.vendorNumber", ""},
        RefusalCase{"FramesOfOddLength",
                    [](json::Value& v) { v["appliedLayout"]["frames"].erase(3); },
                    "appliedLayout.frames", ""},
        RefusalCase{"RectangleOfOneHalf",
                    [](json::Value& v) { v["appliedLayout"]["visibleFrame"].erase(1); },
                    "appliedLayout.visibleFrame", ""},
        RefusalCase{"BindingWithoutCase", [](json::Value& v) { v["location"] = {{"note", 1}}; }, "location",
                    kKeys}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceDefinitionCoding, AnUnsignedNumberAboveTheLargestFails)
{
    auto d = plainDefinition();
    d.revision = std::numeric_limits<std::uint64_t>::max();
    QByteArray bytes = json::encodeCompact(d.toJson());
    // This guards the replacement further down. If the number were written in another form, such
    // as with an exponent, nothing would be replaced and the last check would fail for the wrong
    // reason.
    ASSERT_TRUE(bytes.contains("\"revision\":18446744073709551615"));
    EXPECT_EQ(decodeBytes(bytes).revision, std::numeric_limits<std::uint64_t>::max());

    // The new number is 2^64, one above the limit. No 64-bit integer can hold it, so it can be put
    // only into the text. It has to be refused even though a floating-point number could represent
    // it.
    bytes.replace("18446744073709551615", "18446744073709551616");
    EXPECT_THROW(decodeBytes(bytes), json::DecodeError);
}

TEST(WorkspaceDefinitionCoding, FramesKeepTheLaterRectangleOfARepeatedLeaf)
{
    json::Value value = fullDefinition().toJson();
    auto& frames = value["appliedLayout"]["frames"];
    frames.push_back(frames[0]);
    // A rectangle is written as [[x, y], [width, height]]. Together with the identifier appended
    // above it forms a second pair for leaf 20, and this later pair replaces the first one instead
    // of causing an error.
    frames.push_back(json::Value::array({json::Value::array({1, 2}), json::Value::array({3, 4})}));
    const WorkspaceRect later{{1, 2}, {3, 4}};
    EXPECT_EQ(decode(value).appliedLayout->frames.at(uuid(20)), later);
}

TEST(WorkspaceDefinitionCoding, WritesFramesInTheOrderOfTheirUUIDTexts)
{
    // QUuid orders by variant first, so this pair sorts one way as values and the other way as text.
    const QUuid first(QStringLiteral("00000000-0000-0000-C000-000000000000"));
    const QUuid second(QStringLiteral("10000000-0000-0000-0000-000000000000"));
    // This confirms the premise. If the values sorted the same way as their texts, the test would
    // pass with either order and prove nothing.
    ASSERT_TRUE(second < first);
    WorkspaceAppliedLayout applied;
    applied.frames = {{second, {{1, 1}, {1, 1}}}, {first, {{0, 0}, {1, 1}}}};
    const json::Value frames = applied.toJson()["frames"];
    // Two frames give four entries, identifier and rectangle in turn, so the identifiers are at
    // positions 0 and 2.
    ASSERT_EQ(frames.size(), 4u);
    // As text, "0..." comes before "1...", although this identifier is the larger one as a QUuid
    // value. The letter in the identifier is written in upper case.
    EXPECT_EQ(frames[0], "00000000-0000-0000-C000-000000000000");
    EXPECT_EQ(frames[2], "10000000-0000-0000-0000-000000000000");
}

TEST(WorkspaceDefinitionCoding, ANonFiniteNumberCannotBeWritten)
{
    // JSON has no notation for NaN or infinity, so writing must fail instead of producing a file
    // that cannot be read back as the same value.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        auto d = plainDefinition();
        d.placement.containerSize.width = bad;
        EXPECT_THROW(json::encodePretty(d.toJson()), json::EncodeError);
    }
}

// Produces the JSON of a plain definition whose layout root is replaced by the given number of
// nested splits. The nesting is put together as text in simple loops, so no deep node tree has to
// be built or encoded first.
QByteArray definitionWithNestedSplits(int depth)
{
    const QByteArray leaf = "{\"member\":{\"layoutLeafID\":\"00000000-0000-4000-8000-000000000020\"}}";
    // The "first" child is deliberately the last key. Each opening then ends exactly where the
    // next level begins, and the closing braces can all follow the innermost leaf. With depth 2
    // the text is open, open, leaf, "}}", "}}".
    const QByteArray open = "{\"split\":{\"splitID\":\"00000000-0000-4000-8000-000000000030\",\"axis\":\"rows\","
                            "\"ratio\":0.5,\"second\":" + leaf + ",\"first\":";
    QByteArray root;
    // Each level adds its opening text and two closing braces, so this is the exact final size and
    // the loops do not reallocate.
    root.reserve(depth * (open.size() + 2) + leaf.size());
    for (int i = 0; i < depth; ++i)
        root += open;
    root += leaf;
    for (int i = 0; i < depth; ++i)
        root += "}}";

    // Keys are written sorted, so the layout object is followed by the location.
    QByteArray bytes = json::encodeCompact(plainDefinition().toJson());
    const qsizetype start = bytes.indexOf("\"layout\":{");
    const qsizetype end = bytes.indexOf(",\"location\":", start);
    // The replaced stretch ends just before the comma in front of "location", so the new layout
    // object must not bring a comma of its own.
    bytes.replace(start, end - start, "\"layout\":{\"minimumSizes\":[],\"root\":" + root + "}");
    return bytes;
}

TEST(WorkspaceDefinitionCoding, ACraftedDeeplyNestedLayoutFailsCleanly)
{
    // The shallow case proves that the handmade text is well formed, with one ratio per level. The
    // failure at 100000 levels is therefore due to depth alone. Repeating the same split and leaf
    // identifiers is no obstacle to decoding.
    EXPECT_EQ(decodeBytes(definitionWithNestedSplits(3)).layout.root->splitRatios().size(), 3u);
    // The depth has to end in an ordinary DecodeError that a caller can catch. Unlimited recursion
    // on such input could exhaust the stack and end the process.
    EXPECT_THROW(decodeBytes(definitionWithNestedSplits(100000)), json::DecodeError);
}

} // namespace
} // namespace sorvan
