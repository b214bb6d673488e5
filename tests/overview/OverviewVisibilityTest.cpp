/*
 * Drives the store's reads of window visibility on a virtual loop and checks which answers reach
 * its published state. A read stops in GatedInventory until the test answers it, which lets a test
 * choose the order in which overlapping reads finish. The Visibility fixture swaps three of the
 * do-nothing services for ones it can steer or inspect. A test calls startRead to bring a read to
 * its gate, answers it by index, and runs the loop until idle before looking at the store.
 */
#include "OverviewStoreFixture.h"
#include "SnapshotApplyFixture.h"

#include "foundation/Gate.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "system/finder/WindowServerInventoryProviding.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

namespace sorvan::test {
namespace {

// Each read waits until the test answers it.
class GatedInventory final : public WindowServerInventoryProviding {
public:
    // Shared between the list and the waiting coroutine, so it stays at one address while the list
    // grows.
    struct Read {
        Gate gate;
        WindowServerInventoryResult result;
    };

    Task<WindowServerInventoryResult> loadInventory() override
    {
        const auto read = std::make_shared<Read>();
        // Recorded before waiting, so the size of the list is the number of reads started and an
        // index is the order of starting.
        reads.push_back(read);
        co_await read->gate.wait();
        co_return read->result;
    }

    void answer(std::size_t index, WindowServerInventoryResult result)
    {
        // The result goes in before the gate opens, because the read returns whatever is stored
        // when it resumes. An index that was not started yet makes at() throw.
        reads.at(index)->result = std::move(result);
        reads.at(index)->gate.open();
    }

    std::vector<std::shared_ptr<Read>> reads;
};

class SwitchableAuthorizer final : public AccessibilityPermissionAuthorizing {
public:
    bool isAccessibilityTrusted() override { return trusted; }
    void requestPermission() override {}
    // Flipping this does not tell the store; the test calls updateAccessibilityAuthorization
    // afterwards.
    bool trusted = true;
};

// The owner is always 500, so record(1, true) appears in the store as the key {500, 1}. An empty
// onScreen means that the state is unknown.
WindowServerWindow record(std::uint32_t number, std::optional<bool> onScreen)
{
    WindowServerWindow window;
    window.cgWindowID = number;
    window.ownerPID = 500;
    window.isOnScreen = onScreen;
    return window;
}

WindowServerInventoryResult onScreen(std::vector<WindowServerWindow> windows)
{
    return WindowServerInventoryResult::available(WindowServerInventory{std::move(windows)});
}

class Visibility : public ::testing::Test {
protected:
    Visibility()
    {
        // The replacements have to be in place before create. The members used here are declared
        // further down but are already initialised when the constructor body runs.
        OverviewStoreServices services = idleStoreServices(loop, mainActor);
        services.visibilityInventory = inventory;
        services.accessibilityAuthorizer = authorizer;
        services.previewScheduler = scheduler;
        store = OverviewStore::create(std::move(services));
    }

    // Runs the loop until the read waits at its gate, or has ended if it never asks the inventory.
    // The tests drop the returned handle and still expect the read to finish.
    TaskHandle<void> startRead(bool showsProgress = false)
    {
        auto handle = spawn(loop.executor(), store->refreshWindowVisibility(showsProgress));
        loop.runUntilIdle();
        return handle;
    }

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<GatedInventory> inventory = std::make_shared<GatedInventory>();
    std::shared_ptr<SwitchableAuthorizer> authorizer = std::make_shared<SwitchableAuthorizer>();
    std::shared_ptr<RecordingPreviewScheduler> scheduler = std::make_shared<RecordingPreviewScheduler>();
    std::shared_ptr<OverviewStore> store;
};

TEST_F(Visibility, WithoutAccessibilityNothingIsRead)
{
    authorizer->trusted = false;
    store->updateAccessibilityAuthorization();
    // Losing the trust itself advances the generation once; the read must not.
    const std::uint64_t generation = store->visibilityGeneration();
    startRead();
    EXPECT_FALSE(store->isAccessibilityAuthorized.value());
    EXPECT_TRUE(inventory->reads.empty());
    EXPECT_EQ(store->visibilityGeneration(), generation);
    // No read has completed, so loading is still shown and nothing counts as loaded.
    EXPECT_TRUE(store->isVisibilityLoading.value());
    EXPECT_FALSE(store->hasLoadedVisibility.value());
}

TEST_F(Visibility, OfTwoReadsOnlyTheSecondApplies)
{
    startRead();
    startRead();
    ASSERT_EQ(inventory->reads.size(), 2u);
    // Answers the later read first. Of the three records only number 1 is known to be on screen,
    // which gives the single key {500, 1}.
    inventory->answer(1, onScreen({record(1, true), record(2, false), record(3, std::nullopt)}));
    loop.runUntilIdle();
    EXPECT_FALSE(store->isVisibilityLoading.value());
    EXPECT_TRUE(store->hasLoadedVisibility.value());
    const OverviewWindowDisplayKeySet expected{{500, 1}};
    EXPECT_EQ(store->onScreenIdentities.value(), expected) << "off screen and unknown are left out";

    // Window 4 would show up as {500, 4} if this older answer were applied.
    inventory->answer(0, onScreen({record(4, true)}));
    loop.runUntilIdle();
    EXPECT_EQ(store->onScreenIdentities.value(), expected) << "the overtaken read arrived last and was dropped";
}

TEST_F(Visibility, FailureEmptiesTheSetUntilTheNextSuccessfulRead)
{
    startRead();
    inventory->answer(0, onScreen({record(1, true)}));
    startRead();
    // Capturing begins just before the failing answer. The captured list is compared whole, so a
    // second line in this category would fail the test.
    const LogCapture log;
    inventory->answer(1, WindowServerInventoryResult::unavailable(WindowServerInventoryFailure::WindowListReturnedNil{}));
    loop.runUntilIdle();
    // The window from the earlier answer is not kept as a last known state.
    EXPECT_TRUE(store->onScreenIdentities.value().empty());
    EXPECT_TRUE(store->visibilityFailure.value());
    // What the drawer leaves out is in the log.
    EXPECT_EQ(log.texts(lcWindowServerInventory()),
              QStringList{QStringLiteral("visibility read failed: ")
                          + WindowServerInventoryFailure(WindowServerInventoryFailure::WindowListReturnedNil{})
                                .localizedMessage()});

    startRead();
    // Reports the same window as the first answer, so both the set and the cleared failure flag
    // come from this read.
    inventory->answer(2, onScreen({record(1, true)}));
    loop.runUntilIdle();
    EXPECT_FALSE(store->visibilityFailure.value());
    EXPECT_EQ(store->onScreenIdentities.value().size(), 1u);
}

TEST_F(Visibility, ChangedSetDropsPreviewTargetsOnlyUnderScopeCurrent)
{
    startRead(true);
    inventory->answer(0, onScreen({record(1, true)}));
    loop.runUntilIdle();
    startRead(false);
    inventory->answer(1, onScreen({record(1, true)}));
    loop.runUntilIdle();
    // The single entry belongs to the first read, which brought window 1 in. The second read gave
    // the same set and added none.
    EXPECT_EQ(scheduler->updates, (std::vector<std::pair<std::size_t, bool>>{{0, true}})) << "unchanged: no reset";

    store->windowScope.set(OverviewWindowScope::all);
    startRead(true);
    // The set does change here, from one window to none. This read shows progress just as the
    // first did, so the scope is what holds the update back.
    inventory->answer(2, onScreen({}));
    loop.runUntilIdle();
    EXPECT_EQ(scheduler->updates.size(), 1u);
}

} // namespace
} // namespace sorvan::test
