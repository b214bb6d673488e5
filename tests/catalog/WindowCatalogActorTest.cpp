/*
 * Drives WindowCatalog through its task-returning interface on a virtual loop and clock. Each call
 * only yields a task, and loop.runTask runs it to its result or lets its exception out, so the
 * steps happen in the order written. The tests cover the generation check on apply, the display
 * state of a single process, and how a refused read reaches the caller. apply returns true for a
 * dropped result and false for one taken in.
 */
#include "CatalogSamples.h"

#include "catalog/WindowCatalog.h"
#include "catalog/WindowCatalogError.h"
#include "foundation/VirtualLoop.h"

#include <gtest/gtest.h>

namespace sorvan::test {
namespace {

class CatalogActor : public ::testing::Test {
protected:
    // Declared before the catalog, whose initializer takes the executor from it; members are also
    // destroyed in reverse, so the loop outlives the catalog.
    VirtualLoop loop;
    std::shared_ptr<WindowCatalog> catalog =
        std::make_shared<WindowCatalog>(loop.executor(), std::make_shared<VirtualClock>(at(0)));
};

TEST_F(CatalogActor, TakesInOnlyResultsOfTheGenerationItStartedLast)
{
    const auto source = WindowCatalogSourceID::application(editor());
    const std::uint64_t first = loop.runTask(catalog->advanceGeneration());
    const std::uint64_t second = loop.runTask(catalog->advanceGeneration());
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(loop.runTask(catalog->latestGeneration()), 2u);

    // A function, so that each apply gets a result of its own with the same window in it.
    const auto read = [] { return LiveWindowSourceResult::enumeration(enumeration({applicationWindow(editor(), 1, 11)})); };
    // Generation 1 is already superseded by 2, so the read is dropped and no entry appears; the
    // same read under 2 is stored.
    EXPECT_TRUE(loop.runTask(catalog->apply(read(), source, first)));
    EXPECT_TRUE(loop.runTask(catalog->displayEntries()).empty());
    EXPECT_FALSE(loop.runTask(catalog->apply(read(), source, second)));

    const std::vector<WindowCatalogDisplayEntry> entries = loop.runTask(catalog->displayEntries());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].ownership, std::nullopt);
    EXPECT_EQ(loop.runTask(catalog->window(entries[0].window.id)), entries[0].window);
    EXPECT_EQ(loop.runTask(catalog->sourceStates()).at(source), WindowCatalogSourceState::current(second));
    EXPECT_TRUE(loop.runTask(catalog->isSourceIdentityRegistered(
        LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 1)))));
}

TEST_F(CatalogActor, TheDisplayStateOfOneProcessHoldsItsWindowsAndEverySourceState)
{
    const std::uint64_t generation = loop.runTask(catalog->advanceGeneration());
    // Stores six windows under three sources. The editor and its relaunch agree in process number,
    // tokens and window numbers and differ only in launch date, so selecting by number alone would
    // return four entries.
    for (const LiveProcessIdentity& process : {editor(), relaunchedEditor(), mail()}) {
        const auto read = LiveWindowSourceResult::enumeration(
            enumeration({applicationWindow(process, 1, 11), applicationWindow(process, 2, 12)}));
        loop.runTask(catalog->apply(read, WindowCatalogSourceID::application(process), generation));
    }

    // Another launch of the same application is another process instance.
    const WindowCatalog::DisplayState state = loop.runTask(catalog->displayState(editor()));
    ASSERT_EQ(state.entries.size(), 2u);
    for (const WindowCatalogDisplayEntry& entry : state.entries) {
        EXPECT_EQ(entry.window.process, editor());
        EXPECT_EQ(loop.runTask(catalog->window(entry.window.id)), entry.window);
    }
    EXPECT_EQ(state.sourceStates, loop.runTask(catalog->sourceStates()));
    // All three sources are reported although the entries are limited to one process.
    EXPECT_EQ(state.sourceStates.size(), 3u);
}

TEST_F(CatalogActor, ARefusedReadReachesTheCallerAsTheCatalogError)
{
    // Two observations with the same source identity, which a single read may not contain.
    const auto duplicated =
        LiveWindowSourceResult::snapshot({serverOnlyWindow(editor(), 11), serverOnlyWindow(editor(), 11)});
    try {
        // No generation has been started, so 0 is the latest and the read gets as far as the
        // duplicate check instead of being dropped.
        loop.runTask(catalog->apply(duplicated, WindowCatalogSourceID::application(editor()), 0));
        ADD_FAILURE() << "the read was taken in";
    } catch (const WindowCatalogError& error) {
        EXPECT_EQ(error, WindowCatalogError::duplicateSourceIdentity(LiveWindowSourceIdentity::windowServer(editor(), 11)));
    }
    // The refused read leaves no state for its source behind.
    EXPECT_TRUE(loop.runTask(catalog->sourceStates()).empty());
}

} // namespace
} // namespace sorvan::test
