/*
 * Checks what the store tells a person about Scene actions: in the banner, in an alert, or not at
 * all. The pattern is to start an action, settle its call on the coordinator with answer or fail,
 * let the loop run what is due, and then look at message, alerts and the refresher's calls. An
 * alert holds back the refresh of its own action until it is closed, while a banner does not, so
 * the tests open the alert's closed gate before they expect a refresh. Calls are numbered across
 * the whole test, and a refresh adds a rebinding to the coordinator's list, which matters once a
 * second action follows. The banner tests at the top use virtual time, so their seconds are exact.
 */
#include "OverviewSamples.h"
#include "RefreshFixture.h"

#include "foundation/CancellationError.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceApplyStopped.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
using Style = OverviewStore::Message::Style;

class Banner : public RefreshFixture {};

// The second message appears at 3 s and is due at 7 s. At 4.5 s the first one's time is over and
// the second must still be there; it is there at 6.5 s too and gone at 7 s.
TEST_F(Banner, TheLastMessageStaysFourSecondsFromItsOwnTime)
{
    store->showMessage(L10n::readyText(QStringLiteral("first")), Style::success);
    loop.runFor(3s);
    store->showMessage(L10n::readyText(QStringLiteral("second")), Style::success);
    ASSERT_TRUE(store->message.value());
    EXPECT_EQ(store->message.value()->content.arguments, QStringList{QStringLiteral("second")});

    loop.runFor(1s + 500ms);
    EXPECT_TRUE(store->message.value()) << "the first one's dismissal never runs";
    loop.runFor(2s);
    EXPECT_TRUE(store->message.value());
    loop.runFor(500ms);
    EXPECT_FALSE(store->message.value());
}

// Showing an equal message is no change of value, so observers hear of it once. The time still
// starts anew: shown again at 3 s, it is there at 6 s and goes at 7 s, and its going is the second
// notification.
TEST_F(Banner, TheSameMessageAgainTellsNoOneButRestartsTheDismissal)
{
    int told = 0;
    const auto token = store->message.observe([&](const auto&) { ++told; });
    store->showMessage(L10n::readyText(QStringLiteral("saved")), Style::success);
    loop.runFor(3s);
    store->showMessage(L10n::readyText(QStringLiteral("saved")), Style::success);
    EXPECT_EQ(told, 1);
    loop.runFor(3s);
    EXPECT_TRUE(store->message.value());
    loop.runFor(1s);
    EXPECT_FALSE(store->message.value());
    EXPECT_EQ(told, 2);
}

// An error stays until a person has had time to read it: longer for a longer text, and for
// as long as the pointer rests on it, then a moment more.
TEST_F(Banner, AnErrorStaysForItsReadingAndWhileThePointerRestsOnIt)
{
    // The two steps add up to exactly 6 s, with the check at 5.9 s guarding against a dismissal
    // that comes too early.
    store->showMessage(L10n::readyText(QStringLiteral("Could not close.")), Style::error);
    loop.runFor(5s + 900ms);
    EXPECT_TRUE(store->message.value()) << "a short error stays 6 s";
    loop.runFor(100ms);
    EXPECT_FALSE(store->message.value());

    // Long enough to need more reading time than the short error. The test fixes a range, not a
    // value: still there after 8 s, gone by 28 s.
    const QString threeLines = QStringLiteral(
        "Could not close \"Docs — Safari\": the window shows a sheet asking whether to save the document. "
        "Switch to the app to check the document, then close the window there.");
    store->showMessage(L10n::readyText(threeLines), Style::error);
    loop.runFor(8s);
    EXPECT_TRUE(store->message.value()) << "a three-line error stays longer than a short one";
    loop.runFor(20s);
    EXPECT_FALSE(store->message.value());

    // Two of the six seconds have passed when the hold begins. After the release the message has
    // one second left, neither the four that remained nor none, although far more than six have
    // gone by.
    store->showMessage(L10n::readyText(QStringLiteral("Could not close.")), Style::error);
    loop.runFor(2s);
    store->holdMessage(true);
    loop.runFor(60s);
    EXPECT_TRUE(store->message.value()) << "the pointer rests on it";
    store->holdMessage(false);
    loop.runFor(900ms);
    EXPECT_TRUE(store->message.value()) << "it does not vanish as the pointer leaves";
    loop.runFor(100ms);
    EXPECT_FALSE(store->message.value());
}

// The pending dismissal must not own the store, or closing the drawer's store would be delayed by
// a banner.
TEST_F(Banner, ADismissalOutlivingTheStoreTouchesNothing)
{
    store->showMessage(L10n::readyText(QStringLiteral("bye")), Style::success);
    const std::weak_ptr<OverviewStore> weak = store;
    store.reset();
    EXPECT_TRUE(weak.expired()) << "the dismissal does not keep the store";
    // Runs past the four seconds of a success message, so the dismissal comes due with the store
    // already gone.
    loop.runFor(5s);
}

// Adds a Scene card to act on and a count of the presentations that the store announces.
class SceneActions : public RefreshFixture {
protected:
    SceneActions()
    {
        // The callback belongs to this store. A test that calls makeStore gets a store without it
        // and has to set it again if it wants to count.
        store->setOnWorkspacePresentation([this] { ++presentations; });
    }

    // Gives the finished sentence, with the arguments put into the key. It is empty when no
    // message is shown, so comparing it with a sentence also fails for a missing banner.
    QString bannerText() const
    {
        return store->message.value() ? L10n::text(store->message.value()->content) : QString();
    }

    // Carries the identifier and the name; a test that needs a pending migration sets it before it
    // applies.
    OverviewWorkspaceCard card = workspaceCard(uuidOf(3), QStringLiteral("写作"));
    int presentations = 0;
};

// The coordinator can succeed and still return lines about windows it could not place. These go
// into one alert, joined by line breaks, and the refresh comes after it.
TEST_F(SceneActions, AnUnfinishedApplyShowsOneLinePerTextThenRefreshes)
{
    const auto apply = start(store->applyWorkspace(card));
    ASSERT_EQ(coordinator->calls.size(), 1u);
    EXPECT_EQ(coordinator->calls[0]->operation, QStringLiteral("apply"));
    EXPECT_EQ(coordinator->calls[0]->workspaceID, card.id);
    // Announced while the apply is still running, as the coordinator has not answered yet.
    EXPECT_EQ(presentations, 1);

    coordinator->answer(0, {QStringLiteral("Mail：窗口未到位"), QStringLiteral("Notes：已最小化")});
    settle();
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0]->title, QStringLiteral("Scene 已应用，部分位置未完成"));
    EXPECT_EQ(alerts->alerts[0]->text, QStringLiteral("Mail：窗口未到位\nNotes：已最小化"));
    EXPECT_TRUE(refresher->calls.empty()) << "the refresh waits for the alert to close";

    // Opening the gate stands for the person closing the alert; the suspended apply goes on from
    // there to its refresh.
    alerts->alerts[0]->closed.open();
    settle();
    ASSERT_EQ(refresher->calls.size(), 1u);
    // No choice of processes: an apply may have moved windows of any application.
    EXPECT_FALSE(refresher->calls[0]->processes);
    EXPECT_TRUE(store->isRefreshing.value());
    completeCatalog(0);
    EXPECT_TRUE(apply.isFinished());
    EXPECT_FALSE(store->message.value()) << "the alert says what the apply left undone";
}

// The lines of an apply are titled by what it reached: a Scene that got no window into its tile
// (the coordinator leaves it blocked) was not applied, not even in part.
struct ApplyTitleCase {
    std::string name;
    // The status the coordinator holds for the Scene when it answers; no value means that it holds
    // none.
    std::optional<WorkspaceRuntimeStatus> status;
    QString title;
};

void PrintTo(const ApplyTitleCase& value, std::ostream* out)
{
    *out << value.name;
}

class SceneApplyTitle : public SceneActions, public ::testing::WithParamInterface<ApplyTitleCase> {};

// The lines are the same in each case, so the title can depend on nothing but the status.
TEST_P(SceneApplyTitle, TitlesTheLinesByWhetherAnyWindowWasPlaced)
{
    start(store->applyWorkspace(card));
    // Set after the apply has begun and before it is answered. The title has to follow the status
    // found at the end, not the one from the start.
    if (GetParam().status)
        coordinator->statusMap[card.id] = *GetParam().status;
    coordinator->answer(0, {QStringLiteral("Safari：窗口没有进入布局位置")});
    settle();
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0]->title, GetParam().title);
    EXPECT_EQ(alerts->alerts[0]->text, QStringLiteral("Safari：窗口没有进入布局位置"));
}

// Blocked is the one status here that gives the title of a failure. Partial and no status at all
// both give the title of an apply with parts left over.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SceneApplyTitle,
    ::testing::Values(
        ApplyTitleCase{"NothingPlaced", WorkspaceRuntimeStatus::blocked(QStringLiteral("Safari：窗口没有进入布局位置")),
                       QStringLiteral("无法应用 Scene")},
        ApplyTitleCase{"PlacedInPart", WorkspaceRuntimeStatus::partial(QStringLiteral("Safari：窗口没有进入布局位置")),
                       QStringLiteral("Scene 已应用，部分位置未完成")},
        ApplyTitleCase{"NoStatusKept", std::nullopt, QStringLiteral("Scene 已应用，部分位置未完成")}),
    [](const ::testing::TestParamInfo<ApplyTitleCase>& info) { return info.param.name; });

// Its panes go without a word: the drawer says the apply was stopped, as its other results.
TEST_F(SceneActions, AStoppedApplySaysSoAndRefreshes)
{
    // With the drawer active a stop is told in the banner; without it the same stop would open an
    // alert.
    store->setDrawerPresentationActive(true);
    const auto apply = start(store->applyWorkspace(card));
    // This error carries no lists of windows, so the sentence below ends after the name of the
    // Scene.
    coordinator->fail(0, std::make_exception_ptr(CancellationError()));
    settle();
    EXPECT_TRUE(alerts->alerts.empty()) << "a stopped apply asks nothing";
    // The two escapes are Unicode's first-strong isolate and its end. They surround the name so
    // that its writing direction cannot disturb the sentence, and they are part of the text
    // compared.
    EXPECT_EQ(bannerText(), QStringLiteral(u"已停止应用「\u2068写作\u2069」。"));
    ASSERT_TRUE(store->message.value());
    EXPECT_EQ(store->message.value()->style, Style::neutral) << "a stop is neither a success nor a failure";
    ASSERT_EQ(refresher->calls.size(), 1u);
    completeCatalog(0);
    EXPECT_TRUE(apply.isFinished());
}

// A stop is told with what it left, where the person looks: in the drawer's banner while the
// drawer is shown, else (the apply took the person to the Scene's desktop and the drawer went)
// in an alert.
struct StopCase {
    std::string name;
    // Passed to WorkspaceApplyStopped in the order placed, notPlaced, displacedBy, moved; the last
    // two have defaults so that the plain cases can leave them out.
    std::vector<QString> placed;
    std::vector<QString> notPlaced;
    bool drawerShown;
    QString words;
    QString displacedBy = {};  // the Scene applied after it that stopped it
    bool moved = false;        // a window not placed was moved to the Scene's desktop or asked into its tile
};

void PrintTo(const StopCase& value, std::ostream* out)
{
    *out << value.name;
}

class SceneApplyStop : public SceneActions, public ::testing::WithParamInterface<StopCase> {};

// The sentence is the same in both places, and the tone is neutral in both. What differs is the
// wait: the banner lets the refresh follow at once, the alert holds it until closed.
TEST_P(SceneApplyStop, SaysTheStopWithWhatItLeftWhereThePersonLooks)
{
    const StopCase& c = GetParam();
    // Set before the apply starts and kept to its end, so the store finds the intended state when
    // the stop comes in.
    store->setDrawerPresentationActive(c.drawerShown);
    const auto apply = start(store->applyWorkspace(card));
    coordinator->fail(0, std::make_exception_ptr(WorkspaceApplyStopped(c.placed, c.notPlaced, c.displacedBy, c.moved)));
    settle();
    if (c.drawerShown) {
        EXPECT_TRUE(alerts->alerts.empty());
        EXPECT_EQ(bannerText(), c.words);
        ASSERT_TRUE(store->message.value());
        EXPECT_EQ(store->message.value()->style, Style::neutral);
    } else {
        EXPECT_FALSE(store->message.value()) << "a banner in a drawer put away is seen by no one";
        ASSERT_EQ(alerts->alerts.size(), 1u);
        EXPECT_EQ(alerts->alerts[0]->title, QStringLiteral("已停止应用 Scene"));
        EXPECT_EQ(alerts->alerts[0]->text, c.words);
        EXPECT_EQ(alerts->alerts[0]->tone, OverviewAlertTone::neutral) << "marked as the banner marks it: no failure";
        alerts->alerts[0]->closed.open();
        settle();
    }
    ASSERT_EQ(refresher->calls.size(), 1u);
    completeCatalog(0);
    EXPECT_TRUE(apply.isFinished());
}

// The sentence is built from parts. The Scene that displaced this one is named if there is one.
// Arranged and unarranged windows are listed once something was placed or moved; with neither, the
// unarranged names are left out, since nothing was done to them.
INSTANTIATE_TEST_SUITE_P(
    Stops, SceneApplyStop,
    ::testing::Values(
        StopCase{"BeforeAnyWindowWasArranged", {}, {QStringLiteral("TextEdit"), QStringLiteral("Safari")}, true,
                 QStringLiteral(u"已停止应用「\u2068写作\u2069」，尚未排列任何窗口。")},
        StopCase{"AfterOneOfTwo", {QStringLiteral("TextEdit")}, {QStringLiteral("Safari")}, true,
                 QStringLiteral(u"已停止应用「\u2068写作\u2069」。已排列：TextEdit；未排列：Safari。")},
        StopCase{"AfterEveryWindowWasArranged", {QStringLiteral("TextEdit"), QStringLiteral("Safari")}, {}, true,
                 QStringLiteral(u"已停止应用「\u2068写作\u2069」；所有窗口都已排列。")},
        StopCase{"WithTheDrawerPutAway", {QStringLiteral("TextEdit")}, {QStringLiteral("Safari")}, false,
                 QStringLiteral(u"已停止应用「\u2068写作\u2069」。已排列：TextEdit；未排列：Safari。")},
        StopCase{"ByAnotherSceneAppliedAfterIt", {QStringLiteral("TextEdit")}, {QStringLiteral("Safari")}, true,
                 QStringLiteral(u"已停止应用「\u2068写作\u2069」，因为你随后应用了「\u2068浏览\u2069」。已排列：TextEdit；未排列：Safari。"),
                 QStringLiteral("浏览")},
        StopCase{"ByAnotherSceneBeforeAnyWindowWasArranged", {}, {QStringLiteral("TextEdit")}, true,
                 QStringLiteral(u"已停止应用「\u2068写作\u2069」，因为你随后应用了「\u2068浏览\u2069」。"),
                 QStringLiteral("浏览")},
        // Windows moved but not placed are named with what was done to them.
        StopCase{"BeforeAnyWindowWasPlacedWithWindowsMoved", {},
                 {QStringLiteral("TextEdit（已请求移入布局位置，尚未到达）"), QStringLiteral("Safari（已移到 Scene 的桌面，未放入布局位置）")},
                 false,
                 QStringLiteral(u"已停止应用「\u2068写作\u2069」，尚未排列任何窗口。未排列：TextEdit（已请求移入布局位置，尚未到达）和"
                                u"Safari（已移到 Scene 的桌面，未放入布局位置）。"),
                 {}, true},
        StopCase{"ByAnotherSceneBeforeAnyWindowWasPlacedWithAWindowMoved", {},
                 {QStringLiteral("TextEdit（已请求移入布局位置，尚未到达）")}, true,
                 QStringLiteral(u"已停止应用「\u2068写作\u2069」，因为你随后应用了「\u2068浏览\u2069」。未排列：TextEdit（已请求移入布局位置，尚未到达）。"),
                 QStringLiteral("浏览"), true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// The store itself refuses, before the coordinator is called or a presentation announced. The
// refusal still ends like other alerts, with a refresh after the closing.
TEST_F(SceneActions, AnUnfinishedMigrationStopsTheApplyAndSaysHowToGoOn)
{
    // An active migration has put windows where the Scene's saved layout does not expect them, so
    // applying would take them back.
    card.pendingMigrationStatus = WorkspaceMigrationStatus::active;
    const auto apply = start(store->applyWorkspace(card));
    settle();
    EXPECT_TRUE(coordinator->calls.empty()) << "the windows stay where the migration left them";
    EXPECT_EQ(presentations, 0);
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0]->title, QStringLiteral("无法应用 Scene"));
    EXPECT_EQ(alerts->alerts[0]->text,
              QStringLiteral(u"「\u2068写作\u2069」有未完成的迁移，现在应用会把窗口放回原来的位置。请先点按「编辑 Scene」，"
                             u"继续迁移或取消未完成操作。"));

    alerts->alerts[0]->closed.open();
    settle();
    ASSERT_EQ(refresher->calls.size(), 1u);
    completeCatalog(0);
    EXPECT_TRUE(apply.isFinished());
}

// A cancelled migration is still recorded on the card, so testing for the mere presence of a
// status would wrongly refuse this apply.
TEST_F(SceneActions, ACancelledMigrationLetsTheSceneApply)
{
    card.pendingMigrationStatus = WorkspaceMigrationStatus::cancelled;
    start(store->applyWorkspace(card));
    ASSERT_EQ(coordinator->calls.size(), 1u);
    EXPECT_EQ(coordinator->calls[0]->operation, QStringLiteral("apply"));
}

// Success is silent: with no lines returned there is neither alert nor banner, and the refresh
// alone brings the card up to date.
TEST_F(SceneActions, ACompleteApplyShowsNothingAndRefreshes)
{
    const auto apply = start(store->applyWorkspace(card));
    coordinator->answer(0);
    settle();
    EXPECT_TRUE(alerts->alerts.empty());
    EXPECT_FALSE(store->message.value());
    ASSERT_EQ(refresher->calls.size(), 1u);
    completeCatalog(0);
    EXPECT_TRUE(apply.isFinished());
}

// The card is pressed again before it shows its Scene busy: the apply under way goes on and
// tells its own end; no second apply is refused as busy.
TEST_F(SceneActions, ASecondPressOnACardBeingAppliedStartsNothing)
{
    const auto first = start(store->applyWorkspace(card));
    // The first apply is still waiting for the coordinator. The second task ends at once, without
    // a call, an alert or a refresh of its own.
    const auto second = start(store->applyWorkspace(card));
    settle();
    EXPECT_TRUE(second.isFinished());
    ASSERT_EQ(coordinator->calls.size(), 1u);
    EXPECT_TRUE(alerts->alerts.empty());

    coordinator->answer(0);
    settle();
    ASSERT_EQ(refresher->calls.size(), 1u);
    completeCatalog(0);
    EXPECT_TRUE(first.isFinished());
    start(store->applyWorkspace(card));
    const std::vector<QString> operations = coordinator->operations();
    // Counts the applies by name, because the refresh in between has put its rebinding into the
    // same list.
    EXPECT_EQ(std::count(operations.begin(), operations.end(), QStringLiteral("apply")), 2)
        << "once it ended, the card applies again";
}

// The person stops the apply right after the press, before the coordinator has it: by the
// card's stop button or by Escape in the drawer. The stop reaches the apply as it starts, and
// no later apply of the Scene.
struct EarlyStopCase {
    std::string name;
    // Takes the store and the identifier, so that a stop aimed at one Scene and a stop of whatever
    // is under way can run through the same test.
    std::function<void(OverviewStore&, const QUuid&)> stop;
};

void PrintTo(const EarlyStopCase& value, std::ostream* out)
{
    *out << value.name;
}

class SceneApplyStoppedAtOnce : public SceneActions, public ::testing::WithParamInterface<EarlyStopCase> {};

// Covers the gap between the press and the coordinator's start, when there is nothing yet to
// cancel there. The store has to remember the stop, hand it over with the apply, and forget it
// when that apply ends.
TEST_P(SceneApplyStoppedAtOnce, ReachesTheApplyAsItStartsAndNoLaterOne)
{
    store->setDrawerPresentationActive(true);
    // The task is made here and handed to start two lines below, so the stop falls between the
    // two.
    Task<void> asked = store->applyWorkspace(card);
    GetParam().stop(*store, card.id);
    const auto apply = start(std::move(asked));
    ASSERT_EQ(coordinator->calls.size(), 1u);
    // The predicate comes with the call. It is tested for being set before it is called, since
    // calling an empty function would throw.
    ASSERT_TRUE(coordinator->calls[0]->stoppedBeforeStart);
    EXPECT_TRUE(coordinator->calls[0]->stoppedBeforeStart()) << "the stop did not reach the apply";

    coordinator->fail(0, std::make_exception_ptr(WorkspaceApplyStopped({}, {QStringLiteral("TextEdit")})));
    settle();
    EXPECT_TRUE(alerts->alerts.empty());
    EXPECT_EQ(bannerText(), QStringLiteral(u"已停止应用「\u2068写作\u2069」，尚未排列任何窗口。"));
    completeCatalog(0);
    EXPECT_TRUE(apply.isFinished());
    // Returns whether there was an apply to stop, which is how Escape learns whether it still has
    // to do its usual work in the drawer.
    EXPECT_FALSE(store->stopApplyingWorkspaces()) << "nothing is under way any more";

    start(store->applyWorkspace(card));
    // Taken from the end of the list instead of index 1, because the refresh has added a rebinding
    // since the first apply.
    const std::shared_ptr<ScriptedCoordinator::Call> next = coordinator->calls.back();
    ASSERT_EQ(next->operation, QStringLiteral("apply"));
    EXPECT_FALSE(next->stoppedBeforeStart()) << "the stop outlived its apply";
}

// The button names its Scene. Escape names none and must report that it found an apply, although
// the coordinator does not have it yet.
INSTANTIATE_TEST_SUITE_P(
    Ways, SceneApplyStoppedAtOnce,
    ::testing::Values(EarlyStopCase{"TheCardsStopButton",
                                    [](OverviewStore& store, const QUuid& id) { store.cancelApplyingWorkspace(id); }},
                      EarlyStopCase{"EscapeInTheDrawer",
                                    [](OverviewStore& store, const QUuid&) {
                                        EXPECT_TRUE(store.stopApplyingWorkspaces()) << "no apply under way";
                                    }}),
    [](const ::testing::TestParamInfo<EarlyStopCase>& info) { return info.param.name; });

// Escape in the drawer stops an apply while its Scene is busy; once the apply has ended, in the
// moment before its task says so, the Escape is the drawer's again and stops nothing.
TEST_F(SceneActions, EscapeStopsAnApplyOnlyWhileItsSceneIsBusy)
{
    // From here on three states are passed through: asked for, busy, and ended but not yet
    // reported. A stop counts in the first two and not in the last.
    const auto apply = start(store->applyWorkspace(card));
    ASSERT_EQ(coordinator->calls.size(), 1u);
    // Asking the predicate plays the coordinator's part as it takes up the apply. From then on the
    // status of the Scene decides whether a stop has anything to reach.
    EXPECT_FALSE(coordinator->calls[0]->stoppedBeforeStart()) << "the coordinator starts it";

    // Opening counts as busy, so this stop goes to the coordinator as a cancellation for the
    // card's Scene.
    coordinator->statusMap[card.id] = WorkspaceRuntimeStatus::opening();
    EXPECT_TRUE(store->stopApplyingWorkspaces()) << "its Scene is busy: the apply is under way";
    ASSERT_EQ(coordinator->cancelled, std::vector<QUuid>{card.id});

    // The call is still unanswered, so the store's own task is running, but the status already
    // says that the work is done. A cancellation now would have nothing to act on.
    coordinator->statusMap[card.id] = WorkspaceRuntimeStatus::open();
    EXPECT_FALSE(store->stopApplyingWorkspaces()) << "the apply has ended";
    EXPECT_EQ(coordinator->cancelled.size(), 1u) << "an ended apply was stopped";

    coordinator->answer(0);
    settle();
    completeCatalog(0);
    EXPECT_TRUE(apply.isFinished());
}

// An error from the coordinator is told in an alert with the error's own wording, and the refresh
// waits for it as it does for an unfinished apply. No banner repeats it.
TEST_F(SceneActions, ARefusedApplyShowsTheFailureAlertThenRefreshes)
{
    const auto busy = WorkspaceLifecycleError::operationInProgress(card.id, QStringLiteral("应用"));
    const auto apply = start(store->applyWorkspace(card));
    coordinator->fail(0, std::make_exception_ptr(busy));
    settle();
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0]->title, QStringLiteral("无法应用 Scene"));
    EXPECT_EQ(alerts->alerts[0]->text, errorDetailText(busy));
    alerts->alerts[0]->closed.open();
    settle();
    ASSERT_EQ(refresher->calls.size(), 1u);
    completeCatalog(0);
    EXPECT_TRUE(apply.isFinished());
    EXPECT_FALSE(store->message.value());
}

// The alert suspends the apply's task and nothing more. If it blocked the loop, the delete started
// here would get neither its answer nor its refresh.
TEST_F(SceneActions, TheMainActorRunsOnWhileTheAlertIsOpen)
{
    start(store->applyWorkspace(card));
    coordinator->answer(0, {QStringLiteral("Mail：窗口未到位")});
    settle();
    ASSERT_EQ(alerts->alerts.size(), 1u);
    const auto other = start(store->deleteWorkspace(workspaceCard(uuidOf(4), QStringLiteral("Other"))));
    EXPECT_EQ(coordinator->operations(), (std::vector<QString>{QStringLiteral("apply"), QStringLiteral("delete")}));
    // The delete is call 1: the apply is call 0, and its refresh, which would add a rebinding, is
    // still held back by the alert.
    coordinator->answer(1);
    settle();
    EXPECT_EQ(refresher->calls.size(), 1u) << "the delete's refresh ran while the alert stayed open";
    completeCatalog(0);
    EXPECT_TRUE(other.isFinished());
}

// A delete is told in the banner, so the refresh does not wait for the person. The sentence also
// says that the windows stay open, because deleting a Scene does not close them.
TEST_F(SceneActions, ADeleteNamesTheSceneAndRefreshes)
{
    const auto remove = start(store->deleteWorkspace(card));
    EXPECT_EQ(coordinator->calls[0]->operation, QStringLiteral("delete"));
    coordinator->answer(0);
    settle();
    ASSERT_TRUE(store->message.value());
    EXPECT_EQ(store->message.value()->style, Style::success);
    EXPECT_EQ(bannerText(), QStringLiteral(u"已删除 Scene「\u2068写作\u2069」；原有窗口保持打开"));
    ASSERT_EQ(refresher->calls.size(), 1u);
    completeCatalog(0);
    EXPECT_TRUE(remove.isFinished());
    EXPECT_EQ(presentations, 0) << "deleting presents nothing";
}

// The coordinator's error knows the Scene by its identifier. The store has the card and can put
// the name into the sentence instead, and it refreshes so that the card of the missing Scene can
// go.
TEST_F(SceneActions, AFailedDeleteSaysWhatHappenedThenRefreshes)
{
    const auto missing = WorkspaceLifecycleError::workspaceNotFound(card.id);
    start(store->deleteWorkspace(card));
    coordinator->fail(0, std::make_exception_ptr(missing));
    settle();
    ASSERT_TRUE(store->message.value());
    EXPECT_EQ(store->message.value()->style, Style::error);
    EXPECT_EQ(bannerText(), QStringLiteral(u"Scene「\u2068写作\u2069」已被另一个程序或另一个 Sorvan 副本删除。"))
        << "in words, without the Scene's identifier";
    EXPECT_EQ(refresher->calls.size(), 1u);
    completeCatalog(0);
}

// Unlike apply and delete, showWorkspace hands back no task to start. The call reaches the
// coordinator when the loop runs, so each one is followed by settle.
TEST_F(SceneActions, ShowingOpensTheEditorOrSaysWhyNot)
{
    store->showWorkspace(card.id);
    settle();
    ASSERT_EQ(coordinator->calls.size(), 1u);
    EXPECT_EQ(coordinator->calls[0]->operation, QStringLiteral("open"));
    EXPECT_EQ(coordinator->calls[0]->workspaceID, card.id);
    // Counted before the coordinator answers, as with an apply: the presentation is announced when
    // the opening begins.
    EXPECT_EQ(presentations, 1);
    coordinator->answer(0);
    settle();
    EXPECT_FALSE(store->message.value());

    const auto error = WorkspaceLifecycleError::unavailable(QStringLiteral("no display"));
    store->showWorkspace(std::nullopt);
    settle();
    ASSERT_EQ(coordinator->calls.size(), 2u);
    EXPECT_EQ(coordinator->calls[1]->workspaceID, std::nullopt) << "a new Scene";
    // The first opening was call 0, and no refresh came between to add a rebinding, so the second
    // is call 1.
    coordinator->fail(1, std::make_exception_ptr(error));
    settle();
    ASSERT_TRUE(store->message.value());
    EXPECT_EQ(store->message.value()->style, Style::error);
    EXPECT_EQ(bannerText(), errorDetailText(error));
    EXPECT_TRUE(refresher->calls.empty()) << "no refresh follows";
}

// Applying and deleting end without a word when there is no coordinator, and without a refresh.
// Showing explains itself, as the person would otherwise wait for an editor that does not come.
TEST_F(SceneActions, WithoutACoordinatorOnlyShowingSpeaks)
{
    services.workspaceCoordinator = nullptr;
    makeStore();
    // The rebuilt store starts without the callback. Left unset, the count at the end would be
    // zero whatever the store did.
    store->setOnWorkspacePresentation([this] { ++presentations; });
    start(store->applyWorkspace(card));
    start(store->deleteWorkspace(card));
    EXPECT_FALSE(store->message.value());
    EXPECT_TRUE(alerts->alerts.empty());
    EXPECT_TRUE(refresher->calls.empty());

    store->showWorkspace(card.id);
    settle();
    ASSERT_TRUE(store->message.value());
    EXPECT_EQ(store->message.value()->style, Style::error);
    EXPECT_EQ(store->message.value()->content.key, QStringLiteral("Scene 保存功能不可用"));
    EXPECT_EQ(presentations, 0);
}

} // namespace
} // namespace sorvan::test
