/*
 * Checks how the file manager's process is found among the running applications by bundle
 * identifier. Each test launches processes on the simulated desktop, then resolves once: one match
 * gives its pid, none or several give a failure that says why.
 */
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/finder/RunningFinderProcessResolver.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

using Failure = WindowServerInventoryFailure;

// A resolver over the running applications of a fresh simulated desktop, with the test
// thread's loop as the main actor.
class FinderProcessResolverTest : public sim::SimDesktopTest {
protected:
    FinderProcessResolutionResult resolve()
    {
        RunningFinderProcessResolver resolver(RunningFinderProcessResolver::defaultFinderBundleIdentifier,
                                              sim().system().workspace, mainActor_);
        return loop_.runTask(resolver.resolve());
    }

    // The display name is the same for each process, so the bundle identifier is what has to tell
    // them apart.
    void launch(const QString& bundleIdentifier, std::int32_t pid)
    {
        sim().desktop().launchProcess(sim::SimProcess{pid, bundleIdentifier, QStringLiteral("Finder"), {}});
    }

private:
    // Must be declared before `mainActor_`, whose initialiser takes its executor from this loop.
    VirtualLoop loop_;
    MainExecutor mainActor_{loop_.executor()};
};

TEST_F(FinderProcessResolverTest, TheOneProcessWithTheBundleIdentifierIsTheFileManager)
{
    launch(QStringLiteral("com.example.editor"), 40);
    launch(QStringLiteral("com.apple.finder"), 512);
    EXPECT_EQ(resolve(), FinderProcessResolutionResult::available(512));
}

TEST_F(FinderProcessResolverTest, NoneIsNotFoundUnderThatIdentifier)
{
    launch(QStringLiteral("com.apple.Finder"), 512);
    EXPECT_EQ(resolve(),
              FinderProcessResolutionResult::unavailable(Failure::FinderProcessNotFound{QStringLiteral("com.apple.finder")}))
        << "the bundle identifier is compared exactly";
}

TEST_F(FinderProcessResolverTest, SeveralAreAmbiguousWithTheirIdsAscending)
{
    launch(QStringLiteral("com.apple.finder"), 512);
    // Launched second but with the lower id, so launch order would give 512, 97 and fail the
    // comparison.
    launch(QStringLiteral("com.apple.finder"), 97);
    EXPECT_EQ(resolve(), FinderProcessResolutionResult::unavailable(Failure::FinderProcessAmbiguous{{97, 512}}));
}

} // namespace
} // namespace sorvan
