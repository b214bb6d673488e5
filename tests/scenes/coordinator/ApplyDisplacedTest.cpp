// Two Scenes that share windows, applied 1.5 s apart while the first still waits for an
// application: the person's last request wins. The first apply stops, says why, and moves
// nothing once the second is said applied.
#include "ApplySceneTest.h"

#include "foundation/TaskHandle.h"
#include "scenes/coordinator/WorkspaceApplyStopped.h"

#include <chrono>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

class ApplyDisplaced : public ApplySceneTest {};

TEST_F(ApplyDisplaced, TheSceneAppliedLastWinsAndNothingMovesAfterItIsSaidApplied)
{
    makeScene(2);
    // The first Scene also holds an application whose launch never answers: its apply waits.
    sim::SimInstalledApplication silent = installApp(QStringLiteral("com.example.silent"), QStringLiteral("Silent"));
    silent.openNeverAnswers = true;
    sim().desktop().installApplication(silent);
    const WorkspaceDefinition first =
        saveScene({QStringLiteral("com.example.app0"), QStringLiteral("com.example.app1"), QStringLiteral("com.example.silent")},
                  WorkspaceLocationBinding::bound(location(1, 1)));
    definition = first;
    const std::vector<WorkspaceRect> firstTiles = tilesAsWindowFrames();
    // The same two windows, the other way round, on the same desktop.
    definition = saveScene({QStringLiteral("com.example.app1"), QStringLiteral("com.example.app0")},
                           WorkspaceLocationBinding::bound(location(1, 1)));
    const WorkspaceDefinition second = definition;
    std::vector<WorkspaceRect> secondTiles = tilesAsWindowFrames();
    std::swap(secondTiles[0], secondTiles[1]);  // by window: app0's tile first

    const TaskHandle<std::vector<QString>> applyingFirst =
        spawn(loop.executor(), coordinator->apply(first.workspaceID, std::nullopt, nullptr, {}));
    loop.runFor(1500ms);
    ASSERT_TRUE(coordinator->isApplying(first.workspaceID));
    const TaskHandle<std::vector<QString>> applyingSecond =
        spawn(loop.executor(), coordinator->apply(second.workspaceID, std::nullopt, nullptr, {}));
    while (!applyingSecond.isFinished())
        loop.runFor(100ms);

    ASSERT_TRUE(applyingFirst.isFinished()) << "the first apply ended no later than the second";
    try {
        applyingFirst.result();
        ADD_FAILURE() << "the first apply went on under the second";
    } catch (const WorkspaceApplyStopped& stop) {
        EXPECT_EQ(stop.displacedBy(), second.name) << "it says which Scene stopped it";
    }
    EXPECT_FALSE(coordinator->isApplying(first.workspaceID));
    EXPECT_FALSE(coordinator->status(first.workspaceID).isTransient());
    EXPECT_GE(presentations.front()->dismissals, 1) << "the stopped apply's panes go";
    (void)applyingSecond.result();
    EXPECT_EQ(frameOf(0), secondTiles[0]);
    EXPECT_EQ(frameOf(1), secondTiles[1]);

    // The first apply, stopped while it waited for the launch, moves nothing when that wait
    // would have ended.
    loop.runFor(30s);
    EXPECT_EQ(frameOf(0), secondTiles[0]);
    EXPECT_EQ(frameOf(1), secondTiles[1]);
    EXPECT_NE(frameOf(0), firstTiles[0]);
}

} // namespace
} // namespace sorvan::test
