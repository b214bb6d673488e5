/*
 * Checks which Finder windows and application cards the store shows under each window scope. Each
 * test writes the store's full lists, its scope and its sets of on-screen or catalogued identities
 * directly, then reads the filtered lists back, so no refresh is involved. The two tables put a
 * single entry through the filter and expect one result or none. The last test uses several
 * entries to check that filtering keeps their stored order.
 */
#include "OverviewSamples.h"
#include "OverviewStoreFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace sorvan::test {
namespace {

constexpr std::int32_t finderPID = 300;
constexpr std::uint32_t finderWindowNumber = 77;
// Has the same process and window number as finderServerWindow(), so a mapped window and the
// identity sets refer to the same window.
const OverviewWindowDisplayKey finderKey{finderPID, finderWindowNumber};

// Fills in only the number and the owner, the two values that make up finderKey.
WindowServerWindow finderServerWindow()
{
    WindowServerWindow window;
    window.cgWindowID = finderWindowNumber;
    window.ownerPID = finderPID;
    return window;
}

// The mapping and the two flags vary separately, so a row can withhold one condition while the
// others hold.
struct FinderCase {
    const char* name;
    OverviewWindowScope scope;
    FinderCGWindowMappingState mapping;
    bool catalogued; // in currentFinderIdentities
    bool onScreen;   // in onScreenIdentities
    bool shown;
};

void PrintTo(const FinderCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderWindowsUnderScope : public OverviewStoreFixture, public ::testing::WithParamInterface<FinderCase> {};

// Under the current scope a window must be mapped, catalogued and on screen all at once. Each of
// the hidden rows breaks just one of these.
TEST_P(FinderWindowsUnderScope, ShowsOnlyVerifiedOnScreenWindowsUnderCurrent)
{
    const auto& c = GetParam();
    store->windowScope.set(c.scope);
    store->allFinderWindows.set({finderWindow(5, c.mapping)});
    // When a flag is false its set is left as the fixture made it, without finderKey.
    if (c.catalogued)
        store->currentFinderIdentities.set({finderKey});
    if (c.onScreen)
        store->onScreenIdentities.set({finderKey});
    EXPECT_EQ(store->finderWindows().size(), c.shown ? 1u : 0u);
}

using Mapping = FinderCGWindowMappingState;
// Short names for the scopes, shared by both tables below.
constexpr auto current = OverviewWindowScope::current;
constexpr auto all = OverviewWindowScope::all;

// In the rows that are not mapped, finderKey is still in both sets. Those windows must therefore
// be hidden because of the mapping, even though the number is on screen. The last row fails all
// three conditions and is still shown, since the all scope asks for none of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinderWindowsUnderScope,
    ::testing::Values(
        FinderCase{"MappedCataloguedOnScreen", current, Mapping::Mapped{finderServerWindow()}, true, true, true},
        FinderCase{"MappedOnScreenButNotCatalogued", current, Mapping::Mapped{finderServerWindow()}, false, true, false},
        FinderCase{"MappedCataloguedButOffScreen", current, Mapping::Mapped{finderServerWindow()}, true, false, false},
        FinderCase{"NotFoundWhileItsNumberIsOnScreen", current, Mapping::NotFound{finderPID}, true, true, false},
        FinderCase{"DuplicateCandidatesOnScreen", current,
                   Mapping::DuplicateCandidates{finderPID, {finderServerWindow(), finderServerWindow()}}, true, true, false},
        FinderCase{"OwnerMismatchOnScreen", current, Mapping::OwnerPIDMismatch{finderPID, finderServerWindow()}, true,
                   true, false},
        FinderCase{"NotEvaluated", current, Mapping::NotEvaluated{}, true, true, false},
        FinderCase{"AllShowsAnUnmappedOffScreenWindow", all, Mapping::NotFound{finderPID}, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ApplicationCase {
    const char* name;
    OverviewWindowScope scope;
    // Without a value the card keeps the read state that applicationCard() gave it.
    std::optional<LiveWindowReadState> readState; // none: current
    bool hasWindowServerIdentity;
    bool onScreen;
    bool shown;
};

void PrintTo(const ApplicationCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplicationCardsUnderScope : public OverviewStoreFixture, public ::testing::WithParamInterface<ApplicationCase> {};

// The card belongs to process 42 and has window number 9, which is why the on-screen identity
// below is {42, 9}.
TEST_P(ApplicationCardsUnderScope, ShowsOnlyCurrentOnScreenWindowsUnderCurrent)
{
    const auto& c = GetParam();
    const LiveProcessIdentity mail = processOf(QStringLiteral("com.apple.mail"), 42);
    OverviewApplicationCard card = applicationCard(1, mail, 9);
    if (c.readState)
        card.readState = *c.readState;
    // The on-screen set can still hold {42, 9} after this, so the NoWindowServerIdentity row shows
    // that a card without an identity is not matched by other means.
    if (!c.hasWindowServerIdentity)
        card.windowServerIdentity.reset();
    store->windowScope.set(c.scope);
    store->allApplicationCards.set({card});
    if (c.onScreen)
        store->onScreenIdentities.set({OverviewWindowDisplayKey{42, 9}});
    EXPECT_EQ(store->applicationCards().size(), c.shown ? 1u : 0u);
}

// The stale and unavailable rows are on screen with an identity, so only the read state can hide
// them. The last row is stale, has no identity and is off screen, and the all scope still shows
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationCardsUnderScope,
    ::testing::Values(
        ApplicationCase{"CurrentOnScreen", current, std::nullopt, true, true, true},
        ApplicationCase{"CurrentOffScreen", current, std::nullopt, true, false, false},
        ApplicationCase{"StaleOnScreen", current, LiveWindowReadState::stale(QStringLiteral("旧")), true, true, false},
        ApplicationCase{"UnavailableOnScreen", current, LiveWindowReadState::unavailable(QStringLiteral("无")), true,
                        true, false},
        ApplicationCase{"NoWindowServerIdentity", current, std::nullopt, false, true, false},
        ApplicationCase{"AllShowsAStaleOffScreenCard", all, LiveWindowReadState::stale(QStringLiteral("旧")), false,
                        false, true}),
    [](const auto& info) { return std::string(info.param.name); });

class ScopeFilter : public OverviewStoreFixture {};

// No scope is set here, so the expected results also depend on the store starting out with a scope
// that hides off-screen entries.
TEST_F(ScopeFilter, KeepsTheStoredOrderOfTheShownEntries)
{
    const LiveProcessIdentity mail = processOf(QStringLiteral("com.apple.mail"), 42);
    // The identifiers are deliberately unsorted. Cards 3, 1, 2 lose card 1 and must come back as
    // 3, 2, where sorting would give 2, 3.
    store->allApplicationCards.set({applicationCard(3, mail, 30), applicationCard(1, mail, 10), applicationCard(2, mail, 20)});
    store->allFinderWindows.set({finderWindow(9, finderPID, 90), finderWindow(8, finderPID, 80), finderWindow(7, finderPID, 70)});
    // Windows 10 and 80 are left out, which drops the middle entry of each list.
    store->onScreenIdentities.set({{42, 30}, {42, 20}, {finderPID, 90}, {finderPID, 70}});
    // All three Finder windows are catalogued, so window 8 can be missing from the result only
    // because it is off screen, leaving 9, 7.
    store->currentFinderIdentities.set({{finderPID, 90}, {finderPID, 80}, {finderPID, 70}});

    std::vector<LiveWindowID> cards;
    for (const auto& card : store->applicationCards())
        cards.push_back(card.id);
    EXPECT_EQ(cards, (std::vector<LiveWindowID>{windowIDOf(3), windowIDOf(2)}));
    std::vector<std::int64_t> windows;
    for (const auto& window : store->finderWindows())
        windows.push_back(window.sourceWindowID);
    EXPECT_EQ(windows, (std::vector<std::int64_t>{9, 7}));
}

} // namespace
} // namespace sorvan::test
