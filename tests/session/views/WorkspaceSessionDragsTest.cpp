/*
 * Checks that ending a drag in WorkspaceSessionDrags drops what belonged to it. A candidate window
 * is accepted only with the current generation, and abandoning a drag-in moves that generation on,
 * so late answers miss. Ending a snapshot drag also clears the surface drag and cancels the two
 * tracked tasks.
 */
#include "foundation/Gate.h"
#include "foundation/VirtualLoop.h"
#include "model/WorkspaceLayout.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"
#include "session/views/WorkspaceSessionDrags.h"

#include <gtest/gtest.h>

namespace sorvan::test {
namespace {

WorkspaceWindow editorWindow()
{
    const WorkspaceApplication editor{QStringLiteral("com.example.editor"), QStringLiteral("Editor")};
    return WorkspaceWindow::standard(WorkspaceWindowID{editor, 30, 3, std::nullopt}, QStringLiteral("Draft"));
}

class DragsTest : public ::testing::Test {
protected:
    VirtualLoop loop;
    WorkspaceSessionDrags drags{nullptr};
};

// A read begun for a press that is over finds a window the person no longer drags.
TEST_F(DragsTest, ACandidateReadForAnAbandonedDragInChangesNothing)
{
    const std::int64_t pressed = drags.generation();
    drags.abandonDragIn();
    drags.offerCandidate(pressed, {editorWindow(), {10, 10}});
    EXPECT_FALSE(drags.candidate());

    // The same offer with the current generation is taken, which shows that the stale generation
    // alone made the first one fail.
    drags.offerCandidate(drags.generation(), {editorWindow(), {10, 10}});
    ASSERT_TRUE(drags.candidate());
    drags.abandonDragIn();
    EXPECT_FALSE(drags.candidate()) << "abandoning ends the candidate too";
    EXPECT_FALSE(drags.isCurrent(pressed));
}

TEST_F(DragsTest, ASnapshotDragEndsWithItsTasksAndItsSurfaceDrag)
{
    // Nothing opens this gate, so the two tasks can finish only by being cancelled.
    Gate never;
    const TaskHandle<void> prepare = spawn(loop.executor(), never.wait());
    const TaskHandle<void> deadline = spawn(loop.executor(), never.wait());
    // Lets both tasks start and reach the gate, so the cancellation meets tasks already waiting.
    loop.runUntilIdle();
    const WorkspaceLayout layout;
    drags.setSnapshotDrag(std::make_shared<WorkspaceSnapshotDrag>(layout, WorkspacePoint{}, loop.clock(), nullptr), 0);
    drags.setDragStart(WorkspaceSessionDrags::DragStart{{}, layout, WorkspaceDrag::move()});
    drags.trackSnapshotTasks(prepare, deadline);

    drags.endSnapshotDrag();
    loop.runUntilIdle();

    EXPECT_FALSE(drags.snapshotDrag());
    EXPECT_FALSE(drags.dragStart());
    EXPECT_FALSE(drags.any());
    EXPECT_TRUE(prepare.isFinished()) << "cancelled";
    EXPECT_TRUE(deadline.isFinished()) << "cancelled";
}

} // namespace
} // namespace sorvan::test
