/*
 * Checks when two catalog keys or records count as the same. Source IDs and source identities are
 * listed as pairs with the expected answer, and one shared check compares each pair both ways and,
 * for equal pairs, compares the hashes. Snapshots and stale states are tested directly by changing
 * one part of a value at a time.
 */
#include "CatalogSamples.h"

#include "catalog/LiveWindowSourceIdentity.h"
#include "catalog/WindowCatalogSourceID.h"
#include "catalog/WindowCatalogSourceState.h"
#include "catalog/WindowEnumerationSnapshot.h"
#include "foundation/Hash.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::test {
namespace {

// Two keys of the catalog's tables and whether they are the same key. Equal keys must hash
// alike; different ones are different table entries.
template <class Key>
struct KeyPair {
    const char* name;
    Key a;
    Key b;
    bool equal;
};

// Lets GoogleTest name the pair in a failure instead of printing the bytes of both keys.
template <class Key>
void PrintTo(const KeyPair<Key>& c, std::ostream* os)
{
    *os << c.name;
}

// Equality is tried in both directions, so a lopsided operator fails. Hashes are compared for
// equal keys alone, because two different keys may share a hash without breaking a hash table.
template <class Key>
void expectKeyPair(const KeyPair<Key>& c)
{
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    if (c.equal) {
        EXPECT_EQ(hashValue(c.a), hashValue(c.b));
    }
}

// Defined above the pairs because they copy it during static initialisation, which follows the
// order of definition within a file. The missing launch date must count as a value of its own, not
// match any date.
const LiveProcessIdentity undatedEditor{QStringLiteral("com.example.editor"), 101, std::nullopt};

using SourceIDPair = KeyPair<WindowCatalogSourceID>;

// A relaunched process is another source, even for the same application. The Finder source also
// stays apart from the application source of the Finder's own process, so the two can hold
// separate entries.
const SourceIDPair sourceIDPairs[] = {
    {"SameProcessInstance", WindowCatalogSourceID::application(editor()), WindowCatalogSourceID::application(editor()), true},
    {"OtherLaunchDate", WindowCatalogSourceID::application(editor()), WindowCatalogSourceID::application(relaunchedEditor()),
     false},
    {"LaunchDateAgainstNone", WindowCatalogSourceID::application(editor()), WindowCatalogSourceID::application(undatedEditor),
     false},
    {"FinderAgainstTheFinderProcessesApplicationSource", WindowCatalogSourceID::finder(),
     WindowCatalogSourceID::application(finderProcess()), false},
    {"FinderAgainstFinder", WindowCatalogSourceID::finder(), WindowCatalogSourceID::finder(), true},
};

class SourceIDEquality : public ::testing::TestWithParam<SourceIDPair> {};

TEST_P(SourceIDEquality, ComparesEveryFieldOfTheProcess)
{
    expectKeyPair(GetParam());
}

// The pair's name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Catalog, SourceIDEquality, ::testing::ValuesIn(sourceIDPairs),
                         [](const auto& info) { return std::string(info.param.name); });

using SourceIdentityPair = KeyPair<LiveWindowSourceIdentity>;

// Most unequal rows change one part, such as at(0) against at(1), to show that this part alone
// separates the keys. Window number 31 appears under two cases and still gives two keys. In the
// last row é is one code point on one side and e plus a combining accent on the other; they must
// be equal and hash alike, so comparing or hashing the raw UTF-16 units would fail.
const SourceIdentityPair sourceIdentityPairs[] = {
    {"SameFinderWindow", LiveWindowSourceIdentity::finder(90, 4, 31, at(0)), LiveWindowSourceIdentity::finder(90, 4, 31, at(0)),
     true},
    {"FinderLaunchDateOnly", LiveWindowSourceIdentity::finder(90, 4, 31, at(0)),
     LiveWindowSourceIdentity::finder(90, 4, 31, at(1)), false},
    {"FinderLaunchDateAgainstNone", LiveWindowSourceIdentity::finder(90, 4, 31, at(0)),
     LiveWindowSourceIdentity::finder(90, 4, 31, std::nullopt), false},
    {"FinderWindowIDOnly", LiveWindowSourceIdentity::finder(90, 4, 31, at(0)),
     LiveWindowSourceIdentity::finder(90, 5, 31, at(0)), false},
    {"WindowServerProcessLaunch", LiveWindowSourceIdentity::windowServer(editor(), 11),
     LiveWindowSourceIdentity::windowServer(relaunchedEditor(), 11), false},
    {"AccessibilityToken", LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 1)),
     LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 2)), false},
    {"SameNumberThroughAnotherCase", LiveWindowSourceIdentity::windowServer(finderProcess(), 31),
     LiveWindowSourceIdentity::finder(90, 0, 31, finderProcess().launchDate), false},
    {"BundleIdentifierInCanonicalForms",
     LiveWindowSourceIdentity::windowServer({QStringLiteral("com.example.caf\u00e9"), 7, std::nullopt}, 3),
     LiveWindowSourceIdentity::windowServer({QStringLiteral("com.example.cafe\u0301"), 7, std::nullopt}, 3), true},
};

class SourceIdentityEquality : public ::testing::TestWithParam<SourceIdentityPair> {};

TEST_P(SourceIdentityEquality, ComparesTheCaseAndEveryField)
{
    expectKeyPair(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Catalog, SourceIdentityEquality, ::testing::ValuesIn(sourceIdentityPairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogRecordEquality, SnapshotsOfTheSameWindowsAtAnotherReadDiffer)
{
    const WindowEnumerationSnapshot read = enumeration({});
    // Each copy differs from the original in one field, so a failure points to the field that
    // equality ignores.
    WindowEnumerationSnapshot otherBatch = read;
    otherBatch.batchID = QUuid::createUuid();
    WindowEnumerationSnapshot otherTime = read;
    otherTime.observedAt = at(2);
    // Shows that a plain copy is equal, without which the two inequalities below would prove
    // little.
    EXPECT_EQ(read, WindowEnumerationSnapshot(read));
    EXPECT_NE(read, otherBatch);
    EXPECT_NE(read, otherTime);
}

TEST(CatalogRecordEquality, StaleStatesWithTheSameFailureInOtherGenerationsDiffer)
{
    const LiveWindowSourceFailure failure = applicationReadFailure(editor());
    EXPECT_EQ(WindowCatalogSourceState::stale(3, failure), WindowCatalogSourceState::stale(3, failure));
    // The failure is the same object, so the generation, 3 against 4, is the sole difference. The
    // next two lines vary the case and then the failure in the same way.
    EXPECT_NE(WindowCatalogSourceState::stale(3, failure), WindowCatalogSourceState::stale(4, failure));
    EXPECT_NE(WindowCatalogSourceState::stale(3, failure), WindowCatalogSourceState::current(3));
    EXPECT_NE(WindowCatalogSourceState::stale(3, failure), WindowCatalogSourceState::stale(3, applicationReadFailure(mail())));
}

} // namespace
} // namespace sorvan::test
