#include "system/finder/WindowConsoleStore.h"

#include "foundation/Gate.h"
#include "foundation/MainExecutor.h"
#include "foundation/VirtualLoop.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/finder/FinderProcessResolving.h"
#include "system/finder/FinderWindowClosing.h"
#include "system/finder/FinderWindowEnumerating.h"
#include "system/finder/FinderWindowOpening.h"
#include "system/finder/WindowServerInventoryProviding.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace sorvan {
namespace {

constexpr std::int32_t finderPID = 350;

FinderEnumerationFailure readFailure()
{
    return FinderEnumerationFailure(FinderEnumerationStage::enumerateBrowserWindows, std::nullopt,
                                    FinderEnumerationFailureCause::invalidResponse("list", "nothing"));
}

FinderWindowSnapshot snapshotOf(std::int64_t id, QString name = {}, FinderCGWindowMappingState mapping = {})
{
    return FinderWindowSnapshot{
        .sourceWindowID = id,
        .name = FinderMetadataState<QString>::available(std::move(name)),
        .location = FinderMetadataState<FinderWindowLocation>::available({QStringLiteral("file:///Users/a/"), QStringLiteral("a")}),
        .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
        .cgWindowMapping = std::move(mapping),
        .virtualLocation = std::nullopt,
        .minimized = std::nullopt,
        .maximized = std::nullopt,
        .resizable = std::nullopt,
    };
}

// Each read hands out the next scripted outcome, optionally held at a gate first.
class ScriptedEnumerator final : public FinderWindowEnumerating {
public:
    struct Outcome {
        std::vector<std::int64_t> ids;
        bool fails = false;
        std::shared_ptr<Gate> hold;
    };
    std::deque<Outcome> outcomes;
    int reads = 0;

    Task<std::vector<FinderWindowSnapshot>> enumerateWindows() override
    {
        ++reads;
        Outcome outcome = outcomes.empty() ? Outcome{} : outcomes.front();
        if (!outcomes.empty())
            outcomes.pop_front();
        if (outcome.hold)
            co_await outcome.hold->wait();
        if (outcome.fails)
            throw readFailure();
        std::vector<FinderWindowSnapshot> snapshots;
        for (const std::int64_t id : outcome.ids)
            snapshots.push_back(snapshotOf(id, QStringLiteral("w%1 read %2").arg(id).arg(reads)));
        co_return snapshots;
    }
    Task<std::vector<std::int64_t>> reconcileWindowIDs() override { co_return std::vector<std::int64_t>{}; }
};

// Lists one window-server window, owned by the file manager, per id it is told about.
class ListedInventory final : public WindowServerInventoryProviding {
public:
    std::vector<std::uint32_t> ids;
    bool unavailable = false;
    Task<WindowServerInventoryResult> loadInventory() override
    {
        if (unavailable)
            co_return WindowServerInventoryResult::unavailable(WindowServerInventoryFailure::WindowListReturnedNil{});
        WindowServerInventory inventory;
        for (const std::uint32_t id : ids)
            inventory.windows.push_back(WindowServerWindow{id, finderPID, {}, {}, {}, true});
        co_return WindowServerInventoryResult::available(inventory);
    }
};

class FixedResolver final : public FinderProcessResolving {
public:
    Task<FinderProcessResolutionResult> resolve() override
    {
        co_return FinderProcessResolutionResult::available(finderPID);
    }
};

// Records the windows acted on, in order; can hold or fail the action.
class RecordingControl final : public FinderWindowOpening, public FinderWindowClosing {
public:
    std::vector<std::string> calls;
    std::optional<FinderWindowControlFailure> failure;
    std::shared_ptr<Gate> hold;

    Task<void> open(FinderWindowPreviewIdentity identity) override { return act("open", identity); }
    Task<void> close(FinderWindowPreviewIdentity identity) override { return act("close", identity); }

private:
    Task<void> act(std::string what, FinderWindowPreviewIdentity identity)
    {
        calls.push_back(what + " " + std::to_string(identity.sourceWindowID));
        if (hold)
            co_await hold->wait();
        if (failure)
            throw *failure;
    }
};

std::vector<std::int64_t> ids(const std::vector<FinderWindowSnapshot>& windows)
{
    std::vector<std::int64_t> result;
    for (const auto& window : windows)
        result.push_back(window.sourceWindowID);
    return result;
}

class WindowConsoleStoreTest : public ::testing::Test {
protected:
    WindowConsoleStoreTest()
    {
        store = std::make_shared<WindowConsoleStore>(
            mainActor, loop.clock(),
            WindowConsoleStoreDependencies{enumerator, inventory, std::make_shared<FixedResolver>(), control, control});
        countToken = store->countState.observe([this](const WindowCountState& s) { seenCounts.push_back(s); });
    }

    // Reads these ids, every one listed by the window server.
    void refreshWith(std::vector<std::int64_t> windowIDs)
    {
        inventory->ids.clear();
        for (const std::int64_t id : windowIDs)
            inventory->ids.push_back(static_cast<std::uint32_t>(id));
        enumerator->outcomes.push_back({windowIDs, false, nullptr});
        loop.runTask(store->refresh());
    }

    // Runs the action without letting time pass, so its message is still shown.
    void act(Task<void> action)
    {
        const auto handle = spawn(loop.executor(), std::move(action));
        loop.runFor(std::chrono::seconds(0));
        ASSERT_TRUE(handle.isFinished());
        handle.result();
    }

    FinderWindowSnapshot listed(std::int64_t id) const
    {
        for (const auto& window : store->windows.value())
            if (window.sourceWindowID == id)
                return window;
        throw std::logic_error("not listed");
    }

    std::vector<WindowCountState> countStates() const { return seenCounts; }

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<ScriptedEnumerator> enumerator = std::make_shared<ScriptedEnumerator>();
    std::shared_ptr<ListedInventory> inventory = std::make_shared<ListedInventory>();
    std::shared_ptr<RecordingControl> control = std::make_shared<RecordingControl>();
    std::shared_ptr<WindowConsoleStore> store;
    std::vector<WindowCountState> seenCounts;
    ObservationToken countToken;
};

TEST_F(WindowConsoleStoreTest, DoesNotCrashWhenBuiltWithATemporaryMainActor)
{
    const auto built = std::make_shared<WindowConsoleStore>(
        MainExecutor(loop.executor()), loop.clock(),
        WindowConsoleStoreDependencies{enumerator, inventory, std::make_shared<FixedResolver>(), control, control});
    enumerator->outcomes.push_back({{1}, false, nullptr});
    inventory->ids = {1};
    loop.runTask(built->refresh());
    EXPECT_EQ(ids(built->windows.value()), std::vector<std::int64_t>{1});
}

TEST_F(WindowConsoleStoreTest, KnownWindowsKeepTheirPlacesWithFreshDataAndNewOnesGoLast)
{
    refreshWith({1, 2, 3});
    refreshWith({3, 4, 1});

    EXPECT_EQ(ids(store->windows.value()), (std::vector<std::int64_t>{1, 3, 4}));
    EXPECT_EQ(*listed(1).name.value(), QStringLiteral("w1 read 2"));
    ASSERT_NE(listed(4).cgWindowMapping.mappedWindow(), nullptr);
}

TEST_F(WindowConsoleStoreTest, ARepeatedIDKeepsOnePlaceAndTheOtherGoesLast)
{
    EXPECT_EQ(ids(WindowConsoleStore::orderLikeCurrentWindows(
                  {snapshotOf(5), snapshotOf(2), snapshotOf(5)}, {snapshotOf(2), snapshotOf(5)})),
              (std::vector<std::int64_t>{2, 5, 5}));
}

TEST_F(WindowConsoleStoreTest, CountMovesThroughRefreshingAndAFailedReadKeepsTheWindows)
{
    refreshWith({1, 2});
    int windowNotifications = 0;
    const auto token = store->windows.observe([&](const auto&) { ++windowNotifications; });
    enumerator->outcomes.push_back({{}, true, nullptr});
    loop.runTask(store->refresh());

    EXPECT_EQ(ids(store->windows.value()), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(windowNotifications, 0);
    EXPECT_EQ(store->lastEnumerationFailure.value(), readFailure());
    refreshWith({1, 2});

    EXPECT_EQ(store->lastEnumerationFailure.value(), std::nullopt);
    EXPECT_EQ(countStates(), (std::vector<WindowCountState>{
                                 WindowCountState::Refreshing{std::nullopt}, WindowCountState::Ready{2},
                                 WindowCountState::Refreshing{2}, WindowCountState::Degraded{readFailure().localizedMessage()},
                                 WindowCountState::Refreshing{std::nullopt}, WindowCountState::Ready{2}}));
    EXPECT_FALSE(store->isRefreshing.value());
}

TEST_F(WindowConsoleStoreTest, AnUnchangedReadDoesNotNotifyTheCards)
{
    enumerator->outcomes.push_back({{1}, false, nullptr});
    enumerator->outcomes.push_back({{1}, false, nullptr});
    // Same names on both reads, so the snapshots are equal.
    enumerator->reads = 0;
    inventory->ids = {1};
    loop.runTask(store->refresh());
    const auto first = store->windows.value();
    int windowNotifications = 0;
    const auto token = store->windows.observe([&](const auto&) { ++windowNotifications; });
    enumerator->reads = 0;
    loop.runTask(store->refresh());

    EXPECT_EQ(store->windows.value(), first);
    EXPECT_EQ(windowNotifications, 0);
}

TEST_F(WindowConsoleStoreTest, AnUnreadableWindowListStillCountsAndEveryWindowCarriesTheFailure)
{
    inventory->unavailable = true;
    enumerator->outcomes.push_back({{1, 2}, false, nullptr});
    loop.runTask(store->refresh());

    EXPECT_EQ(store->countState.value(), WindowCountState::Ready{2});
    for (const auto& window : store->windows.value())
        EXPECT_TRUE(std::holds_alternative<FinderCGWindowMappingState::InventoryUnavailable>(window.cgWindowMapping.cases()));
}

TEST_F(WindowConsoleStoreTest, WaitersResumeInArrivalOrderAfterAFailedRefresh)
{
    EXPECT_NO_THROW(loop.runTask(store->waitForRefreshCompletion())); // none under way
    auto hold = std::make_shared<Gate>();
    enumerator->outcomes.push_back({{}, true, hold});
    std::vector<int> resumed;
    auto waitAs = [&](int who) -> Task<void> {
        co_await store->waitForRefreshCompletion();
        resumed.push_back(who);
    };
    const auto refresh = spawn(loop.executor(), store->refresh());
    loop.runUntilIdle();
    const auto first = spawn(loop.executor(), waitAs(1));
    const auto second = spawn(loop.executor(), waitAs(2));
    loop.runTask(store->refresh()); // dropped: one is under way
    loop.runUntilIdle();
    EXPECT_TRUE(resumed.empty());

    hold->open();
    loop.runUntilIdle();
    EXPECT_EQ(resumed, (std::vector<int>{1, 2}));
    EXPECT_EQ(enumerator->reads, 1);
}

TEST_F(WindowConsoleStoreTest, ARefreshDuringAnOpenReturnsAtOnceAndIsNotRemembered)
{
    refreshWith({1});
    control->hold = std::make_shared<Gate>();
    const auto open = spawn(loop.executor(), store->openWindow(listed(1)));
    loop.runUntilIdle();
    const auto before = countStates().size();
    loop.runTask(store->refresh());
    EXPECT_FALSE(store->isRefreshing.value());

    control->hold->open();
    loop.runUntilIdle();
    EXPECT_EQ(enumerator->reads, 1);
    EXPECT_EQ(countStates().size(), before);
}

TEST_F(WindowConsoleStoreTest, AnOpenDuringARefreshWaitsForItBeforeContactingTheFileManager)
{
    refreshWith({1});
    const auto window = listed(1);
    auto hold = std::make_shared<Gate>();
    inventory->ids = {1};
    enumerator->outcomes.push_back({{1}, false, hold});
    const auto refresh = spawn(loop.executor(), store->refresh());
    loop.runUntilIdle();
    const auto open = spawn(loop.executor(), store->openWindow(window));
    loop.runUntilIdle();
    EXPECT_TRUE(control->calls.empty());
    EXPECT_EQ(store->openingWindowIDs.value(), (std::set<std::int64_t>{1}));

    hold->open();
    loop.runUntilIdle();
    EXPECT_EQ(control->calls, (std::vector<std::string>{"open 1"}));
    EXPECT_TRUE(store->openingWindowIDs.value().empty());
}

TEST_F(WindowConsoleStoreTest, ASecondActionOnOneWindowDoesNothing)
{
    refreshWith({1});
    control->hold = std::make_shared<Gate>();
    const auto close = spawn(loop.executor(), store->closeWindow(listed(1)));
    loop.runUntilIdle();
    loop.runTask(store->openWindow(listed(1)));
    EXPECT_EQ(store->message.value(), std::nullopt);
    control->hold->open();
    loop.runUntilIdle();
    EXPECT_EQ(control->calls, (std::vector<std::string>{"close 1"}));
}

TEST_F(WindowConsoleStoreTest, AWindowWithoutVerifiedIdentityIsRefusedWithoutAnEvent)
{
    const auto window = snapshotOf(7, QString(), FinderCGWindowMappingState::NotFound{finderPID});
    int openingNotifications = 0;
    const auto token = store->openingWindowIDs.observe([&](const auto&) { ++openingNotifications; });
    act(store->openWindow(window));

    const QString status = L10n::text(L10n::message("CG 清单中没有 Finder ID ", std::int64_t{7}, " 对应的窗口；Finder PID ", finderPID));
    EXPECT_TRUE(control->calls.empty());
    EXPECT_EQ(openingNotifications, 0);
    EXPECT_EQ(store->lastWindowControlFailure.value(),
              FinderWindowControlFailure(7, FinderWindowControlOperation::open,
                                         FinderWindowControlFailureCause::IdentityUnavailable{status}));
    EXPECT_EQ(store->message.value(),
              (WindowConsoleStore::Message{WindowConsoleStore::Message::Style::error,
                                           L10n::Message("无法安全打开「%1$@」：%2$@",
                                                         {L10n::text(L10n::message("Finder 窗口")), status})}));
}

TEST_F(WindowConsoleStoreTest, ASuccessfulCloseDropsTheWindowAndCountsTheRestEvenWhenDegraded)
{
    refreshWith({1, 2});
    const auto window = listed(1);
    enumerator->outcomes.push_back({{}, true, nullptr});
    loop.runTask(store->refresh());
    control->failure = FinderWindowControlFailure(1, FinderWindowControlOperation::close,
                                                  FinderWindowControlFailureCause::ScreenUnavailable{});
    act(store->closeWindow(window)); // fails first: the failure is kept
    EXPECT_EQ(store->lastWindowControlFailure.value(), control->failure);
    control->failure.reset();
    act(store->closeWindow(window));

    EXPECT_EQ(ids(store->windows.value()), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(store->countState.value(), WindowCountState::Ready{1});
    EXPECT_EQ(store->lastWindowControlFailure.value(), std::nullopt);
    ASSERT_TRUE(store->message.value().has_value());
    EXPECT_EQ(store->message.value()->content, L10n::Message("已关闭「%1$@」", {QStringLiteral("w1 read 1")}));
}

TEST_F(WindowConsoleStoreTest, ASuccessfulOpenMarksTheListedWindowNotMinimised)
{
    refreshWith({1});
    act(store->openWindow(listed(1)));
    EXPECT_EQ(listed(1).minimized, FinderMetadataState<bool>::available(false));
    EXPECT_EQ(store->message.value(), std::nullopt);
}

TEST_F(WindowConsoleStoreTest, AMessageStaysFourSecondsAfterTheLastOne)
{
    const auto window = snapshotOf(9); // not evaluated: refused with a message
    act(store->openWindow(window));
    loop.runFor(std::chrono::seconds(3));
    act(store->closeWindow(window));
    loop.runFor(std::chrono::seconds(3));
    EXPECT_NE(store->message.value(), std::nullopt);
    loop.runFor(std::chrono::seconds(1));
    EXPECT_EQ(store->message.value(), std::nullopt);
}

TEST_F(WindowConsoleStoreTest, BoundsUpdateOnlyForTheExactIdentity)
{
    refreshWith({1});
    EXPECT_EQ(store->updateMappedWindowBounds({1, 1, finderPID + 1}, WorkspaceRect(0, 0, 10, 10)), std::nullopt);
    const auto updated = store->updateMappedWindowBounds({1, 1, finderPID}, WorkspaceRect(10, 20, -5, 30));

    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(updated->cgWindowMapping.mappedWindow()->bounds, (WindowServerBounds{5, 20, 5, 30}));
    EXPECT_EQ(listed(1), *updated);
}

} // namespace
} // namespace sorvan
