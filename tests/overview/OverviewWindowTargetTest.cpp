/*
 * Checks how the overview store ties windows to its cards. A notification's process and window
 * number are turned into a layout target, and new bounds for such a target are carried to the
 * catalog, the location data and the cards, or through the file manager's store to its windows.
 * Further tables decide when a file manager window counts as live and which preview state its card
 * shows. The tests share one small desktop in which some windows are duplicated or mapped to
 * another owner, so that a loose match would pick the wrong one.
 */
#include "OverviewSamples.h"
#include "WindowActionFixture.h"

#include "overview/OverviewPreviewScheduling.h"
#include "system/finder/WindowConsoleStore.h"

namespace sorvan::test {
namespace {

// Includes raise, without which liveWindow does not count a window; the table of live windows
// takes it away in one case.
const LiveWindowCapabilities finderCapabilities{LiveWindowCapabilities::raise, LiveWindowCapabilities::move,
                                                LiveWindowCapabilities::resize};

// A desktop with two windows of the file manager and two of an application, listed in the
// catalog and in the store: the file manager's windows 70 and 72 (72 mapped under another
// owner), its window 1 and a copy 3 both mapped to 70; the application's cards of windows 80
// (token 1) and 81 (first without, then with an identity).
class WindowTargets : public WindowActionFixture {
protected:
    // The catalog gets the two file manager windows here. Tests that need the application's window
    // 80 in the catalog list it themselves, and one test relies on its absence.
    void SetUp() override
    {
        makeStore();
        listLive(catalogWindow(LiveWindowKind::finder, finder, 1, 70, finderCapabilities));
        listLive(catalogWindow(LiveWindowKind::finder, finder, 2, 72, finderCapabilities));
        // The second window is mapped to process 91 while the catalog has number 72 under process
        // 90, so number and owner disagree. The third repeats number 70 to show which of two
        // matches wins.
        store->allFinderWindows.set({finderWindow(1, finder.processIdentifier, 70),
                                     finderWindow(2, finder.processIdentifier + 1, 72),
                                     finderWindow(3, finder.processIdentifier, 70)});
        // Placed before card 3, which has the same window number 81 and an identity, so that a
        // search by number meets the card without identity first.
        OverviewApplicationCard withoutIdentity = applicationCard(2, mail, 81);
        withoutIdentity.accessibilityIdentity.reset();
        store->allApplicationCards.set({applicationCard(1, mail, 80), withoutIdentity, applicationCard(3, mail, 81)});
    }

    LiveProcessIdentity finder = processOf(QStringLiteral("com.apple.finder"), 90);
    LiveProcessIdentity mail = processOf(QStringLiteral("com.example.mail"), 200);
};

struct TargetCase {
    const char* name;
    // Chooses the listed process the event is built from: the file manager with process 90, or the
    // application with process 200.
    bool finderProcess;
    // The process's launch second: 0 is the listed instance, any other a relaunch.
    int launchSecond;
    // Empty when the notification carries no window number; such an event yields no target.
    std::optional<std::uint32_t> windowID;
    std::optional<WindowLayoutTarget> expected;
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class TargetCases : public WindowTargets, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetCases, JoinTheNotificationToTheWindowTheOverviewLists)
{
    const TargetCase& c = GetParam();
    const LiveProcessIdentity& listed = c.finderProcess ? finder : mail;
    // The event copies the bundle identifier and process number of the listed process, so a launch
    // second other than 0 is the one difference that makes it a relaunch.
    const WindowNotificationEvent event{
        processOf(listed.applicationBundleIdentifier, listed.processIdentifier, c.launchSecond), c.windowID,
        QStringLiteral("AXMoved")};
    EXPECT_EQ(store->layoutTarget(event), c.expected);
}

// Builds the identity that the sample card with this number carries: token 1 belongs to the card
// of window 80.
AccessibilityWindowIdentity mailToken(int token)
{
    return AccessibilityWindowIdentity{processOf(QStringLiteral("com.example.mail"), 200), AccessibilityWindowToken{token}};
}

// Number 70 yields window 1 and not its copy 3, as the first match wins. Number 72 yields nothing
// because its mapped owner is 91, not 90. Number 81 stops at card 2, which has no identity, and
// does not go on to card 3. With launch second 5 even a listed process and window number do not
// match.
INSTANTIATE_TEST_SUITE_P(
    Events, TargetCases,
    ::testing::Values(
        TargetCase{"FileManagerWindowWithoutNumber", true, 0, std::nullopt, std::nullopt},
        TargetCase{"FileManagerWindowTheFirstOfTwoMappedToIt", true, 0, 70,
                   WindowLayoutTarget::finder(FinderWindowPreviewIdentity{1, 70, 90})},
        TargetCase{"FileManagerNumberTheCatalogDoesNotList", true, 0, 71, std::nullopt},
        TargetCase{"FileManagerWindowMappedUnderAnotherOwner", true, 0, 72, std::nullopt},
        TargetCase{"FileManagerRelaunched", true, 5, 70, std::nullopt},
        TargetCase{"ApplicationWindowOfItsCard", false, 0, 80, WindowLayoutTarget::application(mailToken(1))},
        TargetCase{"ApplicationCardWithoutIdentityStopsTheSearch", false, 0, 81, std::nullopt},
        TargetCase{"ApplicationRelaunchedUnderTheSameNumber", false, 5, 80, std::nullopt},
        TargetCase{"ApplicationWindowWithoutCard", false, 0, 99, std::nullopt},
        TargetCase{"ApplicationEventWithoutNumber", false, 0, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTargets, AnApplicationBoundsUpdateReachesCatalogLocationAndCard)
{
    // SetUp leaves this window out of the catalog, and an update for a window the catalog lacks
    // changes nothing.
    const LiveWindow live = listLive(catalogWindow(LiveWindowKind::application, mail, 1, 80, {}));
    int locationChanges = 0;
    int cardChanges = 0;
    // The observers count changes made after they are registered; the registration itself adds
    // nothing, as the expected count of 1 shows.
    const auto watchLocations = store->locationWindows.observe([&](const auto&) { ++locationChanges; });
    const auto watchCards = store->allApplicationCards.observe([&](const auto&) { ++cardChanges; });
    const WorkspaceRect moved{300, 200, 500, 400};

    loop.runTask(store->updateLayoutBounds(WindowLayoutTarget::application(mailToken(1)), moved));

    EXPECT_EQ(catalogued(live.id)->bounds, moved);
    EXPECT_EQ(store->locationWindows.value().at(live.id).bounds, moved);
    EXPECT_EQ(store->allApplicationCards.value().at(0).bounds, moved);
    // Card 3 belongs to the same process but has another token, so its bounds must stay those of a
    // fresh sample.
    EXPECT_EQ(store->allApplicationCards.value().at(2).bounds, applicationCard(3, mail, 81).bounds);
    // One change for each list: the new bounds arrive in a single step, so observers do not see
    // intermediate states.
    EXPECT_EQ(locationChanges, 1);
    EXPECT_EQ(cardChanges, 1);
}

TEST_F(WindowTargets, AWindowMissingFromTheLocationDataStillUpdatesItsCard)
{
    const LiveWindow live = listLive(catalogWindow(LiveWindowKind::application, mail, 1, 80, {}));
    // Emptied after the window was listed, so the catalog still knows it. The update must reach
    // the card without putting an entry back into the location data.
    store->locationWindows.set({});
    const WorkspaceRect moved{300, 200, 500, 400};

    loop.runTask(store->updateLayoutBounds(WindowLayoutTarget::application(mailToken(1)), moved));

    EXPECT_TRUE(store->locationWindows.value().empty());
    EXPECT_EQ(store->allApplicationCards.value().at(0).bounds, moved);
}

// Token 1 matches a listed card, but the catalog has no such window, and that alone stops the
// update before it touches the card.
TEST_F(WindowTargets, AWindowTheCatalogDoesNotKnowChangesNothing)
{
    int changes = 0;
    const auto watchCards = store->allApplicationCards.observe([&](const auto&) { ++changes; });
    const auto cards = store->allApplicationCards.value();

    loop.runTask(store->updateLayoutBounds(WindowLayoutTarget::application(mailToken(1)), {1, 2, 3, 4}));

    EXPECT_EQ(store->allApplicationCards.value(), cards);
    EXPECT_EQ(changes, 0);
}

TEST_F(WindowTargets, AFileManagerBoundsUpdateReplacesItsWindowThroughTheFileManagerStore)
{
    const auto finderWindows = store->allFinderWindows.value();
    // The file manager's store must hold the window for the update to work; the next test leaves
    // this step out and nothing changes.
    services.finderStore->windows.set(finderWindows);
    const WorkspaceRect moved{300, 200, 500, 400};

    loop.runTask(store->updateLayoutBounds(WindowLayoutTarget::finder({1, 70, 90}), moved));

    // The same four numbers as the moved rectangle, in the type that a mapped window uses for its
    // bounds.
    const WindowServerBounds expected{300, 200, 500, 400};
    EXPECT_EQ(store->allFinderWindows.value().at(0).cgWindowMapping.mappedWindow()->bounds, expected);
    // The overview and the file manager's store must end up with equal snapshots, not just equal
    // bounds.
    EXPECT_EQ(services.finderStore->windows.value().at(0), store->allFinderWindows.value().at(0));
    // The copy mapped to the same window is no target of its own.
    EXPECT_EQ(store->allFinderWindows.value().at(2), finderWindows.at(2));
}

TEST_F(WindowTargets, AFileManagerWindowTheFileManagerStoreLacksChangesNothingInTheOverview)
{
    const auto finderWindows = store->allFinderWindows.value();

    loop.runTask(store->updateLayoutBounds(WindowLayoutTarget::finder({1, 70, 90}), {300, 200, 500, 400}));

    EXPECT_EQ(store->allFinderWindows.value(), finderWindows);
}

struct LiveFinderCase {
    const char* name;
    // Changes the catalog's observation or the file manager's snapshot before the observation is
    // listed.
    std::function<void(LiveWindowObservation&, FinderWindowSnapshot&)> arrange;
    bool expected;
};

void PrintTo(const LiveFinderCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveFinderCases : public WindowActionFixture, public ::testing::WithParamInterface<LiveFinderCase> {};

TEST_P(LiveFinderCases, OnlyACurrentRaisableFileManagerWindowOfTheSameNumberAndProcessCounts)
{
    makeStore();
    const LiveProcessIdentity finder = processOf(QStringLiteral("com.apple.finder"), 90);
    // Both sides start as a matching pair, number 70 and process 90, so the first case is live and
    // each further case fails through the one thing it alters.
    LiveWindowObservation live = catalogWindow(LiveWindowKind::finder, finder, 1, 70, finderCapabilities);
    FinderWindowSnapshot window = finderWindow(1, 90, 70);
    GetParam().arrange(live, window);
    listLive(live);
    EXPECT_EQ(store->liveWindow(window), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LiveFinderCases,
    ::testing::Values(
        LiveFinderCase{"CurrentAndRaisable", [](auto&, auto&) {}, true},
        LiveFinderCase{"NotMapped",
                       [](auto&, FinderWindowSnapshot& window) {
                           window.cgWindowMapping = FinderCGWindowMappingState::NotFound{90};
                       },
                       false},
        LiveFinderCase{"Stale",
                       [](LiveWindowObservation& live, auto&) {
                           live.window.readState = LiveWindowReadState::stale(QStringLiteral("旧"));
                       },
                       false},
        LiveFinderCase{"Unavailable",
                       [](LiveWindowObservation& live, auto&) {
                           live.window.readState = LiveWindowReadState::unavailable(QStringLiteral("未读"));
                       },
                       false},
        LiveFinderCase{"WithoutTheRaiseCapability",
                       [](LiveWindowObservation& live, auto&) {
                           live.window.capabilities = {LiveWindowCapabilities::move, LiveWindowCapabilities::resize};
                       },
                       false},
        LiveFinderCase{"AnotherWindowNumber",
                       [](auto&, FinderWindowSnapshot& window) { window = finderWindow(1, 90, 71); }, false},
        LiveFinderCase{"AnotherOwner", [](auto&, FinderWindowSnapshot& window) { window = finderWindow(1, 91, 70); },
                       false},
        LiveFinderCase{"AnApplicationWindowOfThatNumber",
                       [](LiveWindowObservation& live, auto&) {
                           // Number, process and capabilities stay the same; the kind of window is
                           // the sole difference.
                           live = catalogWindow(LiveWindowKind::application, live.window.process, 1, 70,
                                                finderCapabilities);
                       },
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds a preview state for one file-manager card only.
class OneStatePreviewScheduler final : public OverviewPreviewScheduling {
public:
    bool isPresentationActive() const override { return true; }
    void setPresentationActive(bool) override {}
    std::optional<OverviewCategory> selectedCategory() const override { return std::nullopt; }
    void setSelectedCategory(std::optional<OverviewCategory>) override {}
    void reschedule(bool, bool) override {}
    void cancelCapture(bool) override {}
    void updateTargets(std::vector<OverviewPreviewTarget>, bool) override {}
    // Answers for card 4 alone. An empty result means there is no state for the card, which the
    // store has to turn into Idle.
    std::optional<OverviewWindowPreviewState> previewState(const OverviewPreviewCardID& cardID) const override
    {
        if (cardID == OverviewPreviewCardID::finder(4))
            return OverviewWindowPreviewState::Loading{};
        return std::nullopt;
    }
};

TEST_F(WindowActionFixture, AFileManagerCardReadsItsPreviewStateOrIdle)
{
    // Set before makeStore, so that the store is built with this scheduler.
    services.previewScheduler = std::make_shared<OneStatePreviewScheduler>();
    makeStore();
    EXPECT_TRUE(std::holds_alternative<OverviewWindowPreviewState::Loading>(store->finderPreviewState(4).cases()));
    EXPECT_TRUE(std::holds_alternative<OverviewWindowPreviewState::Idle>(store->finderPreviewState(5).cases()));
}

} // namespace
} // namespace sorvan::test
