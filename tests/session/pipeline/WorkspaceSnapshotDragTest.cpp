/*
 * Checks WorkspaceSnapshotDrag through its visible fields and through a fake shield factory that
 * writes every make, order-in and order-out to one journal. Sharing the journal between shields
 * lets a test compare the order of events across several of them as a single list. The fixture
 * owns the virtual clock and the factory and passes both to each drag, so a test sets the time
 * first, then builds the drag, and finally reads what the drag and the factory hold.
 */
#include "foundation/VirtualClock.h"
#include "model/WorkspaceNode.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace sorvan {
namespace {

// Records what is done to the shields it makes, in one shared journal.
class JournalShields final : public WorkspaceShieldFactory {
public:
    struct Shield final : WorkspaceShield {
        // The shield keeps a plain reference to its factory, so the factory must outlive it. Here
        // the fixture holds the factory for the whole test, while the drags that receive the
        // shields are locals of the test body.
        Shield(JournalShields& owner, int number) : owner(owner), number(number) {}
        void orderIn() override { owner.journal.push_back(QStringLiteral("in %1").arg(number)); }
        void orderOut() override { owner.journal.push_back(QStringLiteral("out %1").arg(number)); }
        JournalShields& owner;
        int number;
    };

    std::unique_ptr<WorkspaceShield> makeShield(const WorkspaceRect& frame,
                                                const platform::ScreenCaptureImage& picture) override
    {
        // Incrementing first makes the numbers start at 1, which is why the journals expected
        // below begin with "make 1".
        const int number = ++made;
        frames.push_back(frame);
        // Only the width of a picture is kept, so tests give each background a different width to
        // tell which picture reached which shield.
        pictureWidths.push_back(picture.width());
        journal.push_back(QStringLiteral("make %1").arg(number));
        return std::make_unique<Shield>(*this, number);
    }

    int made = 0;
    std::vector<WorkspaceRect> frames;
    std::vector<int> pictureWidths;
    QStringList journal;
};

WorkspaceLayout layoutAt(double x, double y)
{
    WorkspaceLayout layout;
    layout.frame = {x, y, 1000, 600};
    layout.root = WorkspaceNode::pane(QUuid::createUuid());
    return layout;
}

WorkspaceCapturedBackground background(std::uint32_t display, WorkspaceRect frame, int width)
{
    // The picture is one row high, so the pixel vector needs exactly `width` elements to match the
    // image's size.
    return {{display, frame, 2}, platform::ScreenCaptureImage(width, 1, std::vector<std::uint32_t>(width, 0xFF000000u))};
}

class SnapshotDragTest : public ::testing::Test {
protected:
    VirtualClock clock;
    std::shared_ptr<JournalShields> shields = std::make_shared<JournalShields>();
};

TEST_F(SnapshotDragTest, ANewDragStartsWhereItWasMadeAndPrepares)
{
    // The clock moves before the drag is made: 2500 ms is the 2.5 s expected on top of the default
    // start uptime in `startedAt`, which is counted in seconds.
    clock.advanceTo(std::chrono::milliseconds(2500));
    const WorkspaceLayout start = layoutAt(100, 200);
    const WorkspaceSnapshotDrag drag(start, {300, 400}, clock, shields);
    // The pattern accepts only upper-case hexadecimal digits with hyphens and no braces, unlike
    // the default text of a QUuid.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(drag.trace)
                    .hasMatch())
        << drag.trace.toStdString();
    EXPECT_EQ(drag.start, start);
    EXPECT_EQ(drag.destination, start);
    EXPECT_EQ(drag.startPoint, (WorkspacePoint{300, 400}));
    EXPECT_DOUBLE_EQ(drag.startedAt, VirtualClock::defaultStartUptime + 2.5);
    EXPECT_FALSE(drag.released);
    EXPECT_EQ(drag.phase, WorkspaceSnapshotDrag::Phase::preparing);
    EXPECT_FALSE(drag.images);
    EXPECT_TRUE(drag.shields.empty());
    // A second drag from the same layout at the same clock time must still get its own trace.
    EXPECT_NE(WorkspaceSnapshotDrag(start, {}, clock, shields).trace, drag.trace);
}

TEST_F(SnapshotDragTest, RebaseKeepsHowFarTheSceneHasBeenDragged)
{
    WorkspaceSnapshotDrag drag(layoutAt(100, 200), {}, clock, shields);
    const WorkspaceLayout moved = layoutAt(150, 250);
    drag.rebase(moved);
    EXPECT_EQ(drag.start, moved);
    EXPECT_EQ(drag.destination, moved) << "not dragged yet";

    // The scene goes from (150, 250) to (190, 235), an offset of (40, -15) from the start. Writing
    // the destination directly stands for a drag in progress.
    drag.destination.frame.origin = {drag.destination.frame.origin.x + 40, drag.destination.frame.origin.y - 15};
    WorkspaceLayout other = layoutAt(10, 20);
    other.frame.size = {1200, 700};
    drag.rebase(other);
    EXPECT_EQ(drag.start, other);
    WorkspaceLayout expected = other;
    // The offset is carried to the new start: 10 + 40 = 50 and 20 - 15 = 5. Everything else,
    // including the 1200 × 700 size, comes from the new layout.
    expected.frame.origin = {50, 5};
    EXPECT_EQ(drag.destination, expected);
}

TEST_F(SnapshotDragTest, ShieldsCoverEachBackgroundInOrderAndLeaveWithTheImages)
{
    WorkspaceSnapshotDrag drag(layoutAt(100, 200), {}, clock, shields);
    drag.presentShields({}, {background(1, {0, 0, 1440, 900}, 3), background(2, {1440, 0, 1920, 1080}, 5)});
    ASSERT_TRUE(drag.images);
    EXPECT_EQ(drag.images->backgrounds.size(), 2U);
    EXPECT_EQ(drag.shields.size(), 2U);
    EXPECT_EQ(shields->frames, (std::vector<WorkspaceRect>{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}}));
    EXPECT_EQ(shields->pictureWidths, (std::vector<int>{3, 5}));
    // Each shield is ordered in before the next one is made, so the pairs must not be regrouped
    // into all makes followed by all order-ins.
    EXPECT_EQ(shields->journal, (QStringList{"make 1", "in 1", "make 2", "in 2"}));

    drag.removeShields();
    EXPECT_EQ(shields->journal, (QStringList{"make 1", "in 1", "make 2", "in 2", "out 1", "out 2"}));
    EXPECT_TRUE(drag.shields.empty());
    EXPECT_FALSE(drag.images);
}

TEST_F(SnapshotDragTest, NoBackgroundsKeepTheImagesAndShowNoShield)
{
    WorkspaceSnapshotDrag drag(layoutAt(100, 200), {}, clock, shields);
    // Having no backgrounds is still a valid presentation: the images are set, but the factory is
    // never asked for a shield.
    drag.presentShields({}, {});
    EXPECT_TRUE(drag.images);
    EXPECT_TRUE(drag.shields.empty());
    EXPECT_EQ(shields->made, 0);
    drag.removeShields();
    EXPECT_FALSE(drag.images) << "removal drops the images even without shields";
}

} // namespace
} // namespace sorvan
