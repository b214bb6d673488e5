/*
 * Checks what AppleEventDescriptor makes of typed values: coercion to another type, the printed
 * description, the reading as a boolean, keyed entries, event attributes and raw bytes. The first
 * three are table-driven: a case struct pairs a descriptor with the expected outcome, and one
 * parameterized body runs for each row. Expectations are mostly compared through the description
 * text, so a change to that format also breaks the coercion cases. The two builder functions
 * supply the record and the object specifier that several tests share.
 */
#include "platform/AppleEventCodes.h"
#include "platform/AppleEventDescriptor.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace sorvan::platform {
namespace {

using Descriptor = AppleEventDescriptor;

// Sets the entries in a fixed order that the expected texts and the keyword list rely on. Without
// the container the record has want, form and seld only, which is the input for the refused
// coercion.
Descriptor specifierRecord(bool withContainer)
{
    Descriptor record = Descriptor::record();
    record.setDescriptor("want", Descriptor::typeCode("brow"));
    record.setDescriptor("form", Descriptor::enumCode("ID  "));
    record.setDescriptor("seld", Descriptor::int32(42));
    if (withContainer)
        record.setDescriptor("from", Descriptor::null());
    return record;
}

// One row of the coercion table: the descriptor to convert, the type asked for and the text of the
// result.
struct CoercionCase {
    const char* name;
    Descriptor descriptor;
    FourCharCode type;
    const char* expected;  // the description; null for nothing
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. A failing case is then reported by its name instead of a dump of its bytes.
void PrintTo(const CoercionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Coercion : public ::testing::TestWithParam<CoercionCase> {};

// Covers both outcomes in one body: a null expectation demands an empty optional, anything else is
// compared with the description of the result.
TEST_P(Coercion, GivesTheDescriptorAsTheTypeOrNothing)
{
    const CoercionCase& c = GetParam();
    const std::optional<Descriptor> coerced = c.descriptor.coerced(c.type);
    if (!c.expected) {
        // The streamed message is evaluated only when the expectation fails, that is when there is
        // a value, so the dereference never meets an empty optional.
        EXPECT_FALSE(coerced) << coerced->description().toStdString();
        return;
    }
    // ASSERT leaves the test here if the coercion gave nothing, which the dereference below
    // depends on.
    ASSERT_TRUE(coerced);
    EXPECT_EQ(coerced->description(), QString::fromUtf8(c.expected));
}

// Gets the specifier by coercing the complete record. The result is dereferenced unchecked, so
// this relies on the coercion that the first row of the table tests.
Descriptor objectSpecifier()
{
    return *specifierRecord(true).coerced(AppleEventType::objectSpecifier);
}

// The lambda turns each row's name into part of the test name, so names must be unique within the
// list and use only letters, digits and underscores. The refusals matter as much as the
// conversions: int32(1) does not become a boolean, and the text "1" does not become an integer.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, Coercion,
    ::testing::Values(
        CoercionCase{"RecordWithTheFourEntriesToObjectSpecifier", specifierRecord(true), AppleEventType::objectSpecifier,
                     "'obj '{ 'want':'type'('brow'), 'form':'enum'('ID  '), 'seld':'long'(42), 'from':'null'() }"},
        CoercionCase{"RecordWithoutContainerIsNoObjectSpecifier", specifierRecord(false),
                     AppleEventType::objectSpecifier, nullptr},
        CoercionCase{"ObjectSpecifierBackToRecord", objectSpecifier(), AppleEventType::record,
                     "'reco'{ 'want':'type'('brow'), 'form':'enum'('ID  '), 'seld':'long'(42), 'from':'null'() }"},
        CoercionCase{"BooleanTrueToTrue", Descriptor::boolean(true), AppleEventType::trueValue, "'true'()"},
        CoercionCase{"BooleanFalseIsNoTrue", Descriptor::boolean(false), AppleEventType::trueValue, nullptr},
        CoercionCase{"FalseToBoolean", Descriptor::falseValue(), AppleEventType::boolean, "'bool'(false)"},
        CoercionCase{"IntegerIsNoBoolean", Descriptor::int32(1), AppleEventType::boolean, nullptr},
        CoercionCase{"TextToItsOwnType", Descriptor::text(QStringLiteral("a")), AppleEventType::unicodeText,
                     "'utxt'(\"a\")"},
        CoercionCase{"TextIsNoInteger", Descriptor::text(QStringLiteral("1")), AppleEventType::int32, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoercionToObjectSpecifier, KeepsTheEntriesInTheOrderTheyWereSet)
{
    const Descriptor specifier = objectSpecifier();
    EXPECT_EQ(specifier.type(), AppleEventType::objectSpecifier);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    EXPECT_EQ(specifier.keywords(), (std::vector<FourCharCode>{"want", "form", "seld", "from"}));
    EXPECT_EQ(specifier.descriptorForKeyword("seld"), Descriptor::int32(42));
}

// Same shape as the coercion rows without a target type. Here each descriptor has a description,
// so the expected text is never null.
struct DescriptionCase {
    const char* name;
    Descriptor descriptor;
    const char* expected;
};

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Description : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(Description, PrintsTheTypeAndTheValue)
{
    EXPECT_EQ(GetParam().descriptor.description(), QString::fromUtf8(GetParam().expected));
}

// Each row pins one printing rule: quotes inside text gain a backslash while Chinese characters
// stay as they are, and raw data appears as hex digits between dollar signs, so 8 bytes give 16
// digits. An empty record prints closed braces with no space.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, Description,
    ::testing::Values(
        DescriptionCase{"Null", Descriptor::null(), "'null'()"},
        DescriptionCase{"Boolean", Descriptor::boolean(true), "'bool'(true)"},
        DescriptionCase{"False", Descriptor::falseValue(), "'fals'()"},
        DescriptionCase{"NegativeInteger", Descriptor::int32(-7), "'long'(-7)"},
        DescriptionCase{"EnumeratedCode", Descriptor::enumCode("ID  "), "'enum'('ID  ')"},
        DescriptionCase{"TextWithQuotes", Descriptor::text(QStringLiteral("文稿 \"a\"")), "'utxt'(\"文稿 \\\"a\\\"\")"},
        DescriptionCase{"RawData", *Descriptor::withData("qdrt", QByteArray::fromHex("0064003201900282")),
                        "'qdrt'($0064003201900282$)"},
        DescriptionCase{"ObjectSpecifier", objectSpecifier(),
                        "'obj '{ 'want':'type'('brow'), 'form':'enum'('ID  '), 'seld':'long'(42), 'from':'null'() }"},
        DescriptionCase{"EmptyRecord", Descriptor::record(), "'reco'{}"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BooleanCase {
    const char* name;
    Descriptor descriptor;
    bool expected;
};

void PrintTo(const BooleanCase& c, std::ostream* os)
{
    *os << c.name;
}

class BooleanValue : public ::testing::TestWithParam<BooleanCase> {};

// Unlike a coercion, this reading has no empty outcome: whatever cannot be read as a boolean must
// come out as false.
TEST_P(BooleanValue, ReadsLikeThePlatform)
{
    EXPECT_EQ(GetParam().descriptor.booleanValue(), GetParam().expected);
}

// int32(1) reads as true here although its coercion to a boolean gives nothing, so the two paths
// must not be merged. The two-byte "bool" reads as false even though both bytes are nonzero, and
// the text "true" is not parsed.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, BooleanValue,
    ::testing::Values(BooleanCase{"BooleanTrue", Descriptor::boolean(true), true},
                      BooleanCase{"BooleanFalse", Descriptor::boolean(false), false},
                      BooleanCase{"True", Descriptor::trueValue(), true},
                      BooleanCase{"False", Descriptor::falseValue(), false},
                      BooleanCase{"IntegerOne", Descriptor::int32(1), true},
                      BooleanCase{"IntegerZero", Descriptor::int32(0), false},
                      BooleanCase{"BooleanOfTwoBytes", *Descriptor::withData("bool", QByteArray::fromHex("0101")), false},
                      BooleanCase{"Text", Descriptor::text(QStringLiteral("true")), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Record, ReplacesAnEntryInPlaceAndIgnoresEntriesOnScalars)
{
    Descriptor record = Descriptor::record();
    record.setDescriptor("want", Descriptor::typeCode("brow"));
    record.setDescriptor("seld", Descriptor::int32(1));
    // Copied before the replacement, to show that a later change of the record does not reach the
    // copy.
    const Descriptor before = record;
    record.setDescriptor("want", Descriptor::typeCode("prop"));

    // Replacing "want" keeps it ahead of "seld"; removing and appending it again would swap the
    // two.
    EXPECT_EQ(record.keywords(), (std::vector<FourCharCode>{"want", "seld"}));
    EXPECT_EQ(record.descriptorForKeyword("want"), Descriptor::typeCode("prop"));
    EXPECT_EQ(before.descriptorForKeyword("want"), Descriptor::typeCode("brow")) << "copies are independent";

    Descriptor scalar = Descriptor::int32(3);
    // Setting an entry on an integer must leave it equal to a fresh int32(3), with nothing to find
    // under the keyword.
    scalar.setDescriptor("want", Descriptor::null());
    EXPECT_EQ(scalar, Descriptor::int32(3));
    EXPECT_FALSE(scalar.descriptorForKeyword("want"));
}

// An event takes keyed parameters as a record does, yet does not count as a record. Class, ID,
// target, return ID and transaction ID are read back through their own accessors.
TEST(Event, CarriesItsAttributesAndParameters)
{
    Descriptor event = Descriptor::appleEvent("core", "getd", Descriptor::processIdentifier(512), autoGenerateReturnID,
                                              anyTransactionID);
    event.setDescriptor(AppleEventKeyword::directObject, Descriptor::text(QStringLiteral("x")));

    EXPECT_TRUE(event.isAppleEvent());
    EXPECT_FALSE(event.isRecord());
    EXPECT_EQ(event.eventClass(), FourCharCode("core"));
    EXPECT_EQ(event.eventID(), FourCharCode("getd"));
    EXPECT_EQ(event.target(), Descriptor::processIdentifier(512));
    // The two constants passed above come back as the plain numbers -1 and 0.
    EXPECT_EQ(event.returnID(), -1);
    EXPECT_EQ(event.transactionID(), 0);
    // The attributes stand in parentheses ahead of the braces, which list just the parameter. The
    // return and transaction IDs do not show in this text.
    EXPECT_EQ(event.description(), QStringLiteral("'aevt'('core'/'getd' to 'kpid'(512)){ '----':'utxt'(\"x\") }"));
}

// Types that hold entries, such as an object specifier or an event, cannot be made from bytes and
// give an empty result.
TEST(RawData, StandsForScalarsOnly)
{
    EXPECT_FALSE(Descriptor::withData(AppleEventType::objectSpecifier, QByteArray(8, '\0')));
    EXPECT_FALSE(Descriptor::withData(AppleEventType::appleEvent, QByteArray(8, '\0')));
    // Seven bytes must stay seven, with no padding or trimming to a rounder size.
    EXPECT_EQ(Descriptor::withData("qdrt", QByteArray(7, '\1'))->data().size(), 7) << "bytes are kept as given";
}

} // namespace
} // namespace sorvan::platform
