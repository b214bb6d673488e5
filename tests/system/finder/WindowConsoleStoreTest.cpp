/*
 * Checks a window store's refresh, open, close, message and bounds behaviour on a virtual clock,
 * with scripted fakes behind it. A refresh takes snapshots from the scripted enumerator and
 * matches them to the listed inventory and the fixed process ID; opens and closes go to one
 * recording control. Tests queue outcomes before starting a refresh, and use gates to stop a
 * refresh or an action midway while another call comes in. Results are read from the store's
 * observable values, the fakes' records and the captured log.
 */
#include "system/finder/WindowConsoleStore.h"

#include "foundation/Gate.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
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
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace sorvan {
namespace {

// Shared by the resolver and the inventory, so that listed windows belong to the resolved process;
// a test that needs a wrong owner uses another number, such as 351.
constexpr std::int32_t finderPID = 350;

// Builds an equal value on each call, so a test can compare the failure the store kept with a
// fresh one.
FinderEnumerationFailure readFailure()
{
    return FinderEnumerationFailure(FinderEnumerationStage::enumerateBrowserWindows, std::nullopt,
                                    FinderEnumerationFailureCause::invalidResponse("list", "nothing"));
}

// A window with readable metadata. The mapping is left at its default unless given, and
// `minimized` starts as nullopt, so a later change to it can be told apart.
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
    // `fails` wins over `ids`: a failing outcome throws and its ids are not used. A null `hold`
    // means the read does not wait.
    struct Outcome {
        std::vector<std::int64_t> ids;
        bool fails = false;
        std::shared_ptr<Gate> hold;
    };
    // Taken from the front, one per read. Leftovers would be handed to a later refresh, so a test
    // should queue as many as it reads.
    std::deque<Outcome> outcomes;
    // Thrown by the next read instead of its outcome.
    std::exception_ptr error;
    // Counts started reads and also numbers the window names, so resetting it changes the names
    // that follow.
    int reads = 0;

    Task<std::vector<FinderWindowSnapshot>> enumerateWindows() override
    {
        // Counted before any wait or throw, so held and failed reads count too.
        ++reads;
        // Copied out before the pop, so the outcome outlives its place in the queue while the read
        // waits. With nothing queued, the default outcome is a successful read of no windows.
        Outcome outcome = outcomes.empty() ? Outcome{} : outcomes.front();
        if (!outcomes.empty())
            outcomes.pop_front();
        if (outcome.hold)
            co_await outcome.hold->wait();
        // The exchange clears the error, so one read throws and the next goes back to its
        // outcomes. The outcome for this read has already been popped by then and is lost.
        if (error)
            std::rethrow_exception(std::exchange(error, nullptr));
        if (outcome.fails)
            throw readFailure();
        std::vector<FinderWindowSnapshot> snapshots;
        // The read number in the name tells fresh data from old: window 1 is "w1 read 1" on the
        // first read and "w1 read 2" on the second.
        for (const std::int64_t id : outcome.ids)
            snapshots.push_back(snapshotOf(id, QStringLiteral("w%1 read %2").arg(id).arg(reads)));
        co_return snapshots;
    }
    Task<std::vector<std::int64_t>> reconcileWindowIDs() override { co_return std::vector<std::int64_t>{}; }
};

// Lists one window-server window, owned by the file manager, per id it is told about.
class ListedInventory final : public WindowServerInventoryProviding {
public:
    // Set apart from the enumerator's ids, so a test can list a window in one source and leave it
    // out of the other.
    std::vector<std::uint32_t> ids;
    bool unavailable = false;
    Task<WindowServerInventoryResult> loadInventory() override
    {
        if (unavailable)
            co_return WindowServerInventoryResult::unavailable(WindowServerInventoryFailure::WindowListReturnedNil{});
        WindowServerInventory inventory;
        // The owner is the same process ID the resolver gives, which lets the store map each of
        // these windows to the snapshot with the same id.
        for (const std::uint32_t id : ids)
            inventory.windows.push_back(WindowServerWindow{id, finderPID, {}, {}, {}, true});
        co_return WindowServerInventoryResult::available(inventory);
    }
};

// Resolves at once and to the same process each time, so a failed mapping in these tests comes
// from the inventory and not from here.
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
    // One list for opens and closes, as "open 1" or "close 1", so their order relative to each
    // other is kept.
    std::vector<std::string> calls;
    std::optional<FinderWindowControlFailure> failure;
    std::exception_ptr error; // thrown instead of a control failure
    std::shared_ptr<Gate> hold;

    Task<void> open(FinderWindowPreviewIdentity identity) override { return act("open", identity); }
    Task<void> close(FinderWindowPreviewIdentity identity) override { return act("close", identity); }

private:
    // Text and identity are taken by value, so they stay alive in the coroutine frame while the
    // action waits at the gate.
    Task<void> act(std::string what, FinderWindowPreviewIdentity identity)
    {
        // Recorded before the wait and the throws, so a held or failed action is in the list too.
        // An empty list therefore means that the control was not reached.
        calls.push_back(what + " " + std::to_string(identity.sourceWindowID));
        if (hold)
            co_await hold->wait();
        // Not cleared, unlike the enumerator's error: each later action fails too until a test
        // resets it. It also comes before `failure` when both are set.
        if (error)
            std::rethrow_exception(error);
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

// Closes the window once `lifetime` has passed since it began.
Task<void> closeAfterAMessageLifetime(std::shared_ptr<WindowConsoleStore> store, Clock& clock,
                                      FinderWindowSnapshot window, std::chrono::milliseconds lifetime)
{
    // The clock is held by reference and must outlive this wait; the store is kept alive by its
    // shared pointer.
    co_await clock.sleep(lifetime);
    co_await store->closeWindow(std::move(window));
}

// Gives the error back if it has the domain for unexpected errors and its description contains
// `what`, otherwise null. A null input gives null, so callers can pass the result of a failed
// `get_if` straight in.
const NSErrorSnapshot* unexpectedError(const NSErrorSnapshot* error, const char* what)
{
    if (!error || error->domain != QStringLiteral("Sorvan.UnexpectedError") || !error->description.contains(what))
        return nullptr;
    return error;
}

class WindowConsoleStoreTest : public ::testing::Test {
protected:
    WindowConsoleStoreTest()
    {
        // The fakes have default initialisers, which run before this body, so `dependencies()`
        // already finds them built.
        store = std::make_shared<WindowConsoleStore>(
            mainActor, loop.clock(),
            dependencies());
        // Observing starts after construction, and `seenCounts` gets the changes only: the first
        // entry a test expects is the first refresh, not the initial state.
        countToken = store->countState.observe([this](const WindowCountState& s) { seenCounts.push_back(s); });
    }

    // Reads these ids, every one listed by the window server.
    void refreshWith(std::vector<std::int64_t> windowIDs)
    {
        // Replaces the whole list, so a window left out of this refresh is gone from the window
        // server too.
        inventory->ids.clear();
        for (const std::int64_t id : windowIDs)
            inventory->ids.push_back(static_cast<std::uint32_t>(id));
        // Goes to the back of the queue, so this helper reads the given ids only when no older
        // outcome is waiting.
        enumerator->outcomes.push_back({windowIDs, false, nullptr});
        loop.runTask(store->refresh());
    }

    // Runs the action without letting time pass, so its message is still shown.
    void act(Task<void> action)
    {
        const auto handle = spawn(loop.executor(), std::move(action));
        loop.runFor(std::chrono::seconds(0));
        // A fatal assertion leaves only this helper, not the test that called it. It fires if the
        // action still waits at a gate or needs time to pass.
        ASSERT_TRUE(handle.isFinished());
        handle.result();
    }

    // Returns a copy, so a test can keep a window after the store has changed or dropped it. An
    // unknown id throws, which ends the test instead of comparing against a made-up window.
    FinderWindowSnapshot listed(std::int64_t id) const
    {
        for (const auto& window : store->windows.value())
            if (window.sourceWindowID == id)
                return window;
        throw std::logic_error("not listed");
    }

    std::vector<WindowCountState> countStates() const { return seenCounts; }

    // The opener and closer are the same object, which gives one ordered record of both. The null
    // members serve previews, permissions, minimising and maximising, which these tests do not
    // use.
    WindowConsoleStoreDependencies dependencies() const
    {
        return {.enumerator = enumerator,
                .inventoryProvider = inventory,
                .finderProcessResolver = std::make_shared<FixedResolver>(),
                .previewCapturer = nullptr,
                .screenCapturePermissionAuthorizer = nullptr,
                .windowOpener = control,
                .windowCloser = control,
                .windowMinimizer = nullptr,
                .windowMaximizer = nullptr};
    }

    VirtualLoop loop;
    // Needs the loop's executor, so it must stay declared after `loop`.
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<ScriptedEnumerator> enumerator = std::make_shared<ScriptedEnumerator>();
    std::shared_ptr<ListedInventory> inventory = std::make_shared<ListedInventory>();
    std::shared_ptr<RecordingControl> control = std::make_shared<RecordingControl>();
    std::shared_ptr<WindowConsoleStore> store;
    std::vector<WindowCountState> seenCounts;
    // Declared last and so destroyed first, before the store it observes and the vector its
    // callback fills.
    ObservationToken countToken;
};

TEST_F(WindowConsoleStoreTest, DoesNotCrashWhenBuiltWithATemporaryMainActor)
{
    // The executor passed here dies at the end of this statement, and the refresh runs later. A
    // store that kept a mere reference to it would use a dead object.
    const auto built = std::make_shared<WindowConsoleStore>(
        MainExecutor(loop.executor()), loop.clock(),
        dependencies());
    enumerator->outcomes.push_back({{1}, false, nullptr});
    inventory->ids = {1};
    loop.runTask(built->refresh());
    EXPECT_EQ(ids(built->windows.value()), std::vector<std::int64_t>{1});
}

TEST_F(WindowConsoleStoreTest, KnownWindowsKeepTheirPlacesWithFreshDataAndNewOnesGoLast)
{
    refreshWith({1, 2, 3});
    refreshWith({3, 4, 1});

    // From 1, 2, 3 and a read of 3, 4, 1: the known 1 and 3 keep their old order, 2 is gone, and
    // the new 4 goes last although it was read before 1.
    EXPECT_EQ(ids(store->windows.value()), (std::vector<std::int64_t>{1, 3, 4}));
    EXPECT_EQ(*listed(1).name.value(), QStringLiteral("w1 read 2"));
    ASSERT_NE(listed(4).cgWindowMapping.mappedWindow(), nullptr);
}

TEST_F(WindowConsoleStoreTest, ARepeatedIDKeepsOnePlaceAndTheOtherGoesLast)
{
    // The first list is the new read, the second the current order. Window 2 takes the first
    // place, one 5 takes the second, and the other 5 finds its place used and goes to the end; no
    // window is dropped.
    EXPECT_EQ(ids(WindowConsoleStore::orderLikeCurrentWindows(
                  {snapshotOf(5), snapshotOf(2), snapshotOf(5)}, {snapshotOf(2), snapshotOf(5)})),
              (std::vector<std::int64_t>{2, 5, 5}));
}

TEST_F(WindowConsoleStoreTest, CountMovesThroughRefreshingAndAFailedReadKeepsTheWindows)
{
    refreshWith({1, 2});
    int windowNotifications = 0;
    // Observed only after the first refresh, so the count covers the failed read alone up to the
    // check.
    const auto token = store->windows.observe([&](const auto&) { ++windowNotifications; });
    enumerator->outcomes.push_back({{}, true, nullptr});
    loop.runTask(store->refresh());

    EXPECT_EQ(ids(store->windows.value()), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(windowNotifications, 0);
    EXPECT_EQ(store->lastEnumerationFailure.value(), readFailure());
    refreshWith({1, 2});

    EXPECT_EQ(store->lastEnumerationFailure.value(), std::nullopt);
    // A refreshing state carries the count known before it: none at first, then 2 after a ready
    // state. A degraded state holds a message and no count, so the refresh after it starts from
    // none again.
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
    // Makes this read number one again, so it names the window "w1 read 1" like the first. Without
    // the reset the name would be "w1 read 2", the lists would differ and a notification would be
    // due.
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

    // The count comes from the enumerated windows, so it is 2 although none of them could be
    // mapped.
    EXPECT_EQ(store->countState.value(), WindowCountState::Ready{2});
    for (const auto& window : store->windows.value())
        EXPECT_TRUE(std::holds_alternative<FinderCGWindowMappingState::InventoryUnavailable>(window.cgWindowMapping.cases()));
}

TEST_F(WindowConsoleStoreTest, WaitersResumeInArrivalOrderAfterAFailedRefresh)
{
    EXPECT_NO_THROW(loop.runTask(store->waitForRefreshCompletion())); // none under way
    auto hold = std::make_shared<Gate>();
    // Held and failing: the waiters gather during the hold, and the failure then shows that they
    // are released without a successful read.
    enumerator->outcomes.push_back({{}, true, hold});
    std::vector<int> resumed;
    // The captures live in this lambda object and not in the coroutine frame, so it must outlive
    // the waiters started from it.
    auto waitAs = [&](int who) -> Task<void> {
        co_await store->waitForRefreshCompletion();
        resumed.push_back(who);
    };
    const auto refresh = spawn(loop.executor(), store->refresh());
    // Lets the refresh reach the gate first. Otherwise the waiters could find none under way and
    // return at once.
    loop.runUntilIdle();
    const auto first = spawn(loop.executor(), waitAs(1));
    const auto second = spawn(loop.executor(), waitAs(2));
    loop.runTask(store->refresh()); // dropped: one is under way
    loop.runUntilIdle();
    EXPECT_TRUE(resumed.empty());

    hold->open();
    loop.runUntilIdle();
    EXPECT_EQ(resumed, (std::vector<int>{1, 2}));
    // The dropped call did not reach the enumerator, neither at once nor after the first one
    // ended.
    EXPECT_EQ(enumerator->reads, 1);
}

TEST_F(WindowConsoleStoreTest, ARefreshDuringAnOpenReturnsAtOnceAndIsNotRemembered)
{
    refreshWith({1});
    // Holds the open inside the control, so the refresh below comes while the action is under way.
    control->hold = std::make_shared<Gate>();
    const auto open = spawn(loop.executor(), store->openWindow(listed(1)));
    loop.runUntilIdle();
    const auto before = countStates().size();
    // Finishes although the gate is still shut, so the refresh does not wait for the open.
    loop.runTask(store->refresh());
    EXPECT_FALSE(store->isRefreshing.value());

    control->hold->open();
    loop.runUntilIdle();
    // Still the one read from the setup. A remembered refresh would have run once the open ended,
    // making it 2.
    EXPECT_EQ(enumerator->reads, 1);
    EXPECT_EQ(countStates().size(), before);
}

TEST_F(WindowConsoleStoreTest, AnOpenDuringARefreshWaitsForItBeforeContactingTheFileManager)
{
    refreshWith({1});
    // Taken before the second refresh starts, so the open uses an identity verified by the first
    // one.
    const auto window = listed(1);
    auto hold = std::make_shared<Gate>();
    inventory->ids = {1};
    enumerator->outcomes.push_back({{1}, false, hold});
    const auto refresh = spawn(loop.executor(), store->refresh());
    loop.runUntilIdle();
    const auto open = spawn(loop.executor(), store->openWindow(window));
    loop.runUntilIdle();
    EXPECT_TRUE(control->calls.empty());
    // The window is marked as opening while it still waits for the refresh, before the control
    // hears of it.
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
    // An open on a window that is still closing: it returns without waiting for the gate, and the
    // checks show neither a message nor a call to the control.
    loop.runTask(store->openWindow(listed(1)));
    EXPECT_EQ(store->message.value(), std::nullopt);
    control->hold->open();
    loop.runUntilIdle();
    EXPECT_EQ(control->calls, (std::vector<std::string>{"close 1"}));
}

TEST_F(WindowConsoleStoreTest, AWindowWithoutVerifiedIdentityIsRefusedWithoutAnEvent)
{
    // The empty name and the missing mapping both matter: the message has to fall back to a
    // general window name, and the action has to be refused.
    const auto window = snapshotOf(7, QString(), FinderCGWindowMappingState::NotFound{finderPID});
    int openingNotifications = 0;
    const auto token = store->openingWindowIDs.observe([&](const auto&) { ++openingNotifications; });
    const LogCapture log(LogPrivacy::reveal);
    act(store->openWindow(window));

    const QString status = L10n::text(L10n::message("CG 清单中没有 Finder ID ", std::int64_t{7}, " 对应的窗口；Finder PID ", finderPID));
    EXPECT_TRUE(control->calls.empty());
    // The refusal comes before the window is marked, so observers do not see it enter and leave
    // the set of opening windows.
    EXPECT_EQ(openingNotifications, 0);
    // The stored failure keeps the detailed status with window 7 and process 350, while the shown
    // message has a general reason and advice to refresh.
    EXPECT_EQ(store->lastWindowControlFailure.value(),
              FinderWindowControlFailure(7, FinderWindowControlOperation::open,
                                         FinderWindowControlFailureCause::IdentityUnavailable{status}));
    EXPECT_EQ(store->message.value(),
              (WindowConsoleStore::Message{WindowConsoleStore::Message::Style::error,
                                           L10n::Message("无法安全打开「%1$@」：%2$@",
                                                         {L10n::text(L10n::message("Finder 窗口")),
                                                          L10n::text(L10n::message(
                                                              "无法确认此 Finder 窗口的身份；请刷新后重试"))})}));
    // The mapping's numbers are in the log, not in the message.
    EXPECT_EQ(log.texts(lcFinderControl()).filter(QStringLiteral("Finder window open refused windowID=7 ")).filter(status).size(),
              1)
        << log.texts(lcFinderControl()).join(u'\n').toStdString();
}

TEST_F(WindowConsoleStoreTest, ASuccessfulCloseDropsTheWindowAndCountsTheRestEvenWhenDegraded)
{
    refreshWith({1, 2});
    const auto window = listed(1);
    // A failed read keeps both windows but leaves the count degraded, which is the state the close
    // has to work from.
    enumerator->outcomes.push_back({{}, true, nullptr});
    loop.runTask(store->refresh());
    control->failure = FinderWindowControlFailure(1, FinderWindowControlOperation::close,
                                                  FinderWindowControlFailureCause::ScreenUnavailable{});
    act(store->closeWindow(window)); // fails first: the failure is kept
    EXPECT_EQ(store->lastWindowControlFailure.value(), control->failure);
    control->failure.reset();
    act(store->closeWindow(window));

    EXPECT_EQ(ids(store->windows.value()), (std::vector<std::int64_t>{2}));
    // Counted from the windows that remain, 2 less the closed one, so the degraded state gives way
    // to a ready one without another read.
    EXPECT_EQ(store->countState.value(), WindowCountState::Ready{1});
    // The success clears the failure that the first close left behind.
    EXPECT_EQ(store->lastWindowControlFailure.value(), std::nullopt);
    ASSERT_TRUE(store->message.value().has_value());
    EXPECT_EQ(store->message.value()->content, L10n::Message("已关闭「%1$@」", {QStringLiteral("w1 read 1")}));
}

TEST_F(WindowConsoleStoreTest, ASuccessfulOpenMarksTheListedWindowNotMinimised)
{
    refreshWith({1});
    act(store->openWindow(listed(1)));
    // `minimized` was nullopt after the read, so the false comes from the open and not from the
    // enumerator.
    EXPECT_EQ(listed(1).minimized, FinderMetadataState<bool>::available(false));
    EXPECT_EQ(store->message.value(), std::nullopt);
}

// An error stays for its reading time (at least 6 s), counted from the last message.
TEST_F(WindowConsoleStoreTest, AMessageStaysItsReadingTimeAfterTheLastOne)
{
    const auto window = snapshotOf(9); // not evaluated: refused with a message
    act(store->openWindow(window));
    // Less than the 6 s minimum, so the first message is still up when the second replaces it.
    loop.runFor(std::chrono::seconds(3));
    act(store->closeWindow(window));
    ASSERT_TRUE(store->message.value().has_value());
    const std::chrono::milliseconds lifetime = WindowConsoleStore::messageLifetime(*store->message.value());
    EXPECT_GE(lifetime, std::chrono::seconds(6));
    // Stops 1 ms short of the second message's full time. A clearing left over from the first
    // message, which began 3 s earlier, would show here as a message gone too soon.
    loop.runFor(lifetime - std::chrono::milliseconds(1));
    EXPECT_NE(store->message.value(), std::nullopt);
    loop.runFor(std::chrono::milliseconds(1));
    EXPECT_EQ(store->message.value(), std::nullopt);
}

TEST_F(WindowConsoleStoreTest, AMessageShownAsTheLastOneEndsOutlivesThatOnesClearing)
{
    const auto window = snapshotOf(9); // not evaluated: refused with a message
    // The refusal's message, once, for how long it stays.
    act(store->openWindow(window));
    ASSERT_TRUE(store->message.value().has_value());
    // Measured from a real refusal, because the next part needs the exact lifetime before the
    // message it applies to is shown.
    const std::chrono::milliseconds opened = WindowConsoleStore::messageLifetime(*store->message.value());
    loop.runFor(opened);
    ASSERT_EQ(store->message.value(), std::nullopt);
    // Wakes before the first message's clearing, at the same instant: that clearing is due
    // already when the second message comes.
    const auto second = spawn(loop.executor(), closeAfterAMessageLifetime(store, loop.clock(), window, opened));
    // Starts the sleep now, ahead of the open below, so that of two timers due at the same instant
    // the sleep was set first.
    loop.runFor(std::chrono::seconds(0));
    act(store->openWindow(window));

    loop.runFor(opened);
    ASSERT_TRUE(second.isFinished());
    ASSERT_TRUE(store->message.value().has_value());
    // The close's text and not the open's, so the message that survived is the second one.
    EXPECT_EQ(store->message.value()->content.key, QStringLiteral("无法安全关闭「%1$@」：%2$@"));
    loop.runFor(WindowConsoleStore::messageLifetime(*store->message.value()));
    EXPECT_EQ(store->message.value(), std::nullopt);
}

TEST_F(WindowConsoleStoreTest, AnyOtherErrorOfARefreshIsAFailedReadThatKeepsTheWindows)
{
    refreshWith({1});
    // The queue is empty here, so the read takes a default outcome and then throws this error,
    // which is not an enumeration failure.
    enumerator->error = std::make_exception_ptr(std::runtime_error("bridge gone"));
    loop.runTask(store->refresh());

    const std::optional<FinderEnumerationFailure> failure = store->lastEnumerationFailure.value();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->stage, FinderEnumerationStage::enumerateBrowserWindows);
    // The store wraps a foreign error as a system cause and keeps its text, so the original reason
    // can still be found.
    const auto* cause = std::get_if<FinderEnumerationFailureCause::System>(&failure->cause.cases());
    EXPECT_TRUE(unexpectedError(cause ? &cause->error : nullptr, "bridge gone"));
    EXPECT_EQ(store->countState.value(), WindowCountState::Degraded{failure->localizedMessage()});
    EXPECT_FALSE(store->isRefreshing.value());
    EXPECT_EQ(ids(store->windows.value()), std::vector<std::int64_t>{1});
}

TEST_F(WindowConsoleStoreTest, ACancelledRefreshLeavesTheCountAsItWas)
{
    refreshWith({1, 2});
    const auto hold = std::make_shared<Gate>();
    enumerator->outcomes.push_back({{1}, false, hold});
    auto refresh = spawn(loop.executor(), store->refresh());
    // Lets the refresh run as far as the gate, so the cancel hits a read that is under way.
    loop.runFor(std::chrono::seconds(0));
    EXPECT_EQ(store->countState.value(), WindowCountState::Refreshing{2});

    refresh.cancel();
    loop.runUntilIdle();
    ASSERT_TRUE(refresh.isFinished());
    // Back to the count from before, not degraded and not the 1 that the held outcome would have
    // given: a cancel is not treated as a failed read.
    EXPECT_EQ(store->countState.value(), WindowCountState::Ready{2});
    EXPECT_FALSE(store->isRefreshing.value());
}

TEST_F(WindowConsoleStoreTest, AnyOtherErrorOfAnOpenOrACloseIsThatActionsFailure)
{
    refreshWith({1});
    // Stays set for both rounds of the loop, since the control does not clear it.
    control->error = std::make_exception_ptr(std::runtime_error("event lost"));
    for (const FinderWindowControlOperation operation :
         {FinderWindowControlOperation::open, FinderWindowControlOperation::close}) {
        const bool opening = operation == FinderWindowControlOperation::open;
        const LogCapture log(LogPrivacy::reveal);
        // Only the chosen branch is evaluated, so one action is started per round.
        act(opening ? store->openWindow(listed(1)) : store->closeWindow(listed(1)));

        const std::optional<FinderWindowControlFailure> failure = store->lastWindowControlFailure.value();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->sourceWindowID, 1);
        EXPECT_EQ(failure->operation, operation);
        const auto* cause = std::get_if<FinderWindowControlFailureCause::AppleEvent>(&failure->cause.cases());
        EXPECT_TRUE(unexpectedError(cause ? &cause->error : nullptr, "event lost"));
        // The message uses the shorter `shownMessage()`, while the log line checked below has the
        // full localised text.
        EXPECT_EQ(store->message.value(),
                  (WindowConsoleStore::Message{
                      WindowConsoleStore::Message::Style::error,
                      L10n::Message(opening ? QStringLiteral("无法打开「%1$@」：%2$@") : QStringLiteral("无法关闭「%1$@」：%2$@"),
                                    {QStringLiteral("w1 read 1"), failure->shownMessage()})}));
        // The window's id is in the log line, with the whole failure.
        EXPECT_EQ(log.texts(lcFinderControl())
                      .filter(QStringLiteral("Finder window %1 failed windowID=1 detail=%2")
                                  .arg(opening ? QStringLiteral("open") : QStringLiteral("close"), failure->localizedMessage()))
                      .size(),
                  1)
            << log.texts(lcFinderControl()).join(u'\n').toStdString();
        // A failed action must unmark its window too; a mark left here by the open would make the
        // close in the next round do nothing.
        EXPECT_TRUE(store->openingWindowIDs.value().empty());
        EXPECT_TRUE(store->closingWindowIDs.value().empty());
    }
    // A failed close keeps the window in the list.
    EXPECT_EQ(ids(store->windows.value()), std::vector<std::int64_t>{1});
}

// Why a window has no verified identity, by its mapping: the text a refusal shows.
struct IdentityStatusCase {
    // Also becomes the end of the test's name, so it must be unique in the suite and made of
    // characters GoogleTest accepts there.
    std::string name;
    FinderCGWindowMappingState mapping;
    QString text;
};

// GoogleTest finds this by its name and argument type and uses it in failure output; without it
// the struct would be printed as raw bytes.
void PrintTo(const IdentityStatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewIdentityStatus : public ::testing::TestWithParam<IdentityStatusCase> {};

TEST_P(PreviewIdentityStatus, NamesTheMappingsProblemWithItsNumbers)
{
    // The snapshot's id is 7 in each case, so a 7 in the expected text comes from the window and
    // other numbers from the mapping.
    EXPECT_EQ(WindowConsoleStore::previewIdentityStatusText(snapshotOf(7, QString(), GetParam().mapping)),
              GetParam().text);
}

// Window 41 of process 77, unlike the snapshot's 7 and the expected process 350, so a text that
// mixes up its numbers does not match.
const WindowServerWindow candidate{41, 77, std::nullopt, std::nullopt, std::nullopt, true};

// One case per mapping state. The mapped one still expects a problem text, since the function is
// about windows without a preview identity; the duplicates case repeats one candidate three times,
// as only the number 3 is shown.
INSTANTIATE_TEST_SUITE_P(
    Mappings, PreviewIdentityStatus,
    ::testing::Values(
        IdentityStatusCase{"Mapped", FinderCGWindowMappingState::Mapped{candidate},
                           QStringLiteral("预览身份状态异常：CG 映射存在但未生成预览身份")},
        IdentityStatusCase{"NotFound", FinderCGWindowMappingState::NotFound{finderPID},
                           QStringLiteral("CG 清单中没有 Finder ID 7 对应的窗口；Finder PID 350")},
        IdentityStatusCase{"OwnerPIDMismatch", FinderCGWindowMappingState::OwnerPIDMismatch{finderPID, candidate},
                           QStringLiteral("CGWindowID 41 的 ownerPID 为 77，不是 Finder PID 350")},
        IdentityStatusCase{"DuplicateCandidates",
                           FinderCGWindowMappingState::DuplicateCandidates{finderPID, {candidate, candidate, candidate}},
                           QStringLiteral("Finder ID 7 对应 3 个 CG 候选；Finder PID 350")},
        IdentityStatusCase{"InventoryUnavailable",
                           FinderCGWindowMappingState::InventoryUnavailable{
                               WindowServerInventoryFailure::WindowListReturnedNil{}},
                           QStringLiteral("CGWindowListCopyWindowInfo 返回 nil；该接口没有提供 NSError")},
        IdentityStatusCase{"NotEvaluated", FinderCGWindowMappingState::NotEvaluated{},
                           QStringLiteral("尚未建立 Finder ID、CGWindowID 与 Finder PID 的映射")}),
    [](const auto& info) { return info.param.name; });

TEST_F(WindowConsoleStoreTest, BoundsUpdateOnlyForTheExactIdentity)
{
    refreshWith({1});
    // Same window but process 351 instead of 350: one differing part of the identity is enough for
    // no update.
    EXPECT_EQ(store->updateMappedWindowBounds({1, 1, finderPID + 1}, WorkspaceRect(0, 0, 10, 10)), std::nullopt);
    const auto updated = store->updateMappedWindowBounds({1, 1, finderPID}, WorkspaceRect(10, 20, -5, 30));

    ASSERT_TRUE(updated.has_value());
    // The negative width is turned round: from x 10 with width -5 the rectangle covers 5 to 10, so
    // x becomes 5 and the width 5, while y and height stay 20 and 30.
    EXPECT_EQ(updated->cgWindowMapping.mappedWindow()->bounds, (WindowServerBounds{5, 20, 5, 30}));
    // The returned snapshot is also the one now in the list, so the update is stored and not only
    // handed back.
    EXPECT_EQ(listed(1), *updated);
}

} // namespace
} // namespace sorvan
