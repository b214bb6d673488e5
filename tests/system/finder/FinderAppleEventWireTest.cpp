/*
 * Compares the textual form of Finder Apple events and object specifiers with expected strings,
 * and checks how booleans and virtual locations are read from replies. Builders return an optional
 * descriptor, and text() turns an absent one into "nothing", so accepted and refused window IDs
 * share the same string comparison. Small helpers put together the expected specifiers, which
 * nest: a property specifier contains a window specifier, and an event contains either as its
 * direct object. Reply cases run the other way, from hand-made records to a recognised location.
 */
#include "platform/AppleEventCodes.h"
#include "system/finder/FinderAppleEvent.h"
#include "system/finder/FinderVirtualLocationReply.h"
#include "system/finder/FinderWindowBounds.h"
#include "system/finder/FinderWindowObjectSpecifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace sorvan {
namespace {

using platform::AppleEventDescriptor;

std::string text(const std::optional<AppleEventDescriptor>& descriptor)
{
    return descriptor ? descriptor->description().toStdString() : std::string("nothing");
}

// Held in 64 bits so that int32Max + 1 and int32Min - 1 in the cases below are real values and not
// overflows.
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();
// Cut to 32 bits, this id is 7: the id of another window.
constexpr std::int64_t sevenBeyond32Bits = (std::int64_t(1) << 32) + 7;

// Takes the ID as text, so the expected string does not depend on any number formatting. The
// entries must appear in exactly this order, since whole strings are compared.
std::string windowSpecifier(const char* id)
{
    return std::string("'obj '{ 'want':'type'('brow'), 'form':'enum'('ID  '), 'seld':'long'(") + id
        + "), 'from':'null'() }";
}

// The expected text is a full specifier, or "nothing" when the ID must be refused.
struct SpecifierCase {
    const char* name;
    std::int64_t windowID;
    std::string expected;
};

void PrintTo(const SpecifierCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowSpecifier : public ::testing::TestWithParam<SpecifierCase> {};

TEST_P(WindowSpecifier, NamesTheBrowserWindowByIdOnlyWithinThirtyTwoBits)
{
    EXPECT_EQ(text(finderWindowObjectSpecifier(GetParam().windowID)), GetParam().expected);
}

// Both ends of the signed 32-bit range are accepted, as are zero and negative IDs. One step
// outside, at 2147483648 or -2147483649, there is no specifier. 4294967303 must be refused too,
// since its low 32 bits are 7 and would address a different window.
INSTANTIATE_TEST_SUITE_P(
    Finder, WindowSpecifier,
    ::testing::Values(SpecifierCase{"Id", 42, windowSpecifier("42")},
                      SpecifierCase{"Zero", 0, windowSpecifier("0")},
                      SpecifierCase{"LargestSigned32Bit", int32Max, windowSpecifier("2147483647")},
                      SpecifierCase{"SmallestSigned32Bit", int32Min, windowSpecifier("-2147483648")},
                      SpecifierCase{"JustAbove32Bits", int32Max + 1, "nothing"},
                      SpecifierCase{"JustBelow32Bits", int32Min - 1, "nothing"},
                      SpecifierCase{"AnotherWindowsIdOnceCut", sevenBeyond32Bits, "nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertySpecifier, NamesThePropertyOfTheWindowSpecifier)
{
    // The window specifier sits in the 'from' entry, which here comes before the form and the
    // selector.
    EXPECT_EQ(text(finderPropertySpecifier(7, "pbnd")),
              "'obj '{ 'want':'type'('prop'), 'from':" + windowSpecifier("7")
                  + ", 'form':'enum'('prop'), 'seld':'type'('pbnd') }");
    // Without a window specifier there is nothing to nest, so the refusal carries over to the
    // property.
    EXPECT_EQ(text(finderPropertySpecifier(sevenBeyond32Bits, "pbnd")), "nothing");
}

struct EventCase {
    const char* name;
    // A function rather than a finished descriptor, so the event is built inside the test body
    // that checks it.
    std::function<std::optional<AppleEventDescriptor>()> build;
    std::string expected;
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(FinderEvent, CarriesItsClassTargetAndDirectObject)
{
    const std::optional<AppleEventDescriptor> event = GetParam().build();
    EXPECT_EQ(text(event), GetParam().expected);
    // Cases that expect "nothing" have no event to ask for its IDs.
    if (event) {
        EXPECT_EQ(event->returnID(), platform::autoGenerateReturnID);
        EXPECT_EQ(event->transactionID(), platform::anyTransactionID);
    }
}

// The default ID matches window 7, which the accepted events below all address.
std::string property(const char* code, const char* id = "7")
{
    return "'obj '{ 'want':'type'('prop'), 'from':" + windowSpecifier(id) + ", 'form':'enum'('prop'), 'seld':'type'('"
        + code + "') }";
}

// 512 is the process ID handed to the builders below. The target event takes no process ID and is
// addressed by bundle identifier, so it spells out its own target.
const std::string toFinder = " to 'kpid'(512)){ '----':";

INSTANTIATE_TEST_SUITE_P(
    Finder, FinderEvent,
    ::testing::Values(
        EventCase{"Activate", [] { return finderWindowActivateEvent(512, 7); },
                  "'aevt'('misc'/'actv'" + toFinder + windowSpecifier("7") + " }"},
        EventCase{"Close", [] { return finderWindowCloseEvent(512, 7); },
                  "'aevt'('core'/'clos'" + toFinder + windowSpecifier("7") + " }"},
        EventCase{"GetCollapsed", [] { return finderGetPropertyEvent(512, 7, FinderWindowProperty::collapsed); },
                  "'aevt'('core'/'getd'" + toFinder + property("wshd") + " }"},
        EventCase{"GetResizable", [] { return finderGetPropertyEvent(512, 7, FinderWindowProperty::resizable); },
                  "'aevt'('core'/'getd'" + toFinder + property("prsz") + " }"},
        EventCase{"SetBounds",
                  [] {
                      // The expected 'data' text is made from the same bounds descriptor, so this
                      // case checks where the value is placed in the event, not how bounds are
                      // encoded.
                      return finderSetPropertyEvent(512, 7, FinderWindowProperty::bounds,
                                                    *FinderWindowBounds{0, 0, 1, 1}.descriptor());
                  },
                  "'aevt'('core'/'setd'" + toFinder + property("pbnd") + ", 'data':"
                      + text(FinderWindowBounds{0, 0, 1, 1}.descriptor()) + " }"},
        EventCase{"TargetByBundleIdentifier", [] { return finderWindowTargetEvent(7); },
                  "'aevt'('core'/'getd' to 'bund'(\"com.apple.finder\")){ '----':" + property("fvtg") + " }"},
        EventCase{"ActivateBeyond32Bits", [] { return finderWindowActivateEvent(512, sevenBeyond32Bits); }, "nothing"},
        EventCase{"CloseBeyond32Bits", [] { return finderWindowCloseEvent(512, sevenBeyond32Bits); }, "nothing"},
        EventCase{"SetBeyond32Bits",
                  [] {
                      // The value is valid here; the window ID alone makes the builder return
                      // nothing.
                      return finderSetPropertyEvent(512, sevenBeyond32Bits, FinderWindowProperty::collapsed,
                                                    AppleEventDescriptor::boolean(true));
                  },
                  "nothing"},
        EventCase{"TargetBeyond32Bits", [] { return finderWindowTargetEvent(sevenBeyond32Bits); }, "nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BooleanCase {
    const char* name;
    AppleEventDescriptor descriptor;
    // An empty optional means that the descriptor is no boolean at all, which is different from a
    // boolean that is false.
    std::optional<bool> expected;
};

void PrintTo(const BooleanCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderBoolean : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(FinderBoolean, IsReadOnlyFromTheBooleanTypes)
{
    EXPECT_EQ(finderBooleanValue(GetParam().descriptor), GetParam().expected);
}

// Both forms of boolean are read: the type carrying a value and the separate true and false types.
// An integer 1 and the text "true" are not converted, although they look like a yes.
INSTANTIATE_TEST_SUITE_P(
    Finder, FinderBoolean,
    ::testing::Values(BooleanCase{"BooleanTrue", AppleEventDescriptor::boolean(true), true},
                      BooleanCase{"BooleanFalse", AppleEventDescriptor::boolean(false), false},
                      BooleanCase{"True", AppleEventDescriptor::trueValue(), true},
                      BooleanCase{"False", AppleEventDescriptor::falseValue(), false},
                      BooleanCase{"IntegerOneIsNoBoolean", AppleEventDescriptor::int32(1), std::nullopt},
                      BooleanCase{"TextIsNoBoolean", AppleEventDescriptor::text(QStringLiteral("true")), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply specifier built entry by entry; each entry left out when nothing.
AppleEventDescriptor reply(std::optional<AppleEventDescriptor> want, std::optional<AppleEventDescriptor> from,
                           std::optional<AppleEventDescriptor> form, std::optional<AppleEventDescriptor> seld,
                           bool asObjectSpecifier = true)
{
    // An entry that is left out is absent from the record, which differs from an entry holding a
    // null descriptor.
    AppleEventDescriptor record = AppleEventDescriptor::record();
    if (want)
        record.setDescriptor("want", *want);
    if (from)
        record.setDescriptor("from", *from);
    if (form)
        record.setDescriptor("form", *form);
    if (seld)
        record.setDescriptor("seld", *seld);
    // Coerced only when it has the four entries; the bare record stands for one without.
    if (!asObjectSpecifier)
        return record;
    // Should the coercion give nothing, the plain record is returned, so the helper always yields
    // a descriptor.
    return record.coerced("obj ").value_or(record);
}

// Together these four form the one accepted shape: an alias, in no container, selected by name,
// with an empty name. The cases below swap out one of them at a time.
const auto alias = AppleEventDescriptor::typeCode("alia");
const auto null = AppleEventDescriptor::null();
const auto byName = AppleEventDescriptor::enumCode("name");
const auto noName = AppleEventDescriptor::text(QString());

struct ReplyCase {
    const char* name;
    AppleEventDescriptor directObject;
    // UTF-8 text, decoded before matching. It is the window's name, and not the reply, that
    // decides which location is found.
    const char* windowName;
    // Replaces the table of names with an empty one, so that even a well-formed reply matches
    // nothing.
    bool emptyTable;
    std::optional<FinderVirtualLocation> expected;
};

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class VirtualLocationReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(VirtualLocationReply, RecognisesOnlyAnAliasWithoutNameOfAKnownWindowName)
{
    // Keys are compared exactly: "AirDrop" is found, "airdrop" is not.
    const FinderVirtualLocationTable names{{QStringLiteral("最近使用"), FinderVirtualLocation::recents},
                                           {QStringLiteral("Shared"), FinderVirtualLocation::shared},
                                           {QStringLiteral("AirDrop"), FinderVirtualLocation::airDrop}};
    const ReplyCase& c = GetParam();
    EXPECT_EQ(matchVirtualLocationReply(c.directObject, QString::fromUtf8(c.windowName),
                                        c.emptyTable ? FinderVirtualLocationTable() : names),
              c.expected);
}

// Each refused case departs from the accepted shape, the known window name or the filled table.
// WithoutName also stays a bare record, because the coercion needs all four entries.
// InsideAContainer puts a real window specifier where null is required, and NameThatIsNoText shows
// that a zero does not pass for an empty name.
INSTANTIATE_TEST_SUITE_P(
    Finder, VirtualLocationReply,
    ::testing::Values(
        ReplyCase{"Recents", reply(alias, null, byName, noName), "最近使用", false, FinderVirtualLocation::recents},
        ReplyCase{"AirDrop", reply(alias, null, byName, noName), "AirDrop", false, FinderVirtualLocation::airDrop},
        ReplyCase{"NameNotInTheTable", reply(alias, null, byName, noName), "Documents", false, std::nullopt},
        ReplyCase{"NameInAnotherCase", reply(alias, null, byName, noName), "airdrop", false, std::nullopt},
        ReplyCase{"EmptyTable", reply(alias, null, byName, noName), "最近使用", true, std::nullopt},
        ReplyCase{"AliasWithAName", reply(alias, null, byName, AppleEventDescriptor::text(QStringLiteral("最近使用"))),
                  "最近使用", false, std::nullopt},
        ReplyCase{"AFolder", reply(AppleEventDescriptor::typeCode("cfol"), null, byName, noName), "最近使用", false,
                  std::nullopt},
        ReplyCase{"InsideAContainer", reply(alias, *finderWindowObjectSpecifier(7), byName, noName), "最近使用", false,
                  std::nullopt},
        ReplyCase{"ById", reply(alias, null, AppleEventDescriptor::enumCode("ID  "), noName), "最近使用", false,
                  std::nullopt},
        ReplyCase{"NameThatIsNoText", reply(alias, null, byName, AppleEventDescriptor::int32(0)), "最近使用", false,
                  std::nullopt},
        ReplyCase{"WithoutName", reply(alias, null, byName, std::nullopt, false), "最近使用", false, std::nullopt},
        ReplyCase{"ARecordNotASpecifier", reply(alias, null, byName, noName, false), "最近使用", false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
