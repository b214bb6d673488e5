/*
 * Covers how a target list becomes card states. updateTargets drops repeated cards, keeps the
 * frames of cards whose window is unchanged, cancels the running pass and starts a new one only if
 * the selected tab has something to capture. An equal list is ignored unless forced. The tests
 * read this from the generation, which takes one step for a cancellation and one for a pass, so a
 * first frame after presenting carries generation 3. Cards that cannot be captured show a reason.
 */
#include "PreviewSchedulerFixture.h"

#include "localisation/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sorvan::test {
namespace {

using PreviewSchedulerTargets = PreviewSchedulerFixture;

TEST_F(PreviewSchedulerTargets, TheSameListUnforcedLeavesStatesGenerationAndThePassAlone)
{
    capturer->holding = true;
    present(OverviewCategory::application);
    const std::vector<OverviewPreviewTarget> targets{appTarget(1, 5), appTarget(2, 6)};
    scheduler->updateTargets(targets, false);
    loop.runUntilIdle();
    ASSERT_EQ(capturer->requests.size(), 1u);
    const std::uint64_t generation = scheduler->generation();
    // Both baselines are read while the pass waits in the capturer, so a restart or a needless
    // write of the states would show.
    const int notifications = stateNotifications;

    scheduler->updateTargets(targets, false);
    loop.runUntilIdle();

    EXPECT_EQ(scheduler->generation(), generation);
    EXPECT_EQ(stateNotifications, notifications);
    EXPECT_EQ(capturer->requests.size(), 1u);
    // Opening the gate proves the first pass is still alive, since its frames carry the generation
    // read before the second update.
    capturer->release.open();
    loop.runUntilIdle();
    EXPECT_EQ(stateOf(appCard(1)), "frame 5 @gen " + std::to_string(generation));
    EXPECT_EQ(stateOf(appCard(2)), "frame 6 @gen " + std::to_string(generation));
}

TEST_F(PreviewSchedulerTargets, TheSameListForcedCancelsThePassAndStartsANewOne)
{
    capturer->holding = true;
    present(OverviewCategory::application);
    const std::vector<OverviewPreviewTarget> targets{appTarget(1, 5)};
    scheduler->updateTargets(targets, false);
    loop.runUntilIdle();
    const std::uint64_t generation = scheduler->generation();

    scheduler->updateTargets(targets, true);
    loop.runUntilIdle();

    // One step for the cancellation, one for the new pass.
    EXPECT_EQ(scheduler->generation(), generation + 2);
    ASSERT_EQ(capturer->requests.size(), 2u);
    // The cancelled pass never delivered a frame, so there is none to keep and the card waits for
    // the new pass.
    EXPECT_EQ(stateOf(appCard(1)), "loading");
    capturer->release.open();
    loop.runUntilIdle();
    EXPECT_FALSE(capturer->requests[0]->returned) << "the first request was cancelled while it waited";
    EXPECT_EQ(stateOf(appCard(1)), "frame 5 @gen " + std::to_string(generation + 2));
}

TEST_F(PreviewSchedulerTargets, ForcedStartsNoPassWhenTheSelectedTabHasNothingToCapture)
{
    present(OverviewCategory::finder);
    // The finder card has no identity and window 5 belongs to the application tab, so the selected
    // tab offers nothing to capture.
    scheduler->updateTargets({appTarget(1, 5), finderTarget(9, std::nullopt)}, false);
    loop.runUntilIdle();
    const std::uint64_t generation = scheduler->generation();

    scheduler->updateTargets({appTarget(1, 5), finderTarget(9, std::nullopt)}, true);
    loop.runUntilIdle();

    EXPECT_EQ(scheduler->generation(), generation + 1) << "cancelled, no pass started";
    EXPECT_TRUE(capturer->requests.empty());
    EXPECT_EQ(stateOf(OverviewPreviewCardID::finder(9)), "identity: 未建立经过核验的 WindowServer 窗口身份");
    EXPECT_EQ(stateOf(appCard(1)), "none") << "cards of another tab are not scheduled";
}

TEST_F(PreviewSchedulerTargets, AnEmptyListEmptiesEverythingAndStartsNoPass)
{
    present(OverviewCategory::application);
    scheduler->updateTargets({appTarget(1, 5), appTarget(2, std::nullopt)}, false);
    loop.runUntilIdle();
    ASSERT_EQ(stateOf(appCard(1)), "frame 5 @gen 3");
    const std::uint64_t generation = scheduler->generation();

    scheduler->updateTargets({}, false);
    loop.runUntilIdle();

    EXPECT_TRUE(scheduler->targetsByCategory().empty());
    EXPECT_TRUE(scheduler->activeIdentityByCard().empty());
    EXPECT_TRUE(scheduler->states.value().empty());
    // The step is the cancellation's; without targets there is no second one for a pass, and the
    // one request counted below is from the first list.
    EXPECT_EQ(scheduler->generation(), generation + 1);
    EXPECT_EQ(capturer->requests.size(), 1u);
}

TEST_F(PreviewSchedulerTargets, CardsSharingAWindowAreRefusedAndAnotherCardIsCaptured)
{
    present(OverviewCategory::application);
    // Both cards that claim window 5 are refused, not only the later one, and their text gives the
    // number of claims. Window 6 has a single card and is the only identity in the request.
    scheduler->updateTargets({appTarget(1, 5), appTarget(2, 5), appTarget(3, 6)}, false);
    loop.runUntilIdle();

    EXPECT_EQ(stateOf(appCard(1)), "duplicate ×2");
    EXPECT_EQ(stateOf(appCard(2)), "duplicate ×2");
    EXPECT_EQ(stateOf(appCard(3)), "frame 6 @gen 3");
    ASSERT_EQ(capturer->requests.size(), 1u);
    EXPECT_EQ(capturer->requests[0]->identities, std::vector{windowIdentity(6)});
}

TEST_F(PreviewSchedulerTargets, ACardWhoseWindowIsUnchangedKeepsItsFrameWhileCapturedAgain)
{
    present(OverviewCategory::application);
    scheduler->updateTargets({appTarget(1, 5), appTarget(2, 6)}, false);
    loop.runUntilIdle();
    ASSERT_EQ(stateOf(appCard(1)), "frame 5 @gen 3");

    // Set only now, so the first pass could finish and card 1 already has a frame while the second
    // pass waits.
    capturer->holding = true;
    scheduler->updateTargets({appTarget(1, 5), appTarget(2, 7)}, false);
    std::vector<std::string> seen;
    // Declared after seen, so the token is destroyed first and the callback cannot write to a
    // vector that is gone.
    const ObservationToken watch =
        scheduler->states.observe([&](const OverviewPreviewStates&) { seen.push_back(stateOf(appCard(1))); });
    loop.runUntilIdle();

    EXPECT_EQ(stateOf(appCard(1)), "frame 5 @gen 3");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "loading"), 0);
    EXPECT_EQ(stateOf(appCard(2)), "loading") << "its window changed, so its old frame went";
    capturer->release.open();
    loop.runUntilIdle();
    // The new list takes the generation from 3 to 5, so this is a newly captured frame that
    // replaced the kept one.
    EXPECT_EQ(stateOf(appCard(1)), "frame 5 @gen 5");
    EXPECT_EQ(stateOf(appCard(2)), "frame 7 @gen 5");
}

TEST_F(PreviewSchedulerTargets, ACardWithoutIdentityShowsItsReasonOrTheDefaultText)
{
    present(OverviewCategory::application);
    OverviewPreviewTarget explained = appTarget(1, std::nullopt);
    // A reason that comes with the target is shown as it is; card 2 has none and falls back to the
    // default text.
    explained.identityUnavailableReason = QStringLiteral("窗口已最小化");
    scheduler->updateTargets({explained, appTarget(2, std::nullopt)}, false);
    loop.runUntilIdle();

    EXPECT_EQ(stateOf(appCard(1)), "identity: 窗口已最小化");
    EXPECT_EQ(stateOf(appCard(2)), "identity: 未建立经过核验的 WindowServer 窗口身份");
    EXPECT_TRUE(capturer->requests.empty());
    // With no identity to capture, no pass gets as far as asking for the permission.
    EXPECT_EQ(authorizer->preflightCount, 0);
}

TEST_F(PreviewSchedulerTargets, TheDefaultTextIsInTheLanguageInEffectAtThePass)
{
    present(OverviewCategory::application);
    Localization::shared().setResolved(AppLanguage::english);
    scheduler->updateTargets({appTarget(2, std::nullopt)}, false);
    // Read without running the loop, so the text was chosen within updateTargets. It is copied
    // before the shared language goes back to Chinese, which other tests here compare against.
    const std::string english = stateOf(appCard(2));
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);

    EXPECT_EQ(english, "identity: No verified window server identity was established for this window");
}

TEST_F(PreviewSchedulerTargets, ACardNamedTwiceKeepsItsFirstTarget)
{
    present(OverviewCategory::application);
    scheduler->updateTargets({appTarget(1, 5), appTarget(1, 6)}, false);
    loop.runUntilIdle();

    EXPECT_EQ(stateOf(appCard(1)), "frame 5 @gen 3") << "not refused as a window claimed twice";
    // The second entry is dropped and not merged, so window 6 is neither listed nor captured for
    // this card.
    EXPECT_EQ(scheduler->targetsByCategory().at(OverviewCategory::application), std::vector{appTarget(1, 5)});
}

struct QuietTabCase {
    const char* name;
    // Empty means that no tab is selected.
    std::optional<OverviewCategory> tab;
    // Goes to reschedule as its first argument: with true card 1 keeps frame 5, with false it
    // falls back to none.
    bool preservingStates;
    std::string expected;
};

void PrintTo(const QuietTabCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewSchedulerQuietTab : public PreviewSchedulerFixture, public ::testing::WithParamInterface<QuietTabCase> {};

TEST_P(PreviewSchedulerQuietTab, ClearsOrKeepsStatesAndCapturesNothing)
{
    present(OverviewCategory::application);
    // This card has an identity, so its state of none shows that the workspace tab starts no
    // capture even when it has a window.
    const OverviewPreviewTarget scene{appCard(2), OverviewCategory::workspace, windowIdentity(6), {}};
    scheduler->updateTargets({appTarget(1, 5), scene}, false);
    loop.runUntilIdle();
    ASSERT_EQ(stateOf(appCard(1)), "frame 5 @gen 3");

    scheduler->setSelectedCategory(GetParam().tab);
    scheduler->reschedule(GetParam().preservingStates, false);
    loop.runUntilIdle();

    EXPECT_EQ(stateOf(appCard(1)), GetParam().expected);
    EXPECT_EQ(stateOf(appCard(2)), "none");
    // The one request was made by the first pass, on the application tab.
    EXPECT_EQ(capturer->requests.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    ScenesOrNoTab, PreviewSchedulerQuietTab,
    ::testing::Values(QuietTabCase{"ScenesPreserving", OverviewCategory::workspace, true, "frame 5 @gen 3"},
                      QuietTabCase{"ScenesClearing", OverviewCategory::workspace, false, "none"},
                      QuietTabCase{"NoTabPreserving", std::nullopt, true, "frame 5 @gen 3"},
                      QuietTabCase{"NoTabClearing", std::nullopt, false, "none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewSchedulerTargets, EveryWriteOfTheStatesNotifiesButAnUnchangedPermissionDoesNot)
{
    int permissionNotifications = 0;
    const ObservationToken watch = scheduler->screenCapturePermissionState.observe(
        [&](ScreenCapturePermissionState) { ++permissionNotifications; });

    // Both calls clear states that are already empty and each one counts, so the states notify on
    // every write and not only on a change.
    scheduler->cancelCapture(true);
    scheduler->cancelCapture(true);
    // This call keeps the states and does not write them, so it has no share in the total below.
    scheduler->cancelCapture(false);
    present(OverviewCategory::application);
    scheduler->updateTargets({appTarget(1, 5)}, false);
    loop.runUntilIdle();
    // The same list is forced so that a second pass preflights and stores authorized again, which
    // must stay silent because the value is equal.
    scheduler->updateTargets({appTarget(1, 5)}, true);
    loop.runUntilIdle();

    // Two clears of empty states and the one of presenting; the first list: its filter,
    // loading, the frame; the forced one: its filter and the frame (the frame shown before is
    // never replaced by loading).
    EXPECT_EQ(stateNotifications, 2 + 1 + 3 + 2);
    EXPECT_EQ(permissionNotifications, 1) << "authorized once, not again on the second preflight";
}

} // namespace
} // namespace sorvan::test
