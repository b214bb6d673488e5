/*
 * Drags simulated windows into a Scene and checks what the controller previews while the button is
 * held and what it attaches on release. press() and dragTo() change the mouse and the window's
 * bounds without telling the controller, which finds out at the next sampling by
 * trackExternalDrag(). A drag-in goes from a pressed window to a candidate, then to a preview, and
 * ends with an attach or with nothing. tick() samples and runs the started reads to their end;
 * tests about overlapping reads sample without running the loop. Pointer y grows upwards and
 * window y downwards, so vertical moves change sign between them.
 */
#include "SessionDesktopSupport.h"
#include "ScriptedPicker.h"
#include "foundation/SorvanIdentity.h"

#include "foundation/LogCategories.h"
#include "model/WorkspaceNode.h"
#include "platform/sim/SimDesktop.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionTickFlow.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>

#include <ostream>

namespace sorvan::test {
namespace {

// The mouse as the test holds it.
class ScriptedMouse final : public platform::MouseState {
public:
    std::uint32_t pressedMouseButtons() const override { return buttons; }
    WorkspacePoint mouseLocation() const override
    {
        // Counted on every call, so a test can tell a tick that never asked for the location from
        // one that asked and ignored the answer. It is mutable because the query itself is const.
        ++locationReads;
        return location;
    }

    std::uint32_t buttons = 0;
    // On a real display each read of the pointer is a round trip to the window server.
    mutable int locationReads = 0;
    // Starts far outside the Scene, so the pointer is over no pane until a test puts it there.
    WorkspacePoint location{-1000, -1000};
};

// A Scene of two panes side by side at (100, 200, 1000, 600), Notes in the left one, the right
// one empty, its panel on show. Mail's window waits outside, right of the panel; the test
// drags it by its title bar, moving the window on the desktop and the pointer together, and
// samples the mouse as the tick does.
class DragInTest : public SessionDesktopTest {
protected:
    // Turns window coordinates into pointer coordinates and back: 310 points down from the top is
    // 900 - 310 = 590 points up from the bottom.
    static constexpr double primaryHeight = 900;

    DragInTest()
    {
        // Put in place before makeScene() so that the controller is made with the scripted mouse
        // already there. Further down, the access object needs the pid of the process launched
        // first, and the attach needs the controller.
        mouseState = mouse;
        // Sorvan's own process, whose windows the window under the pointer never is.
        own = sim().desktop().launchProcess(sim::SimProcess{0, sorvanBundleIdentifier,
                                                            QStringLiteral("Sorvan"), {}});
        access = makeAccess(own.pid);
        notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 300, 250});
        mail = openWindow(QStringLiteral("com.example.mail"), mailStart);
        makeScene(columns(sceneFrame, {left, right}));
        attach(*controller, left, notes);
    }

    // Can be called again to swap the Scene. The new controller starts with no members, so a test
    // that needs Notes in the new Scene has to attach it again.
    void makeScene(const WorkspaceLayout& layout)
    {
        controller = makeController(layout);
        controller->buildPanels();
        // Set after buildPanels(), which can move the frame when it centres the Scene. The drag
        // points are worked out from `sceneFrame`, so the layout has to sit exactly there, and the
        // applied layout has to match it.
        controller->layout().frame = sceneFrame;
        controller->appliedLayout() = controller->layout();
        controller->panel()->orderFront();
        // Copied last, as the baseline for "nothing changed" and as the start of the expected
        // layouts.
        before = controller->layout();
    }

    // One sampling of the tick, and what it started run to its end.
    void tick()
    {
        WorkspaceSessionTickFlow::trackExternalDrag(*controller);
        loop.runUntilIdle();
    }
    // The left button down on the window's title bar (top-left coordinates).
    void press(const DesktopWindow& window)
    {
        const WorkspaceRect bounds = frameOf(window);
        // For Mail at (1150, 300) the title bar point is (1200, 310) from the top left, which
        // makes the pointer (1200, 590).
        pressedAt = flipped(WorkspacePoint{bounds.minX() + 50, bounds.minY() + 10}, primaryHeight);
        // Kept for the whole drag: dragTo() measures from the press and not from the last
        // position, so slips of several moves do not add up.
        pressedBounds = bounds;
        mouse->location = pressedAt;
        mouse->buttons = platform::MouseState::leftButton;
    }
    // The pointer to a point of the layout, the window moved with it (plus a slip, and resized
    // by `grow` in width).
    void dragTo(const DesktopWindow& window, WorkspacePoint local, WorkspacePoint slip = {}, double grow = 0)
    {
        const WorkspacePoint p{sceneFrame.minX() + local.x, sceneFrame.minY() + local.y};
        // For Mail and the local point (748, 276) the pointer goes to (848, 476), a move of (-352,
        // -114). The window lands at x 1150 - 352 = 798 and y 300 + 114 = 414, which keeps the
        // pointer 10 points below its top edge.
        const WorkspaceRect moved(pressedBounds.minX() + (p.x - pressedAt.x) + slip.x,
                                  pressedBounds.minY() - (p.y - pressedAt.y) + slip.y, pressedBounds.width() + grow,
                                  pressedBounds.height());
        sim().desktop().setWindowBounds(window.number, moved);
        mouse->location = p;
    }
    // The pointer stays where the last dragTo() left it, so that is the place of the drop. The
    // tick is part of the release because the controller notices the raised button by sampling.
    void release()
    {
        mouse->buttons = 0;
        tick();
    }

    // Attachments are keyed by pane, so finding a window's pane means searching the values. No
    // result means the window is not in the Scene.
    std::optional<QUuid> paneOf(const DesktopWindow& window) const
    {
        for (const auto& [pane, attached] : controller->members().attachments()) {
            if (attached.id == window.id)
                return pane;
        }
        return std::nullopt;
    }

    const std::shared_ptr<ScriptedMouse> mouse = std::make_shared<ScriptedMouse>();
    const WorkspaceRect sceneFrame{100, 200, 1000, 600};
    const WorkspaceRect mailStart{1150, 300, 280, 200};
    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    sim::SimProcess own;
    DesktopWindow notes;
    DesktopWindow mail;
    std::shared_ptr<WorkspaceSessionController> controller;
    WorkspaceLayout before;
    WorkspacePoint pressedAt;
    WorkspaceRect pressedBounds;
};

// A window the Scene would refuse is refused while it is held over the panel, in words that
// name it, before any preview promises it a place; letting go attaches nothing.
TEST_F(DragInTest, AWindowTheSceneRefusesIsRefusedWhileHeldInWordsNamingIt)
{
    const QString reason = QStringLiteral("这个 Scene 不接受邮件应用。");
    // The reason is captured by value because the hook lives in the fixture's controller, which
    // outlasts this test's locals. No value means the application is admitted.
    controller->hooks().memberAdmissionReason = [reason](const WorkspaceApplication& application) {
        return application.rawValue == QStringLiteral("com.example.mail") ? std::optional<QString>(reason)
                                                                          : std::nullopt;
    };
    press(mail);
    tick();
    ASSERT_TRUE(controller->drags().candidate());
    // This is the middle of the empty right pane, where Mail would get a preview if the hook did
    // not refuse it.
    dragTo(mail, {748, 276});
    tick();
    EXPECT_FALSE(controller->drags().preview()) << "no place is promised";
    // Built by describe() from the same kind of error, so the check covers the window's name and
    // the reason without repeating the wording.
    const QString refused =
        describe(WorkspaceControlError(QStringLiteral("加入窗口"), mail.id.application, std::nullopt, reason));
    QLabel* status = controller->surface()->status();
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), refused);
    // A second point, still over the right pane, samples the refusal again; the log must not gain
    // another line for it.
    dragTo(mail, {700, 300});
    tick();
    EXPECT_EQ(capture.texts(lcWorkspaceSession()).filter(QStringLiteral("drag-in refused")).size(), 1)
        << "said once while it is held";

    release();
    // The hook is still set at the release, so a missing preview must not lead to an attach that
    // was never announced.
    EXPECT_FALSE(paneOf(mail));
    EXPECT_EQ(controller->layout(), before);
    EXPECT_EQ(status->text(), refused) << "the reason stays after the release";
}

// Where the drag-in puts the window.
enum class Outcome {
    nothing,        // no preview; the release attaches nothing
    intoRight,      // the empty right pane receives it
    besideLeft,     // a new pane beside the left pane, on `side`
    besideRight,    // a new pane beside the right pane, on `side`
    alone,          // an empty Scene: a new pane alone
};

// The defaults describe an ordinary drag: the window follows the pointer exactly, keeps its width
// and is sampled once while held. A case names just what differs from that.
struct DragInCase {
    const char* name;
    // The cases pin the limits of the pane area: x 9 and x 990 are both outside, so the right
    // limit itself no longer counts, and y 9.5 and y 545 miss it below and above.
    WorkspacePoint to;  // the pointer at the end, in layout coordinates
    Outcome outcome;
    // Near an edge the pointer chooses the side: (30, 276) gives left of the left pane and (748,
    // 520) gives above the right one. In the middle of a pane the arrangement chooses.
    std::optional<WorkspacePlacement> side = std::nullopt;  // none: the side the arrangement prefers
    // A pane saved for the same application still receives the window. Saved for another one it
    // counts as taken, and the window gets a new pane beside it.
    std::optional<QString> rightSavedFor = std::nullopt;
    // The tolerance holds for each axis separately: (-24, 24) is accepted although it is about 34
    // points off in a straight line, while (25, 0) and (0, 25) are refused.
    WorkspacePoint slip = {};
    // A width that changed by 2 points still counts as a move; 3 points count as a resize by the
    // edge, which must not attach anything.
    double grow = 0;
    bool emptyScene = false;
    bool tickWhileHeld = true;  // false: released before the tick after the move
    // dragTo() is skipped in this case, so `to` has no effect.
    bool startOverPanel = false;  // the window starts over the right pane and is not moved
};

void PrintTo(const DragInCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragIn : public DragInTest, public ::testing::WithParamInterface<DragInCase> {};

TEST_P(DragIn, PreviewsWhileHeldAndAttachesOnRelease)
{
    const DragInCase& c = GetParam();
    // The replacement controller has no panes and Notes is not attached to it; makeScene() also
    // resets `before` to the empty layout.
    if (c.emptyScene) {
        WorkspaceLayout empty;
        empty.frame = sceneFrame;
        makeScene(empty);
    }
    if (c.rightSavedFor)
        controller->members().saveApplication(right, WorkspaceApplication{*c.rightSavedFor, QStringLiteral("Saved")});
    // Done before press(), which reads the bounds. The press then falls at (650, 390) in the
    // layout, over the right pane, so the lack of movement is the one reason for attaching
    // nothing.
    if (c.startOverPanel)
        sim().desktop().setWindowBounds(mail.number, {700, 300, 280, 200});
    // Taken before the press; the drag has to advance it by the end, by however many steps.
    const std::int64_t generation = controller->drags().generation();

    press(mail);
    tick();
    ASSERT_TRUE(controller->drags().candidate()) << "Mail is the candidate";
    EXPECT_EQ(controller->drags().candidate()->window.id, mail.id);
    if (!c.startOverPanel)
        dragTo(mail, c.to, c.slip, c.grow);

    // `left` also stands in for the outcomes that insert no pane or insert one alone; they do not
    // use the target.
    const QUuid target = c.outcome == Outcome::besideRight ? right : left;
    // value_or() evaluates its argument even when the case names a side. In the empty Scene the
    // computed side goes unused, because a pane that stands alone is inserted with a fixed
    // placement.
    const WorkspacePlacement side =
        c.side.value_or(before.preferredPlacement({400, 220}, target, controller->visibleFrame(before.frame)));
    if (c.tickWhileHeld) {
        tick();
        switch (c.outcome) {
        case Outcome::nothing: EXPECT_FALSE(controller->drags().preview()); break;
        case Outcome::intoRight:
            ASSERT_TRUE(controller->drags().preview());
            // Filling an empty pane changes no structure, so the preview keeps the old tree and
            // merely gives the right pane Mail's name.
            EXPECT_EQ(controller->drags().preview()->root, before.root);
            EXPECT_EQ(controller->drags().previewPane(), right);
            EXPECT_EQ(controller->drags().previewTitles().at(right).title, mail.app.name);
            break;
        case Outcome::besideLeft:
        case Outcome::besideRight:
        case Outcome::alone: {
            ASSERT_TRUE(controller->drags().preview());
            EXPECT_EQ(controller->drags().previewPane(), controller->drags().dragInPane());
            // The expectation comes from running insertPane() on the saved layout under the drag's
            // own pane id. It therefore follows the arrangement rules and does not repeat their
            // numbers.
            WorkspaceLayout expected = before;
            expected.insertPane(controller->drags().dragInPane(), c.outcome == Outcome::alone ? std::nullopt
                                                                                        : std::optional(target),
                                c.outcome == Outcome::alone ? WorkspacePlacement::right : side);
            EXPECT_EQ(controller->drags().preview()->root->paneIDs(), expected.root->paneIDs());
            EXPECT_EQ(controller->drags().preview()->tile(controller->drags().dragInPane())->frame,
                      expected.tile(controller->drags().dragInPane())->frame);
            EXPECT_EQ(controller->drags().previewTitles().at(controller->drags().dragInPane()).title, mail.app.name);
            break;
        }
        }
        // While the window has a place to go the panel lets the mouse through; in the cases with
        // no outcome it must keep taking the mouse.
        EXPECT_EQ(controller->panel()->ignoresMouseEvents(), c.outcome != Outcome::nothing);
    }

    // When the held tick was skipped, this is the first sampling after the move. It sees the new
    // position and the raised button together and still has to find the right pane.
    release();
    EXPECT_FALSE(controller->drags().candidate());
    EXPECT_FALSE(controller->drags().preview());
    EXPECT_GT(controller->drags().generation(), generation);
    const std::optional<QUuid> pane = paneOf(mail);
    switch (c.outcome) {
    case Outcome::nothing:
        EXPECT_FALSE(pane);
        EXPECT_EQ(controller->layout(), before);
        break;
    case Outcome::intoRight:
        EXPECT_EQ(pane, right);
        EXPECT_EQ(controller->layout().root, before.root);
        break;
    case Outcome::besideLeft:
    case Outcome::besideRight:
    case Outcome::alone: {
        // Asserted because the lines below dereference it. The attached pane's own id is used from
        // here on, without assuming that it equals the id the preview used.
        ASSERT_TRUE(pane);
        WorkspaceLayout expected = before;
        expected.insertPane(*pane, c.outcome == Outcome::alone ? std::nullopt : std::optional(target),
                            c.outcome == Outcome::alone ? WorkspacePlacement::right : side);
        EXPECT_EQ(controller->layout().root->paneIDs(), expected.root->paneIDs());
        EXPECT_EQ(controller->layout().tile(*pane)->frame, expected.tile(*pane)->frame);
        break;
    }
    }
    // Attaching must also move the window on the desktop. Its bounds are compared with the pane's
    // frame in the final layout, in the coordinates of the accessibility service.
    if (pane) {
        EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(*pane, controller->layout())) << "laid into its pane";
    }
}

// The right pane's middle (748, 276), the left pane's (252, 276); the pane area is x 10 to 990
// and y 10 to 542.
INSTANTIATE_TEST_SUITE_P(
    DragIn, DragIn,
    ::testing::Values(
        DragInCase{.name = "Click", .to = {}, .outcome = Outcome::nothing, .startOverPanel = true},
        DragInCase{.name = "EdgeResize", .to = {748, 276}, .outcome = Outcome::nothing, .grow = 3},
        DragInCase{.name = "TwoPointsWider", .to = {748, 276}, .outcome = Outcome::intoRight, .grow = 2},
        DragInCase{.name = "WindowLagsThePointer", .to = {748, 276}, .outcome = Outcome::nothing, .slip = {25, 0}},
        DragInCase{.name = "WindowBelowThePointer", .to = {748, 276}, .outcome = Outcome::nothing, .slip = {0, 25}},
        DragInCase{.name = "WindowWithin24Points", .to = {748, 276}, .outcome = Outcome::intoRight, .slip = {-24, 24}},
        DragInCase{.name = "TitleStrip", .to = {748, 545}, .outcome = Outcome::nothing},
        DragInCase{.name = "LeftMargin", .to = {9, 276}, .outcome = Outcome::nothing},
        DragInCase{.name = "BottomMargin", .to = {748, 9.5}, .outcome = Outcome::nothing},
        DragInCase{.name = "RightMargin", .to = {990, 276}, .outcome = Outcome::nothing},
        DragInCase{.name = "MiddleOfTheEmptyPane", .to = {748, 276}, .outcome = Outcome::intoRight},
        DragInCase{.name = "MiddleOfAPaneSavedForIt", .to = {748, 276}, .outcome = Outcome::intoRight,
                   .rightSavedFor = QStringLiteral("com.example.mail")},
        DragInCase{.name = "MiddleOfAPaneSavedForAnother", .to = {748, 276}, .outcome = Outcome::besideRight,
                   .rightSavedFor = QStringLiteral("com.example.calendar")},
        DragInCase{.name = "MiddleOfAnOccupiedPane", .to = {252, 276}, .outcome = Outcome::besideLeft},
        DragInCase{.name = "LeftEdgeOfAnOccupiedPane", .to = {30, 276}, .outcome = Outcome::besideLeft,
                   .side = WorkspacePlacement::left},
        DragInCase{.name = "TopEdgeOfTheEmptyPane", .to = {748, 520}, .outcome = Outcome::besideRight,
                   .side = WorkspacePlacement::top},
        DragInCase{.name = "EmptyScene", .to = {500, 276}, .outcome = Outcome::alone, .emptyScene = true},
        DragInCase{.name = "ReleasedBetweenTicks", .to = {748, 276}, .outcome = Outcome::intoRight,
                   .tickWhileHeld = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragInTest, ReadsThePointerOnlyFromAPressOn)
{
    // The pointer rests over the right pane, at (600, 300) in the layout, so an idle tick would
    // have something to find if it looked.
    mouse->location = flipped(WorkspacePoint{700, 400}, primaryHeight);
    for (int idle = 0; idle < 5; ++idle)
        tick();
    EXPECT_EQ(mouse->locationReads, 0) << "an idle tick asks nothing of the window server";

    press(mail);
    tick();
    ASSERT_TRUE(controller->drags().candidate());
    // A lower bound, since one tick may read the location more than once; what matters is that
    // reading begins with the press.
    EXPECT_GE(mouse->locationReads, 1);
    const int atPress = mouse->locationReads;
    dragTo(mail, {748, 276});
    tick();
    EXPECT_GT(mouse->locationReads, atPress) << "a drag-in under way follows the pointer";
    EXPECT_EQ(controller->drags().previewPane(), right);
    release();
}

TEST_F(DragInTest, AsksForThePermissionOnlyFromAPressOn)
{
    // Counted from here: making the Scene asked already.
    const int made = sim().desktop().callCount(QStringLiteral("AXIsProcessTrusted"));
    // The desktop's count only grows, so the reads made while the fixture was set up are
    // subtracted.
    const auto permissionReads = [&] { return sim().desktop().callCount(QStringLiteral("AXIsProcessTrusted")) - made; };
    for (int idle = 0; idle < 5; ++idle)
        tick();
    EXPECT_EQ(permissionReads(), 0) << "an idle tick asks nothing of the accessibility service";

    press(mail);
    tick();
    ASSERT_TRUE(controller->drags().candidate());
    EXPECT_GE(permissionReads(), 1);
    const int atPress = permissionReads();
    dragTo(mail, {748, 276});
    tick();
    // One check at the press is not enough: the permission can be withdrawn while the button is
    // held, so the count has to rise during the drag as well.
    EXPECT_GT(permissionReads(), atPress) << "a drag-in under way stops when the permission goes";
    release();
}

TEST_F(DragInTest, OnlyThePaneReceivingTheWindowNowShowsItsName)
{
    press(mail);
    tick();
    ASSERT_TRUE(controller->drags().candidate());
    dragTo(mail, {748, 276});  // the middle of the empty right pane
    tick();
    ASSERT_EQ(controller->drags().previewPane(), right);
    // Asserted so that the missing entry at the end means the name was removed and not that it was
    // never shown.
    ASSERT_TRUE(controller->surface()->panes.contains(right));

    dragTo(mail, {30, 276});  // the left edge of the occupied left pane: a new pane beside it
    tick();
    ASSERT_EQ(controller->drags().previewPane(), controller->drags().dragInPane());
    EXPECT_EQ(controller->surface()->panes.at(controller->drags().dragInPane()).title, mail.app.name);
    EXPECT_FALSE(controller->surface()->panes.contains(right)) << "the pane it left shows no name";
    release();
}

TEST_F(DragInTest, APreviewThatDoesNotFitItsScreenIsNotShownYetTheReleaseStillHandsTheWindowOver)
{
    // Notes needs most of the primary display: no pane fits beside it, right or below.
    WorkspaceLayout wide = columns({20, 20, 1400, 850}, {left});
    // Inside a frame of 1400 by 850 this leaves at most 300 points beside Notes and 150 above or
    // below it.
    wide.minimumWindowSizes[left] = {1100, 700};
    makeScene(wide);
    // makeScene() forces `sceneFrame` on the layout, so the wide frame is set again and the
    // baseline is taken anew. Notes has to be attached again because the controller is a new one.
    controller->layout().frame = {20, 20, 1400, 850};
    before = controller->layout();
    attach(*controller, left, notes);

    press(mail);
    tick();
    // dragTo() counts from `sceneFrame`, which is not this Scene's frame, so the move is worked
    // out here. The pointer goes from (1200, 590) to (720, 420) and Mail from (1150, 300) to (670,
    // 470).
    const WorkspacePoint p{20 + 700, 20 + 400};
    sim().desktop().setWindowBounds(mail.number, pressedBounds.offsetBy(p.x - pressedAt.x, -(p.y - pressedAt.y)));
    mouse->location = p;
    tick();
    EXPECT_FALSE(controller->drags().preview());
    EXPECT_TRUE(controller->panel()->ignoresMouseEvents()) << "the window is over the pane area all the same";

    release();
    EXPECT_FALSE(paneOf(mail));
    EXPECT_FALSE(controller->surface()->status()->isHidden()) << "the attach tried and said why it could not";
    // The failed attach must give the operation back, or the session would stay busy after a drop
    // that changed nothing.
    EXPECT_FALSE(controller->operation().busy());
}

// Four reasons why a press must not start a drag-in; the first three concern the window, the last
// one the timing.
enum class NoCandidate { alreadyAttached, unavailable, ownWindow, releasedBeforeTheRead };

struct NoCandidateCase {
    const char* name;
    NoCandidate kind;
};

void PrintTo(const NoCandidateCase& c, std::ostream* os)
{
    *os << c.name;
}

class NeverACandidate : public DragInTest, public ::testing::WithParamInterface<NoCandidateCase> {};

TEST_P(NeverACandidate, IsAWindow)
{
    // Starts as Mail, which would become a candidate if the case changed nothing.
    DesktopWindow pressed = mail;
    switch (GetParam().kind) {
    case NoCandidate::alreadyAttached: pressed = notes; break;
    case NoCandidate::unavailable:
        sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.movable = false; });
        break;
    case NoCandidate::ownWindow: {
        // Opened at y 600, below Mail, which ends at y 500, so the press cannot land on Mail by
        // mistake.
        const sim::SimWindow window = sim().openWindow(own, {1150, 600, 200, 150});
        pressed.number = window.number;
        break;
    }
    case NoCandidate::releasedBeforeTheRead: break;
    }

    press(pressed);
    // Samples without running the loop, so a read started here is still pending when the next
    // lines raise the button.
    WorkspaceSessionTickFlow::trackExternalDrag(*controller);
    if (GetParam().kind == NoCandidate::releasedBeforeTheRead) {
        // The next tick sees the button up before the read has come back.
        mouse->buttons = 0;
        WorkspaceSessionTickFlow::trackExternalDrag(*controller);
    }
    loop.runUntilIdle();

    EXPECT_FALSE(controller->drags().candidate());
    // A finished handle may remain; what must not remain is a read that is still running.
    EXPECT_FALSE(controller->drags().candidateRead() && !controller->drags().candidateRead()->isFinished());
}

INSTANTIATE_TEST_SUITE_P(DragIn, NeverACandidate,
                         ::testing::Values(NoCandidateCase{"AlreadyInTheScene", NoCandidate::alreadyAttached},
                                           NoCandidateCase{"Unavailable", NoCandidate::unavailable},
                                           NoCandidateCase{"SorvansOwn", NoCandidate::ownWindow},
                                           NoCandidateCase{"ReleasedBeforeTheRead", NoCandidate::releasedBeforeTheRead}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragInTest, AnOpenPickerGivesWayToAWindowDraggedIn)
{
    // Shared with the picker, so the test can still read `closed` after the controller has let go
    // of the picker.
    auto record = std::make_shared<PickerRecord>();
    record->presentedAround = sceneFrame;
    controller->picker() = std::make_shared<ScriptedPicker>(record);

    press(mail);
    tick();
    EXPECT_FALSE(record->closed) << "a press alone leaves the picker";
    dragTo(mail, {750, 300});
    tick();
    EXPECT_TRUE(record->closed) << "the drag-in closes it";
    EXPECT_FALSE(controller->picker());
    // The preview comes from the same tick that closed the picker, so the drag needs no further
    // move to take effect.
    ASSERT_TRUE(controller->drags().preview());
    release();
    EXPECT_EQ(paneOf(mail), right);
}

// A frame read of Mail is under way (started, not run yet) when the button goes up and down
// again on the editor's window: a fresh press whose candidate read replaces the handle.
class StaleRead : public DragInTest {
protected:
    StaleRead()
    {
        press(mail);
        tick();
        dragTo(mail, {748, 276});
        tick();
        // Checked with EXPECT because GoogleTest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(controller->drags().preview());
        // A further move makes the next sampling start a new frame read. Calling
        // trackExternalDrag() without running the loop leaves that read pending, and its handle is
        // copied before a later press can replace it.
        dragTo(mail, {700, 300});
        WorkspaceSessionTickFlow::trackExternalDrag(*controller);
        frameRead = *controller->drags().candidateRead();
    }

    void pressTheEditorAgain()
    {
        // The raised button needs a sampling of its own. Without it the controller would see one
        // unbroken press, and the press on the editor would not count as fresh.
        mouse->buttons = 0;
        WorkspaceSessionTickFlow::trackExternalDrag(*controller);
        press(editor);
        WorkspaceSessionTickFlow::trackExternalDrag(*controller);
        candidateRead = *controller->drags().candidateRead();
    }

    // Opened before the constructor body runs, and at y 600, clear of Mail's starting place, so a
    // press there finds the editor.
    const DesktopWindow editor = openWindow(QStringLiteral("com.example.editor"), {1150, 600, 250, 200});
    TaskHandle<void> frameRead;
    TaskHandle<void> candidateRead;
};

TEST_F(StaleRead, LeavesTheNewerReadsHandleAlone)
{
    pressTheEditorAgain();
    // Stops as soon as the old read is done, while the newer one is still pending. Running the
    // loop to idle would finish both and hide which of them cleared the handle.
    stepUntil([&] { return frameRead.isFinished(); });
    ASSERT_TRUE(frameRead.isFinished());
    ASSERT_FALSE(candidateRead.isFinished());
    // A read that finishes may clear the handle only if it is still its own; otherwise the
    // controller would lose track of the editor's read.
    EXPECT_TRUE(controller->drags().candidateRead()) << "the candidate read still owns the handle";

    loop.runUntilIdle();
    ASSERT_TRUE(controller->drags().candidate());
    EXPECT_EQ(controller->drags().candidate()->window.id, editor.id);
    EXPECT_FALSE(controller->drags().candidateRead());
    EXPECT_FALSE(controller->drags().preview()) << "the old drag's preview went with the fresh press";
}

TEST_F(StaleRead, AFailureIsOnlyLoggedWhenItsDragInIsOver)
{
    // Mail is closed before its pending read gets to run, so that read fails, and by then the
    // press on the editor has made it stale.
    sim().desktop().closeWindow(mail.number);
    pressTheEditorAgain();
    loop.runUntilIdle();

    ASSERT_TRUE(controller->drags().candidate()) << "the editor's drag-in goes on";
    EXPECT_EQ(controller->drags().candidate()->window.id, editor.id);
    EXPECT_TRUE(controller->surface()->status()->isHidden()) << "no error about a window no longer dragged";
    EXPECT_EQ(capture.texts(lcWorkspaceSession()).filter(QStringLiteral("drag-in: stale frame read failed")).size(), 1);
}

TEST_F(StaleRead, AFailureOfTheCurrentDragInEndsIt)
{
    // The same failure without a fresh press: the button is still down on Mail, so the error
    // belongs to the current drag. It has to clear the candidate, the preview and the handle, and
    // it is shown to the user.
    sim().desktop().closeWindow(mail.number);
    loop.runUntilIdle();

    EXPECT_FALSE(controller->drags().candidate());
    EXPECT_FALSE(controller->drags().preview());
    EXPECT_FALSE(controller->drags().candidateRead());
    EXPECT_FALSE(controller->surface()->status()->isHidden()) << "the window's failure is shown";
}

} // namespace
} // namespace sorvan::test
