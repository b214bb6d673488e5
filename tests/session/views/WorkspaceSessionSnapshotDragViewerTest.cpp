/*
 * Drags a whole Scene by its title strip with mouse events sent to a viewer of the simulated
 * desktop, and checks when the panel and the windows move. The fixture's constructor builds the
 * desktop, the viewer and the session and stacks the windows, so the test starts from a settled
 * picture. The test then alternates Qt mouse events with runs of the simulated loop, because the
 * drag advances on that loop and not on the mouse events alone.
 */
#include "SessionDesktopSupport.h"

#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "platform/sim/views/SimWindowPainter.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"
#include "session/views/WorkspacePanel.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The Scene's panels as windows of Sorvan on the simulated desktop, seen and dragged through
// the desktop viewer at its default size; the capture service photographs the desktop as the
// viewer draws it.
class SnapshotDragViewerTest : public SessionDesktopTest, public ::testing::WithParamInterface<views::Appearance> {
protected:
    SnapshotDragViewerTest()
    {
        const sim::SimProcess sorvan = sim().launchApp(QStringLiteral("com.sorvan.app"));
        viewer = std::make_shared<sim::SimDesktopViewer>(sim().sharedDesktop(), loop.executor(), loop.clock());
        viewer->setOwnProcessIdentifier(sorvan.pid);
        // Inherited members, filled in before makeSideBySideSession() so that the session is
        // created with the viewer and the capture service in place.
        ownPanels = viewer;
        screenCapture = std::make_shared<sim::SimScreenCapture>(sim().sharedDesktop(), loop.executor(), loop.clock(),
                                                                std::make_shared<sim::SimWindowPainter>());
        show(*viewer, GetParam());
        controller = makeSideBySideSession(left, notes, right, mail);
        controller->panel()->setPalette(views::ViewEnvironment::palette(GetParam()));
        controller->updateSurface();
        // As the session presents itself: the backdrop, the windows over it, the panel on top.
        controller->backdrop()->orderFront();
        // Each call brings its window to the front, so the order here is the stacking from below:
        // backdrop, notes, mail, panel.
        sim().desktop().orderWindowFront(notes.number);
        sim().desktop().orderWindowFront(mail.number);
        controller->panel()->orderFront();
        settle();
    }

    // The simulated loop runs first, so that repaints it causes are already queued when Qt handles
    // its events.
    void settle()
    {
        loop.runFor(50ms);
        QApplication::processEvents();
    }
    // Where a screen point (origin bottom left) lies in the viewer.
    QPoint inViewer(WorkspacePoint p) const { return viewer->picture().transform.toView({p.x, 900 - p.y}).toPoint(); }
    // The viewer shows the desktop scaled down: a pointer position lands within a view pixel.
    static void expectNear(WorkspacePoint actual, WorkspacePoint expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 2);
        EXPECT_NEAR(actual.y, expected.y, 2);
    }
    // The suffix keeps the two appearances' screenshots apart, for example
    // "snapshot-dragging-dark" and "snapshot-dragging-light".
    QString name(const char* what) const
    {
        return QString::fromLatin1(what) + (GetParam() == views::Appearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    // These initialisers run before the constructor's body, so both windows are open before the
    // session that takes them is made.
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::shared_ptr<sim::SimDesktopViewer> viewer;
    std::shared_ptr<WorkspaceSessionController> controller;
};

TEST_P(SnapshotDragViewerTest, TheSceneIsDraggedByItsTitleStripOverPicturesAndPlaced)
{
    const WorkspaceRect start = controller->layout().frame;
    const WorkspaceRect notesBefore = frameOf(notes);
    // The title strip, right of the Scene's title.
    const WorkspacePoint grip{start.minX() + 700, start.maxY() - 12};
    // Screen y grows upwards, so this is 200 to the right and 120 down.
    const WorkspacePoint dropped{grip.x + 200, grip.y - 120};

    QTest::mousePress(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, inViewer(grip));
    ASSERT_TRUE(controller->drags().snapshotDrag());
    // The press creates the drag, but the dragging phase is reached on the loop; the move below
    // waits for it.
    loop.runFor(1s);
    ASSERT_EQ(controller->drags().snapshotDrag()->phase, WorkspaceSnapshotDrag::Phase::dragging);
    const std::uint32_t panel = controller->panel()->windowNumber();
    EXPECT_EQ(sim().desktop().window(panel)->layer, 4) << "above the shields";

    QTest::mouseMove(viewer->windowHandle(), inViewer(dropped));
    settle();
    // The panel's origin shifts by the pointer's own offset, which keeps the grip under the
    // pointer.
    expectNear(controller->panel()->frame().origin, {start.minX() + 200, start.minY() - 120});
    EXPECT_EQ(frameOf(notes), notesBefore) << "the windows wait for the release";
    saveScreenshot(viewer->grab().toImage(), name("snapshot-dragging"));

    QTest::mouseRelease(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, inViewer(dropped));
    // Time for the release to place the windows and bring the panel back from layer 4 to layer 1.
    loop.runFor(3s);
    settle();
    EXPECT_FALSE(controller->drags().snapshotDrag());
    EXPECT_EQ(sim().desktop().window(panel)->layer, 1);
    expectNear(controller->layout().frame.origin, {start.minX() + 200, start.minY() - 120});
    // Exact, unlike the checks of the panel: the window is compared with the pane of the layout as
    // it landed, so the viewer's rounding cancels out.
    EXPECT_EQ(frameOf(notes).origin, controller->accessibilityFrame(left, controller->layout())->origin);
    // Moving the Scene must not resize its windows.
    EXPECT_EQ(frameOf(notes).size, notesBefore.size);
    saveScreenshot(viewer->grab().toImage(), name("snapshot-placed"));
}

INSTANTIATE_TEST_SUITE_P(Appearances, SnapshotDragViewerTest,
                         ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             return std::string(info.param == views::Appearance::dark ? "Dark" : "Light");
                         });

} // namespace
} // namespace sorvan::test
