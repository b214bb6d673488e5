/*
 * Checks dragging a whole Scene by its title strip while pictures stand in for its windows. Real
 * mouse events go to the panel, the simulated desktop records every frame written to a window, and
 * the virtual loop moves capture and placement forward only when a test runs it. A drag prepares
 * its pictures, follows the pointer, and on release places the windows in one batch; the tests
 * interrupt it at each of these stages. The shared helpers record the state before the drag and
 * compare windows, panel, records, status and log with it afterwards.
 */
#include "SessionDesktopSupport.h"

#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/ScreenCapture.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/testing/SimFlatFramePainter.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSurface.h"
#include "views/testing/PaintCounter.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The text is looked up at each call, so a test compares against the wording in effect at that
// moment.
QString permissionText()
{
    return L10n::text(
        L10n::message("截图拖动需要屏幕录制权限：请在系统设置 → 隐私与安全性中允许 Sorvan，授权后重新打开应用。"));
}

QString refitFirstText()
{
    return L10n::text(L10n::message("请先从场景菜单选择“重新贴合”，再拖动整个场景。"));
}

// Notes on the left and Mail on the right of a Scene at (100, 200, 1000, 600) on the primary
// display (1440 × 900, visible up to y 875), laid out and shown; the screen is photographed
// by the simulated capture service. The pointer works in screen points (origin bottom left):
// the title strip is the panel's top 52 pt.
class SnapshotDragTest : public SessionDesktopTest {
protected:
    // The capture service is put in place here, before a test makes its controller, and `service`
    // keeps the simulated type so that tests can delay, fail or deny captures.
    SnapshotDragTest()
    {
        service = std::make_shared<sim::SimScreenCapture>(sim().sharedDesktop(), loop.executor(), loop.clock(), painter);
        screenCapture = service;
    }

    void start()
    {
        controller = makeSideBySideSession(left, notes, right, mail);
        startWith(controller);
    }
    // Takes a session that is already built, so tests with other columns or frames share the same
    // showing and the same baselines.
    void startWith(const std::shared_ptr<WorkspaceSessionController>& session)
    {
        controller = session;
        controller->updateSurface();
        show(*controller->panel(), views::Appearance::light);
        // The baselines are taken once the panel is shown, so that frames written while the
        // session was set up do not count as the drag's. Clearing the captured log for the same
        // reason leaves only lines from the drag.
        startLayout = controller->layout();
        notesBefore = frameOf(notes);
        mailBefore = frameOf(mail);
        writesBefore = frameWrites();
        capture.clear();
    }

    // A point of the title strip, in screen points.
    WorkspacePoint titleStrip() const { return {startLayout.frame.minX() + 600, startLayout.frame.maxY() - 10}; }
    // Qt has no window handle for a widget before its native window exists, so this is of use only
    // after `start` or `startWith`.
    QWindow* window() const { return controller->panel()->windowHandle(); }
    // Where a screen point lies in the panel's window now.
    QPoint local(WorkspacePoint p) const
    {
        // The frame is read anew on each call because the panel moves during a drag, and the same
        // screen point then has another place in its window.
        const WorkspaceRect frame = controller->panel()->frame();
        // Screen y grows upwards and window y downwards. With the frame at (100, 200) and 600
        // high, the title strip point (700, 790) becomes (600, 600 - 590) = (600, 10).
        return QPoint(int(p.x - frame.minX()), int(frame.height() - (p.y - frame.minY())));
    }
    void press(WorkspacePoint p) { QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, local(p)); }
    void moveTo(WorkspacePoint p) { QTest::mouseMove(window(), local(p)); }
    void release(WorkspacePoint p) { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, local(p)); }
    // Presses the title strip and waits until the pictures show.
    void pickUp()
    {
        press(titleStrip());
        // With no delay set on the service, one second of loop time is enough for the pictures to
        // arrive.
        loop.runFor(1s);
        ASSERT_TRUE(controller->drags().snapshotDrag());
        ASSERT_EQ(controller->drags().snapshotDrag()->phase, WorkspaceSnapshotDrag::Phase::dragging);
    }
    static WorkspacePoint offset(WorkspacePoint p, double dx, double dy) { return {p.x + dx, p.y + dy}; }
    WorkspacePoint startOrigin() const { return startLayout.frame.origin; }

    QString statusText() const
    {
        // A hidden label counts as no status, whatever text it still holds.
        const QLabel* status = controller->surface()->status();
        return status->isHidden() ? QString() : status->text();
    }
    // The lines are joined into one text so that tests can search for part of a line and compare
    // the positions of two lines.
    QString log() const { return capture.texts(lcWorkspaceSession()).join('\n'); }
    // Each window where its pane of the session's layout puts it, at the size it had.
    void expectWindowsAtTheirPanes()
    {
        for (const auto& [pane, window, before] :
             {std::tuple{left, notes, notesBefore}, std::tuple{right, mail, mailBefore}}) {
            const WorkspaceRect now = frameOf(window);
            // The expected origin comes from the layout as it is now, the expected size from
            // before the drag, so this holds for a drop at any place.
            EXPECT_EQ(now.origin, controller->accessibilityFrame(pane, controller->layout())->origin);
            EXPECT_EQ(now.size, before.size) << "a snapshot drag never resizes";
            // The session's own record must match the real frame too, since a later step that
            // trusts a stale record would start from the wrong place.
            EXPECT_EQ(controller->members().actualBounds().at(pane), now);
        }
    }
    // The drag has ended: no pictures, no shields, the panel back at its usual level.
    void expectEnded() const
    {
        EXPECT_FALSE(controller->drags().snapshotDrag());
        // With nothing else running, the drag must have given the session back as well as dropped
        // its own state.
        EXPECT_FALSE(controller->operation().busy());
        EXPECT_FALSE(controller->drags().dragStart());
        EXPECT_TRUE(controller->surface()->snapshotImages.empty());
        EXPECT_EQ(controller->panel()->level(), 1);
        EXPECT_EQ(controller->panel()->frame(), controller->layout().frame);
    }

    std::shared_ptr<sim::SimFlatFramePainter> painter = std::make_shared<sim::SimFlatFramePainter>();
    std::shared_ptr<sim::SimScreenCapture> service;
    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    // Both windows are opened by field initialisers, so they exist before the constructor body
    // runs and before any test builds a session.
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::shared_ptr<WorkspaceSessionController> controller;
    WorkspaceLayout startLayout;
    WorkspaceRect notesBefore;
    WorkspaceRect mailBefore;
    int writesBefore = 0;
};

TEST_F(SnapshotDragTest, ThePanelFollowsOverPicturesAndTheWindowsArePlacedInOneBatch)
{
    start();
    // The window numbers are noted in the order the desktop lists them, to be compared with the
    // same listing after the drop.
    const std::vector<std::uint32_t> orderBefore = [&] {
        std::vector<std::uint32_t> numbers;
        for (const sim::SimWindow& each : sim().desktop().snapshot().windows)
            numbers.push_back(each.number);
        return numbers;
    }();

    press(titleStrip());
    ASSERT_TRUE(controller->drags().snapshotDrag());
    // The loop has not run since the press, so the drag exists and holds the session before any
    // picture has been taken.
    EXPECT_EQ(controller->drags().snapshotDrag()->phase, WorkspaceSnapshotDrag::Phase::preparing);
    EXPECT_TRUE(controller->operation().busy());
    EXPECT_FALSE(controller->drags().diagnostics()) << "no live-move trace";

    loop.runFor(1s);
    // This shared pointer keeps the drag alive after the controller lets go of it, so its phase
    // and trace can still be read at the end.
    const std::shared_ptr<WorkspaceSnapshotDrag> drag = controller->drags().snapshotDrag();
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->phase, WorkspaceSnapshotDrag::Phase::dragging);
    EXPECT_EQ(drag->shields.size(), 2U) << "one per display";
    EXPECT_EQ(controller->panel()->level(), 4) << "above the shields";
    const std::map<QUuid, QImage>& pictures = controller->surface()->snapshotImages;
    ASSERT_EQ(pictures.size(), 2U);
    // The picture keeps its pixels and measures the window's size in points.
    EXPECT_EQ(pictures.at(left).deviceIndependentSize(), QSizeF(notesBefore.width(), notesBefore.height()));

    moveTo(offset(titleStrip(), 150, -100));
    // The Scene starts at (100, 200), so the pointer's (150, -100) puts the origin at (250, 100).
    const WorkspacePoint moved = offset(startOrigin(), 150, -100);
    EXPECT_EQ(controller->panel()->frame().origin, moved) << "the panel follows";
    EXPECT_EQ(controller->layout().frame.origin, moved);
    EXPECT_EQ(frameWrites(), writesBefore) << "no window moves while the pointer does";

    release(offset(titleStrip(), 150, -100));
    // The release itself switches the phase; the batch only runs once the loop does.
    EXPECT_EQ(drag->phase, WorkspaceSnapshotDrag::Phase::placing);
    loop.runFor(3s);

    expectEnded();
    EXPECT_EQ(controller->layout().frame.origin, moved);
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    expectWindowsAtTheirPanes();
    EXPECT_EQ(statusText(), QString());
    std::vector<std::uint32_t> orderAfter;
    for (const sim::SimWindow& each : sim().desktop().snapshot().windows)
        orderAfter.push_back(each.number);
    EXPECT_EQ(orderAfter, orderBefore) << "the windows keep their stacking";

    const QString lines = log();
    // Each pattern is completed with this drag's trace, so lines with another trace cannot satisfy
    // the check.
    for (const QString& line : {QStringLiteral("snapshot-drag began trace=%1 windows=2"),
                                QStringLiteral("snapshot-drag visible trace=%1 prepare_ms="),
                                QStringLiteral("snapshot-drag released trace=%1; issuing one native position batch"),
                                QStringLiteral("snapshot-drag ended trace=%1 handoff=preserve-window-order")})
        EXPECT_TRUE(lines.contains(line.arg(drag->trace))) << line.toStdString();
}

TEST_F(SnapshotDragTest, TheWindowsReplaceThePicturesInOnePaintAfterThePlacementWithoutHoldingItUp)
{
    start();
    pickUp();
    moveTo(offset(titleStrip(), 150, -100));
    // Paints still pending from the pick-up and the move are delivered before counting starts, so
    // they are not charged to the release.
    QApplication::processEvents();
    views::PaintCounter surface(*controller->surface());

    release(offset(titleStrip(), 150, -100));
    QApplication::processEvents();
    EXPECT_EQ(surface.paints(), 0) << "moving the panel to its place changes nothing it draws";
    // The loop runs the placement but no Qt event: a paint here would be one that held it up.
    loop.runFor(3s);
    expectEnded();
    expectWindowsAtTheirPanes();
    EXPECT_EQ(surface.paints(), 0);

    // Now Qt may deliver events, and everything the end of the drag changed on the surface must
    // come out as a single paint.
    QApplication::processEvents();
    EXPECT_EQ(surface.paints(), 1) << "the panes show the windows again";
}

// The refusals of a whole-Scene drag: permission first, then the panes kept aligned.
struct RefusalCase {
    const char* name;
    bool permitted;
    bool suspended;
    QString (*text)();
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class SnapshotDragRefusal : public SnapshotDragTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SnapshotDragRefusal, CreatesNoDragAndSaysWhy)
{
    start();
    // The first call sets what the system grants now, the second what it answers when asked, so a
    // case without permission stays refused after the request.
    service->setAccessAllowed(GetParam().permitted);
    service->answerAccessRequest(false);
    if (GetParam().suspended)
        controller->members().suspend(right);

    // The whole gesture is played although the press is already refused, because the later move
    // and release must not start a drag or shift the panel either.
    press(titleStrip());
    moveTo(offset(titleStrip(), 100, 0));
    release(offset(titleStrip(), 100, 0));
    loop.runFor(1s);

    EXPECT_FALSE(controller->drags().snapshotDrag());
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(controller->drags().dragStart());
    EXPECT_FALSE(controller->surface()->dragging);
    EXPECT_EQ(controller->layout(), startLayout);
    // The case holds a function rather than a text, so the expected words are looked up here,
    // while the test runs.
    EXPECT_EQ(statusText(), GetParam().text());
    EXPECT_TRUE(service->captureRequests().empty());
}

// The second case fails both conditions and must report permission. The third is granted
// permission, so only the suspended pane is left to refuse it.
INSTANTIATE_TEST_SUITE_P(Cases, SnapshotDragRefusal,
                         ::testing::Values(RefusalCase{"WithoutPermission", false, false, permissionText},
                                           RefusalCase{"PermissionIsCheckedFirst", false, true, permissionText},
                                           RefusalCase{"SuspendedPaneEvenWithPermission", true, true, refitFirstText}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotDragTest, TheSystemIsAskedForPermissionOncePerSession)
{
    start();
    service->setAccessAllowed(false);
    service->answerAccessRequest(false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The status is emptied before each attempt, so the message found afterwards must come
        // from that attempt.
        controller->setStatus(QString(), false);
        press(titleStrip());
        release(titleStrip());
        loop.runFor(1s);
        EXPECT_EQ(statusText(), permissionText()) << "attempt " << attempt;
    }
    // The second attempt is refused with the same words but must not ask the system again.
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("CGRequestScreenCaptureAccess")), 1);
}

TEST_F(SnapshotDragTest, AReleaseBeforeThePicturesPlacesTheSceneWhenTheyAppear)
{
    start();
    // The loop does not run before the release below, and the delay keeps the pictures away for a
    // while after that, so the drag has to remember the release.
    service->delayCapture(300ms);
    press(titleStrip());
    moveTo(offset(titleStrip(), 150, -100));
    release(offset(titleStrip(), 150, -100));
    EXPECT_EQ(controller->panel()->frame().origin, startOrigin()) << "the panel waits for the pictures";
    // The release is only noted on the drag, while the press that began it is already forgotten.
    EXPECT_TRUE(controller->drags().snapshotDrag()->released);
    EXPECT_FALSE(controller->drags().dragStart());

    loop.runFor(5s);
    expectEnded();
    EXPECT_EQ(controller->layout().frame.origin, offset(startOrigin(), 150, -100)) << "at the release point";
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    expectWindowsAtTheirPanes();
    // The pointer was let go first, yet the log puts the pictures before the release, because the
    // release is acted on only once they show.
    EXPECT_LT(log().indexOf(QStringLiteral("snapshot-drag visible")), log().indexOf(QStringLiteral("snapshot-drag released")));
}

TEST_F(SnapshotDragTest, APointerMovedBeforeThePicturesTakesThePanelAlongWhenTheyAppear)
{
    start();
    service->delayCapture(300ms);
    press(titleStrip());
    moveTo(offset(titleStrip(), -40, 30));
    EXPECT_EQ(controller->panel()->frame().origin, startOrigin());
    EXPECT_EQ(frameWrites(), writesBefore);

    loop.runFor(5s);
    // The button is still down, so the drag stays in this phase however long the loop runs.
    ASSERT_TRUE(controller->drags().snapshotDrag());
    EXPECT_EQ(controller->drags().snapshotDrag()->phase, WorkspaceSnapshotDrag::Phase::dragging);
    // The move made during preparation is caught up in one step: (100 - 40, 200 + 30) = (60, 230).
    EXPECT_EQ(controller->panel()->frame().origin, offset(startOrigin(), -40, 30));
    EXPECT_EQ(frameWrites(), writesBefore);
}

TEST_F(SnapshotDragTest, ACaptureSlowerThanThreeSecondsEndsTheDragBeforeAnyWindowMoves)
{
    start();
    // A capture of 4 s passes the 3 s limit. The loop stops at 2.9 s, just before it, and then at
    // 3.1 s, just after.
    service->delayCapture(4s);
    press(titleStrip());
    // The trace is read while the drag exists; after the timeout the controller no longer has one
    // to ask.
    const QString trace = controller->drags().snapshotDrag()->trace;
    moveTo(offset(titleStrip(), 150, -100));
    loop.runFor(2900ms);
    ASSERT_TRUE(controller->drags().snapshotDrag()) << "still preparing";
    loop.runFor(200ms);

    expectEnded();
    EXPECT_EQ(controller->layout(), startLayout) << "the panel is back at its start";
    EXPECT_EQ(statusText(),
              L10n::text(L10n::message("拖动截图准备超过 3 秒，已取消本次移动。请重试；日志保留了截图阶段。")));
    EXPECT_TRUE(log().contains(QStringLiteral("snapshot-drag cancelled-before-move trace=") + trace));
    EXPECT_TRUE(log().contains(QStringLiteral("snapshot-drag capture-timeout trace=") + trace));

    // The capture ends late and only says so in the log.
    release(offset(titleStrip(), 150, -100));
    // This runs well past the 4 s at which the capture completes, so a late result would have had
    // time to show up in the frames, layout or status.
    loop.runFor(10s);
    EXPECT_EQ(frameWrites(), writesBefore);
    EXPECT_EQ(frameOf(notes), notesBefore);
    EXPECT_EQ(controller->layout(), startLayout);
    EXPECT_EQ(statusText(),
              L10n::text(L10n::message("拖动截图准备超过 3 秒，已取消本次移动。请重试；日志保留了截图阶段。")));
}

TEST_F(SnapshotDragTest, AFailedCaptureEndsTheDragWithItsErrorBeforeAnyWindowMoves)
{
    start();
    const platform::ErrorObject gone(platform::ScreenCaptureStreamError::domain,
                                     platform::ScreenCaptureStreamError::noCaptureSource,
                                     QStringLiteral("The window is no longer available."));
    // Only Mail's capture fails. One missing picture is enough to end the drag for the whole
    // Scene.
    service->failCapture(mail.number, gone);
    press(titleStrip());
    const QString trace = controller->drags().snapshotDrag()->trace;
    moveTo(offset(titleStrip(), 150, -100));
    loop.runFor(2s);

    expectEnded();
    EXPECT_EQ(controller->layout(), startLayout);
    EXPECT_EQ(frameWrites(), writesBefore);
    EXPECT_EQ(statusText(), WorkspaceSessionErrorText::report(std::make_exception_ptr(gone)));
    // The two strings are filled in by one call, so a percent sign inside the first cannot be
    // taken for the place of the second; the number then fills the third place.
    EXPECT_TRUE(log().contains(QStringLiteral("snapshot-drag prepare-failed trace=%1 domain=%2 code=%3 details=")
                                   .arg(trace, gone.domain())
                                   .arg(gone.code())));
}

// A close that took the session over while the pictures were still coming: the drag's late
// failure ends the drag but leaves `busy` to the close, which is still putting windows back.
TEST_F(SnapshotDragTest, ADragEndingAfterACloseTookOverLeavesBusyToTheClose)
{
    start();
    // The failure arrives only after 2 s, which leaves room for the takeover while the drag is
    // still preparing.
    service->delayCapture(2s);
    service->failCapture(mail.number, platform::ErrorObject(platform::ScreenCaptureStreamError::domain,
                                                            platform::ScreenCaptureStreamError::noCaptureSource,
                                                            QStringLiteral("The window is no longer available.")));
    press(titleStrip());
    ASSERT_TRUE(controller->drags().snapshotDrag());
    // The takeover is made directly, without running a close. Nothing here gives the session back
    // afterwards, so `busy` must still be set once the drag has ended.
    controller->operation().takeOver();
    loop.runFor(3s);

    EXPECT_FALSE(controller->drags().snapshotDrag()) << "the drag ended";
    EXPECT_TRUE(controller->operation().busy()) << "the close still holds the session";
}

TEST_F(SnapshotDragTest, CancellingWhileThePicturesShowPutsThePanelBackWithoutMovingAWindow)
{
    start();
    pickUp();
    moveTo(offset(titleStrip(), 150, -100));
    const QString trace = controller->drags().snapshotDrag()->trace;

    controller->cancelCurrentOperation();
    // Checked before the loop runs again: while the pictures show no window has moved, so the
    // cancel can end the drag on the spot.
    expectEnded();
    EXPECT_EQ(controller->layout(), startLayout);
    // Further loop time shows that no placement was left waiting behind the cancel.
    loop.runFor(3s);
    EXPECT_EQ(frameWrites(), writesBefore);
    EXPECT_TRUE(log().contains(QStringLiteral("snapshot-drag cancelled-before-move trace=") + trace));
    EXPECT_EQ(statusText(), QString());
}

TEST_F(SnapshotDragTest, APaneWithoutAWindowHasNoPicture)
{
    const QUuid empty = QUuid::createUuid();
    // The middle of the three columns gets no window attached, so the pane exists in the layout
    // without a member.
    auto session = makeController(columns({100, 200, 1200, 600}, {left, empty, right}));
    session->buildPanels();
    session->layout().frame = {100, 200, 1200, 600};
    attach(*session, left, notes);
    attach(*session, right, mail);
    session->layout() = run(session->applyLayout(session->layout(), std::nullopt));
    startWith(session);

    pickUp();
    std::set<QUuid> pictured;
    for (const auto& [pane, picture] : controller->surface()->snapshotImages)
        pictured.insert(pane);
    EXPECT_EQ(pictured, (std::set<QUuid>{left, right}));
    // The captured images must leave the empty pane out too, not just the pictures drawn on the
    // surface.
    EXPECT_EQ(controller->drags().snapshotDrag()->images->windows.size(), 2U);
}

// Where the Scene lands when it is dropped: inside the visible frame of the screen holding
// most of it, unless it is larger than that frame.
TEST_F(SnapshotDragTest, ADropPartlyOffItsScreenIsMovedInsideAndTheWindowsFollow)
{
    start();
    pickUp();
    moveTo(offset(titleStrip(), -160, -260));
    // The pointer takes the origin to (100 - 160, 200 - 260) = (-60, -60), off the left and bottom
    // edges. The drop moves it to (0, 0).
    EXPECT_EQ(controller->panel()->frame().origin, offset(startOrigin(), -160, -260)) << "unclamped while dragging";
    release(offset(titleStrip(), -160, -260));
    // The loop has not run since the release, so the corrected layout is settled before the
    // windows are placed.
    EXPECT_EQ(controller->layout().frame.origin, (WorkspacePoint{0, 0})) << "the panel lands first";
    loop.runFor(3s);

    expectEnded();
    EXPECT_EQ(controller->layout().frame.origin, (WorkspacePoint{0, 0}));
    expectWindowsAtTheirPanes();
}

TEST_F(SnapshotDragTest, ASceneLargerThanItsScreenLandsWhereItWasDropped)
{
    // At 890 pt the Scene is higher than the 875 pt visible on the display, so it cannot fit
    // whichever way it is moved.
    auto session = makeController(columns({100, 0, 1000, 890}, {left, right}));
    session->buildPanels();
    session->layout().frame = {100, 0, 1000, 890};
    attach(*session, left, notes);
    attach(*session, right, mail);
    startWith(session);

    pickUp();
    moveTo(offset(titleStrip(), 30, -20));
    release(offset(titleStrip(), 30, -20));
    loop.runFor(3s);
    expectEnded();
    // The start (100, 0) plus the pointer's (30, -20), kept as it is although the bottom edge lies
    // below the screen.
    EXPECT_EQ(controller->layout().frame.origin, (WorkspacePoint{130, -20}));
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    expectWindowsAtTheirPanes();
}

TEST_F(SnapshotDragTest, AWindowClosedDuringTheDragFailsThePlacementAndTheOthersGoBack)
{
    start();
    pickUp();
    moveTo(offset(titleStrip(), 150, -100));
    // The window goes after its picture was taken, and the loop does not run before the release,
    // so the placement batch is what meets the missing window.
    sim().desktop().closeWindow(mail.number);
    const QString trace = controller->drags().snapshotDrag()->trace;
    release(offset(titleStrip(), 150, -100));
    loop.runFor(10s);

    expectEnded();
    EXPECT_EQ(controller->layout(), startLayout) << "the panel is back at its start";
    EXPECT_EQ(frameOf(notes), notesBefore) << "moved back where it was photographed";
    EXPECT_EQ(controller->members().actualBounds().at(left), notesBefore);
    // The batch's failure, then the closed window's own restore failing the same way, then
    // the verification of the restored positions that cannot find it.
    const QString status = statusText();
    const QString restoreFailed = QStringLiteral("；") + L10n::text(L10n::message("恢复窗口失败："));
    const qsizetype restoreAt = status.indexOf(restoreFailed);
    // A position above zero means that the batch's own failure stands in front of the restore's.
    ASSERT_GT(restoreAt, 0) << status.toStdString();
    const QString batchFailure = status.left(restoreAt);
    // What follows the restore prefix must begin with the batch's words, since both steps fail on
    // the same closed window.
    EXPECT_TRUE(status.mid(restoreAt + restoreFailed.size()).startsWith(batchFailure)) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("；") + L10n::text(L10n::message("核验恢复位置失败："))));
    // Words on the status line; the window's numbers in the log line, which joins the same
    // failures in their log form with English punctuation.
    for (const QString& trace : {QStringLiteral("CGWindowID"), QStringLiteral("PID"), QString::number(mail.app.pid)})
        EXPECT_FALSE(status.contains(trace)) << trace.toStdString() << " in " << status.toStdString();
    // The line is picked by its trace, and there must be exactly one: the batch, restore and
    // verification failures are logged together.
    const QStringList failed =
        capture.texts(lcWorkspaceSession()).filter(QStringLiteral("snapshot-drag cancelled-or-failed trace=%1 details=").arg(trace));
    ASSERT_EQ(failed.size(), 1) << capture.texts(lcWorkspaceSession()).join(u'\n').toStdString();
    const QString verifyFailed = L10n::text(L10n::message("核验恢复位置失败："));
    // Dropping the first character removes the full-width semicolon of the status line, so that
    // the log's own separator can be put in front of the same words.
    EXPECT_TRUE(failed[0].contains(QStringLiteral("; ") + restoreFailed.mid(1))) << failed[0].toStdString();
    EXPECT_TRUE(failed[0].contains(QStringLiteral("; ") + verifyFailed)) << failed[0].toStdString();
    EXPECT_TRUE(failed[0].contains(QStringLiteral("PID=%1").arg(mail.app.pid))) << failed[0].toStdString();
}

TEST_F(SnapshotDragTest, CancellingDuringThePlacementPutsTheWindowsBackQuietly)
{
    start();
    pickUp();
    moveTo(offset(titleStrip(), 150, -100));
    const QString trace = controller->drags().snapshotDrag()->trace;
    release(offset(titleStrip(), 150, -100));
    // Until the batch has moved the windows, while their settling is awaited.
    for (int step = 0; step < 1000 && frameOf(notes) == notesBefore; ++step)
        loop.runFor(1ms);
    ASSERT_NE(frameOf(notes), notesBefore);
    ASSERT_TRUE(controller->drags().snapshotDrag());

    controller->cancelCurrentOperation();
    // Windows have already moved, so the drag has to stay until they are back, unlike a cancel
    // while only the pictures show.
    EXPECT_TRUE(controller->drags().snapshotDrag()) << "the placement ends the drag itself";
    loop.runFor(5s);

    expectEnded();
    EXPECT_EQ(controller->layout(), startLayout);
    EXPECT_EQ(frameOf(notes), notesBefore);
    EXPECT_EQ(frameOf(mail), mailBefore);
    EXPECT_EQ(controller->members().actualBounds().at(left), notesBefore);
    // A cancel the user asked for is not reported as an error, though it still leaves a line in
    // the log.
    EXPECT_EQ(statusText(), QString());
    // Searching the list compares whole entries, so this also requires that nothing follows
    // `details=`.
    EXPECT_TRUE(capture.texts(lcWorkspaceSession())
                    .contains(QStringLiteral("snapshot-drag cancelled-or-failed trace=%1 details=").arg(trace)));
}

TEST_F(SnapshotDragTest, AWindowKeptWiderThanItsPaneIsPlacedAtItsOwnSize)
{
    // The application holds Notes 8 pt wider than its pane, which the layout accepts.
    const WorkspaceRect pane = *columns({100, 200, 1000, 600}, {left, right}).windowFrame(left);
    // The minimum is set before the session lays its windows out, so Notes is already too wide
    // when the baselines are taken.
    sim().desktop().updateWindow(notes.number, [&](sim::SimWindow& window) {
        window.minimumSize = WorkspaceSize{pane.width() + 8, 100};
    });
    start();
    // Confirms that the window really kept its extra width; otherwise the rest would only repeat
    // the ordinary drag.
    ASSERT_EQ(frameOf(notes).width(), pane.width() + 8);

    pickUp();
    moveTo(offset(titleStrip(), 150, -100));
    release(offset(titleStrip(), 150, -100));
    loop.runFor(5s);

    expectEnded();
    EXPECT_EQ(statusText(), QString());
    EXPECT_EQ(controller->layout().frame.origin, offset(startOrigin(), 150, -100));
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    // The size compared is the one before the drag, 8 pt over the pane's, so squeezing the window
    // into its pane would fail here.
    expectWindowsAtTheirPanes();
}

} // namespace
} // namespace sorvan::test
