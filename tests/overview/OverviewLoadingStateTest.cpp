/*
 * Checks how the store decides that a tab is loading and how many placeholder cards it draws. Each
 * case writes the store's published state directly, with no refresh run, and then asks for both
 * answers. They depend on whether the category has loaded, whether it is loading again, the window
 * scope, the state of the visibility read and the number of cards shown. The two answers are
 * separate: a tab can be loading and draw no placeholder.
 */
#include "OverviewSamples.h"
#include "OverviewStoreFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace sorvan::test {
namespace {

constexpr auto finder = OverviewCategory::finder;
constexpr auto application = OverviewCategory::application;
constexpr auto workspace = OverviewCategory::workspace;
constexpr auto current = OverviewWindowScope::current;
constexpr auto all = OverviewWindowScope::all;

// One row of the decision table: the inputs first, then the two expected answers.
struct LoadingCase {
    const char* name;
    OverviewCategory category;
    OverviewWindowScope scope;
    // Whether the category has finished a load before. False is enough for the tab to count as
    // loading, even with no read running.
    bool loaded;
    // Whether a load of the category is running now.
    bool loading;
    bool visibilityLoading;
    // Separates the first visibility read, during which placeholders are drawn, from later ones,
    // during which the shown cards stay alone.
    bool hasLoadedVisibility;
    int cards;            // of the category, every one shown under either scope
    int unavailableCards; // of applications
    bool expectedLoading;
    int expectedPlaceholders;
};

// Lets GoogleTest name the failing case instead of dumping the bytes of the struct.
void PrintTo(const LoadingCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadingState : public OverviewStoreFixture, public ::testing::WithParamInterface<LoadingCase> {
protected:
    // Sets the whole state the two answers depend on. The cards of all three kinds are built, but
    // just the list of the tested category is filled.
    void fill(const LoadingCase& c)
    {
        std::vector<OverviewApplicationCard> cards;
        std::vector<FinderWindowSnapshot> windows;
        std::vector<OverviewWorkspaceCard> scenes;
        // Keys are pairs of process and window number and have to match the cards built below, or
        // scope current would hide the cards and change the count.
        OverviewWindowDisplayKeySet onScreen;
        OverviewWindowDisplayKeySet finderKeys;
        const LiveProcessIdentity mail = processOf(QStringLiteral("com.apple.mail"), 42);
        for (int i = 1; i <= c.cards; ++i) {
            // Card 3, for example, is window 3 of process 42, while Finder window 3 is window 1003
            // of process 300, so their keys differ in both parts.
            const auto number = static_cast<std::uint32_t>(i);
            cards.push_back(applicationCard(i, mail, number));
            windows.push_back(finderWindow(i, 300, 1000 + number));
            scenes.push_back(workspaceCard(uuidOf(i), QStringLiteral("Scene %1").arg(i)));
            onScreen.insert({42, number});
            onScreen.insert({300, 1000 + number});
            finderKeys.insert({300, 1000 + number});
        }
        std::vector<OverviewUnavailableApplicationCard> unavailable;
        // Processes start at 501, clear of the 42 and 300 used for the windows.
        for (int i = 1; i <= c.unavailableCards; ++i)
            unavailable.push_back(unavailableCard(processOf(QStringLiteral("com.example.app"), 500 + i)));
        if (c.category == application)
            store->allApplicationCards.set(cards);
        if (c.category == finder)
            store->allFinderWindows.set(windows);
        if (c.category == workspace)
            store->allWorkspaceCards.set(scenes);
        // Filled whatever the category, since a case without unavailable cards passes an empty
        // list.
        store->allUnavailableApplicationCards.set(unavailable);
        store->onScreenIdentities.set(onScreen);
        store->currentFinderIdentities.set(finderKeys);
        store->windowScope.set(c.scope);
        // The set holds at most the tested category, so the answer can't come from another tab
        // having loaded.
        store->loadedCategories.set(c.loaded ? std::set{c.category} : std::set<OverviewCategory>{});
        store->loadingCategories.set(c.loading ? std::set{c.category} : std::set<OverviewCategory>{});
        store->isVisibilityLoading.set(c.visibilityLoading);
        store->hasLoadedVisibility.set(c.hasLoadedVisibility);
    }
};

TEST_P(LoadingState, DecidesTheLoadingStateAndItsPlaceholders)
{
    const auto& c = GetParam();
    fill(c);
    EXPECT_EQ(store->isLoading(c.category), c.expectedLoading);
    EXPECT_EQ(store->placeholderCount(c.category), c.expectedPlaceholders);
}

// Placeholders fill the tab up to six while it has not loaded or waits for its first visibility
// read: 4 cards leave 2, and 8 cards leave 0. Under scope all, 3 cards and 2 unavailable ones make
// 5 and leave 1; under current the same cards count as 3 and leave 3. A reload of a loaded tab
// draws none, whatever its number of cards.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingState,
    ::testing::Values(
        // Before anything loaded every tab loads and draws six placeholders.
        LoadingCase{"NothingLoadedFinder", finder, current, false, false, true, false, 0, 0, true, 6},
        LoadingCase{"NothingLoadedApplications", application, current, false, false, true, false, 0, 0, true, 6},
        LoadingCase{"NothingLoadedScenes", workspace, current, false, false, true, false, 0, 0, true, 6},
        LoadingCase{"NothingLoadedScenesWithSomeCards", workspace, all, false, false, false, true, 4, 0, true, 2},
        // A loaded tab that reloads keeps its cards and draws no placeholder.
        LoadingCase{"LoadedApplicationsReloadUnderAll", application, all, true, true, true, false, 2, 0, true, 0},
        LoadingCase{"LoadedScenesReload", workspace, current, true, true, true, false, 1, 0, true, 0},
        LoadingCase{"LoadedFinderReloadAfterVisibility", finder, current, true, true, false, true, 1, 0, true, 0},
        // The Scene tab never waits for visibility; neither does scope all.
        LoadingCase{"ScenesIgnoreVisibility", workspace, current, true, false, true, false, 0, 0, false, 0},
        LoadingCase{"AllIgnoresVisibility", finder, all, true, false, true, false, 0, 0, false, 0},
        // Loaded under current while the first visibility read is pending: still loading,
        // filled up to six, never below zero.
        LoadingCase{"ApplicationsAwaitFirstVisibility", application, current, true, false, true, false, 2, 0, true, 4},
        LoadingCase{"FinderAwaitsFirstVisibility", finder, current, true, false, true, false, 3, 0, true, 3},
        LoadingCase{"MoreCardsThanPlaceholders", application, current, true, false, true, false, 8, 0, true, 0},
        LoadingCase{"LaterVisibilityReadDrawsNone", application, current, true, false, true, true, 1, 0, true, 0},
        LoadingCase{"LoadedAndVisible", finder, current, true, false, false, true, 1, 0, false, 0},
        // Unavailable-application cards count only under scope all.
        LoadingCase{"UnavailableCardsCountUnderAll", application, all, false, false, false, false, 3, 2, true, 1},
        LoadingCase{"UnavailableCardsNotShownUnderCurrent", application, current, false, false, false, false, 3, 2,
                    true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
