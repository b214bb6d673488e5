/*
 * Checks what a refresh carries from the session's state to its panel, backdrop and surface:
 * minimum size, pane titles and icons, window frames, selection, previews and timings. The tests
 * put state straight into the controller's layout, members and drags, call buildPanels() and then
 * updateSurface(), and compare the result. Panels have to be built before a test reads the panel
 * or the surface, and one test covers what happens when they are not. The remaining tests cover
 * the panel letting clicks through to attached windows, the status line and the clearing of the
 * drop preview.
 */
#include "SessionTestSupport.h"

#include "model/WorkspaceNode.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionPassThrough.h"
#include "session/views/WorkspaceSurface.h"
#include "views/Appearance.h"

#include <QLabel>

namespace sorvan::test {
namespace {

using SurfaceRefreshTest = SessionTest;

struct MinimumCase {
    const char* name;
    // When false the Scene has no panes, and windowMinimum is not used.
    bool hasRoot;
    // The window's own smallest size, without the pane's header.
    WorkspaceSize windowMinimum;
    WorkspaceSize expected;
};

// Gives GoogleTest the case's name for its messages in place of raw bytes; it has to share the
// namespace of its type to be found.
void PrintTo(const MinimumCase& c, std::ostream* os) { *os << c.name; }

class PanelMinimumTest : public SessionTest, public ::testing::WithParamInterface<MinimumCase> {};

TEST_P(PanelMinimumTest, FollowsThePanesWithinTheSmallestPanel)
{
    WorkspaceLayout layout = demoLayout();
    if (GetParam().hasRoot) {
        const QUuid pane = QUuid::createUuid();
        // A single pane fills the Scene, so its minimum alone decides the panel's.
        layout.root = WorkspaceNode::pane(pane);
        layout.minimumWindowSizes[pane] = GetParam().windowMinimum;
    }
    const auto controller = makeController(layout);
    controller->buildPanels();
    controller->updateSurface();
    EXPECT_EQ(controller->panel()->minimumFrameSize(), GetParam().expected);
    // Qt's own limit has to agree with the panel's, as it is what holds for a resize of the
    // widget.
    EXPECT_EQ(controller->panel()->minimumSize(),
              QSize(static_cast<int>(GetParam().expected.width), static_cast<int>(GetParam().expected.height)));
}

// The panel adds 20 to the width and 68 to the height of what the panes need: 1000 × 500 gives
// 1020 × 568. A 300 × 200 window needs 300 × 228 with its header and so 320 × 296 with the panel,
// which is below 920 × 420, and the smallest panel wins.
INSTANTIATE_TEST_SUITE_P(
    Surface, PanelMinimumTest,
    ::testing::Values(MinimumCase{"EmptyScene", false, {}, {920, 420}},
                      // A 1000 × 472 window with its 28 pt header needs 1000 × 500.
                      MinimumCase{"PanesNeeding1000x500", true, {1000, 472}, {1020, 568}},
                      MinimumCase{"SmallPanesKeepTheSmallestPanel", true, {300, 200}, {920, 420}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    bool saved;
    bool attached;
    bool previewing;
    QString title;
    // Whether an icon is expected next to the title.
    bool icon;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class PaneTitleTest : public SessionTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(PaneTitleTest, AttachedBeatsSavedAndAPreviewBeatsBoth)
{
    const QUuid pane = QUuid::createUuid();
    const auto controller = makeController(twoPanes(pane, QUuid::createUuid()));
    // The icon source knows this bundle, so a missing icon below comes from the preview and not
    // from the lookup.
    icons->colours[QStringLiteral("com.example.mail")] = Qt::blue;
    if (GetParam().saved)
        controller->members().saveApplication(pane, {QStringLiteral("com.example.mail"), QStringLiteral("Mail")});
    if (GetParam().attached)
        controller->members().attach(pane, window(QStringLiteral("com.example.mail"), QStringLiteral("Mail"),
                                               QStringLiteral("Inbox"), 1));
    // A preview title without an icon: the preview replaces the whole presentation, so the pane's
    // own icon must disappear with its title.
    if (GetParam().previewing)
        controller->drags().setPreviewTitles({{pane, {QStringLiteral("Notes"), std::nullopt}}});
    controller->buildPanels();
    controller->updateSurface();

    const auto& panes = controller->surface()->panes;
    // The second pane has neither a saved application nor a window, so it gets no entry.
    ASSERT_EQ(panes.size(), 1U);
    EXPECT_EQ(panes.at(pane).title, GetParam().title);
    EXPECT_EQ(panes.at(pane).icon.has_value(), GetParam().icon);
    // Occupied follows the attached window and not the title: a saved application does not count,
    // and a preview does not hide the window.
    EXPECT_EQ(controller->surface()->occupiedPaneIDs.contains(pane), GetParam().attached);
}

// A saved application shows its name alone; an attached window adds its own title after the dot.
INSTANTIATE_TEST_SUITE_P(
    Surface, PaneTitleTest,
    ::testing::Values(TitleCase{"Saved", true, false, false, QStringLiteral("Mail"), true},
                      TitleCase{"Attached", false, true, false, QStringLiteral("Mail · Inbox"), true},
                      TitleCase{"AttachedBeatsSaved", true, true, false, QStringLiteral("Mail · Inbox"), true},
                      TitleCase{"PreviewBeatsBoth", true, true, true, QStringLiteral("Notes"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceRefreshTest, AnApplicationWithoutABundleKeepsItsTitleWithoutAnIcon)
{
    const QUuid pane = QUuid::createUuid();
    const auto controller = makeController(twoPanes(pane, QUuid::createUuid()));
    controller->members().saveApplication(pane, {QStringLiteral("com.example.gone"), QStringLiteral("Gone")});
    // No colour was registered for this bundle, so the lookup finds no icon. The presentations are
    // asked for directly, which needs no panels.
    const auto presentations = controller->panePresentations().of(controller->members());
    EXPECT_EQ(presentations.at(pane), (WorkspacePanePresentation{QStringLiteral("Gone"), std::nullopt}));
}

TEST_F(SurfaceRefreshTest, IconsAreLookedUpOncePerBundle)
{
    const QUuid pane = QUuid::createUuid();
    const auto controller = makeController(twoPanes(pane, QUuid::createUuid()));
    icons->colours[QStringLiteral("com.example.mail")] = Qt::blue;
    controller->members().attach(pane, window(QStringLiteral("com.example.mail"), QStringLiteral("Mail"),
                                           QStringLiteral("Inbox"), 1));
    controller->buildPanels();
    // Repeated refreshes must reuse the first icon, as a refresh also happens for moves of a drag.
    for (int refresh = 0; refresh < 3; ++refresh)
        controller->updateSurface();
    EXPECT_EQ(icons->lookups, 1);
    const QImage icon = *controller->surface()->panes.at(pane).icon;
    EXPECT_EQ(icon.pixelColor(3, 3), QColor(Qt::blue)) << "the icon is the application's";
}

TEST_F(SurfaceRefreshTest, WindowServerFramesBecomeSurfaceFrames)
{
    // The height of 1080 is what turns frames counted from the top of the screen into ones counted
    // from the bottom.
    screens->list.front().frame = {0, 0, 1920, 1080};
    const QUuid pane = QUuid::createUuid();
    const auto controller = makeController(twoPanes(pane, QUuid::createUuid()));
    controller->buildPanels();
    // Set after the panels are built, so the numbers below rest on this frame.
    controller->layout().frame = {100, 200, 1000, 600};
    controller->members().setActualBounds(pane, {0, 0, 800, 600});
    controller->updateSurface();

    // The window's bottom edge is at 1080 − 0 − 600 = 480 on the screen. Less the Scene's origin
    // (100, 200), that gives −100 and 280.
    const WorkspaceRect expected{-100, 280, 800, 600};
    EXPECT_EQ(controller->surface()->nativeFrames.at(pane), expected);
    // Drawn from the top: the surface is 600 high, so the top edge is 600 − 880.
    ASSERT_EQ(controller->surface()->height(), 600);
    EXPECT_EQ(controller->surface()->qtRect(expected), QRectF(-100, -280, 800, 600));

    // With a height of 0 the same sum is 0 − 0 − 600 − 200 = −800; the refresh must cope with an
    // empty list of screens.
    screens->list.clear();
    controller->updateSurface();
    EXPECT_EQ(controller->surface()->nativeFrames.at(pane), (WorkspaceRect{-100, -800, 800, 600}))
        << "no screen: a height of 0";
}

TEST_F(SurfaceRefreshTest, TheStateIsCopiedAndTheFramesSetWithoutTheUsersResizeHandling)
{
    const QUuid pane = QUuid::createUuid();
    const QUuid split = QUuid::createUuid();
    WorkspaceLayout layout = twoPanes(pane, QUuid::createUuid());
    // Replaces the root so that the test knows the divider's identifier.
    layout.root = WorkspaceNode::split(split, WorkspaceAxis::columns, 0.5, WorkspaceNode::pane(pane),
                                       WorkspaceNode::pane(QUuid::createUuid()));
    const auto controller = makeController(layout);
    controller->buildPanels();
    controller->selected() = pane;
    controller->operation().begin();
    controller->drags().setPreview(layout);
    controller->drags().setPreviewPane(pane);
    // A drag of the divider, which is what makes the surface mark it as active.
    controller->drags().setDragStart(WorkspaceSessionDrags::DragStart{{}, layout, WorkspaceDrag::divider(split)});
    // Changed after the preview and the drag's start took their copies, so the current frame now
    // differs from theirs. The geometry must come from the current layout, the preview from its
    // own copy.
    controller->layout().frame = {300, 300, 1000, 600};
    controller->updateSurface();

    const WorkspaceSurface& surface = *controller->surface();
    EXPECT_EQ(surface.selected, pane);
    EXPECT_TRUE(surface.busy);
    EXPECT_EQ(surface.preview, layout);
    EXPECT_EQ(surface.previewPane, pane);
    EXPECT_EQ(surface.activeDivider, split);
    EXPECT_EQ(surface.geometry, controller->layout());
    EXPECT_EQ(controller->panel()->frame(), controller->layout().frame);
    EXPECT_EQ(controller->backdrop()->frame(), controller->layout().frame);
    // The flag must not be left up after the refresh, now that both frames have been set.
    EXPECT_FALSE(controller->group().updatingFrame());

    // Keeps the point and the layout and exchanges the kind of drag alone: a pane drag has no
    // active divider.
    controller->drags().setDragStart(
        WorkspaceSessionDrags::DragStart{controller->drags().dragStart()->point, controller->drags().dragStart()->layout,
                                              WorkspaceDrag::pane(pane)});
    EXPECT_EQ(controller->drags().activeDividerID(), std::nullopt);
}

TEST_F(SurfaceRefreshTest, TheRefreshIsTimedIntoTheDragsTrace)
{
    const auto controller = makeController(demoLayout());
    controller->buildPanels();
    // The trace has to be in place before the refresh, which is what adds the timings to it.
    controller->drags().setDiagnostics(WorkspaceDragDiagnostics::create(
        0, clock, std::make_shared<WorkspaceRunLoopMode>(MainExecutor(loop.executor()))));
    controller->updateSurface();
    // One refresh gives one sample for setting the frames, one for the presentations and one for
    // the whole update.
    for (const char* name : {"surface_set_frames_ms", "surface_presentations_ms", "surface_update_ms"})
        EXPECT_EQ(controller->drags().diagnostics()->metrics().at(QString::fromLatin1(name)).count, 1) << name;
}

TEST_F(SurfaceRefreshTest, NothingHappensWithoutPanels)
{
    const QUuid left = QUuid::createUuid();
    const auto controller = makeController(twoPanes(left, QUuid::createUuid()));
    // A saved application would be presented, and its icon looked up, if the refresh went on
    // without panels.
    controller->members().saveApplication(left, WorkspaceApplication{QStringLiteral("com.example.a"), QStringLiteral("A")});
    controller->updateSurface();
    // Like the refresh and the pass-through update, this has no surface to write to and must
    // simply return.
    controller->setStatus(QStringLiteral("x"), true);
    WorkspaceSessionPassThrough::updateMousePassThrough(*controller);
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_EQ(controller->backdrop(), nullptr);
    EXPECT_EQ(icons->lookups, 0) << "no pane was presented";
}

struct PassThroughCase {
    const char* name;
    WorkspacePoint pointer;  // in the panel, from its bottom-left corner
    bool attached;
    const char* state;  // "", "drag", "preview", "snapshot"
    // Whether the panel should let the click through to what lies below it.
    bool ignores;
};

void PrintTo(const PassThroughCase& c, std::ostream* os) { *os << c.name; }

class PassThroughTest : public SessionTest, public ::testing::WithParamInterface<PassThroughCase> {};

// Panel (100, 200, 1000, 600): content (10, 10, 980, 532); the left pane is 484 wide, its
// header the top 28 pt (y 514 to 542).
TEST_P(PassThroughTest, ClicksPassOnlyBelowAnAttachedPanesHeader)
{
    const QUuid left = QUuid::createUuid();
    const WorkspaceLayout layout = twoPanes(left, QUuid::createUuid());
    const auto controller = makeController(layout);
    controller->buildPanels();
    // Sets the layout again after buildPanels(), so that the frame and the split are the ones the
    // points are counted from.
    controller->layout() = layout;
    if (GetParam().attached)
        controller->members().attach(left, window(QStringLiteral("com.example.a"), QStringLiteral("A"), {}, 1));
    // A std::string makes the comparisons below go by the characters and not by the pointers. An
    // empty state leaves the drags untouched.
    const std::string state = GetParam().state;
    if (state == "drag")
        controller->drags().setDragStart(WorkspaceSessionDrags::DragStart{{}, layout, WorkspaceDrag::move()});
    else if (state == "preview")
        controller->drags().setPreview(layout);
    else if (state == "snapshot")
        controller->drags().setSnapshotDrag(std::make_shared<WorkspaceSnapshotDrag>(controller->layout(), WorkspacePoint{}, *clock, nullptr), 0);
    // The pointer is kept in screen coordinates, so the panel's origin is added: {100, 513.5}
    // becomes (200, 713.5).
    pointer = {100 + GetParam().pointer.x, 200 + GetParam().pointer.y};
    // Starts from the opposite of what is expected, so a call that changes nothing fails in both
    // directions.
    controller->panel()->setIgnoresMouseEvents(!GetParam().ignores);

    WorkspaceSessionPassThrough::updateMousePassThrough(*controller);
    EXPECT_EQ(controller->panel()->ignoresMouseEvents(), GetParam().ignores);
}

// The header begins at y 514, so 513.5 still passes and 520 does not. An x of 5 is in the margin
// left of the content, a y of 580 is above it, and an x of 800 is in the right pane, which has no
// window. The last three cases use the point that passes in the first one, so the drag state alone
// makes the panel keep the click.
INSTANTIATE_TEST_SUITE_P(
    Surface, PassThroughTest,
    ::testing::Values(PassThroughCase{"AttachedPaneBody", {100, 100}, true, "", true},
                      PassThroughCase{"AttachedPaneBodyTopEdge", {100, 513.5}, true, "", true},
                      PassThroughCase{"AttachedPaneHeader", {100, 520}, true, "", false},
                      PassThroughCase{"EmptyPane", {100, 100}, false, "", false},
                      PassThroughCase{"Margin", {5, 100}, true, "", false},
                      PassThroughCase{"TitleStrip", {100, 580}, true, "", false},
                      PassThroughCase{"OtherEmptyPane", {800, 100}, true, "", false},
                      PassThroughCase{"DuringADrag", {100, 100}, true, "drag", false},
                      PassThroughCase{"DuringAPreview", {100, 100}, true, "preview", false},
                      PassThroughCase{"DuringASnapshotDrag", {100, 100}, true, "snapshot", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceRefreshTest, TheStatusLineShowsErrorsInRedAndHidesWhenEmpty)
{
    const auto controller = makeController(demoLayout());
    controller->buildPanels();
    QLabel* status = controller->surface()->status();
    // The expected colours depend on the appearance, so it is taken from the surface's own
    // palette.
    const views::Appearance appearance = views::appearanceOf(controller->surface()->palette());

    controller->setStatus(QStringLiteral("移动失败"), true);
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), QStringLiteral("移动失败"));
    EXPECT_EQ(status->toolTip(), QStringLiteral("移动失败"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), views::systemColor(views::SystemColor::red, appearance));

    // An ordinary message after an error must also take the red away again.
    controller->setStatus(QStringLiteral("就绪"), false);
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->palette().color(QPalette::WindowText), views::secondaryColor(appearance));

    // An empty text hides the label, so no blank line is left showing.
    controller->setStatus({}, false);
    EXPECT_TRUE(status->isHidden());
}

TEST_F(SurfaceRefreshTest, ClearingTheDropPreviewEmptiesAllItsFields)
{
    const auto controller = makeController(demoLayout());
    // Fills the four fields first, so the checks show that the call emptied them.
    controller->drags().setPreview(demoLayout());
    controller->drags().setPreviewPane(QUuid::createUuid());
    controller->drags().setPreviewTitles({{QUuid::createUuid(), {QStringLiteral("A"), std::nullopt}}});
    controller->drags().setDragDrop(WorkspaceDrop{});
    // Called without a drop, this clears the preview. No panels were built here, so it has to work
    // without a surface.
    controller->updateDropPreview();
    EXPECT_FALSE(controller->drags().preview());
    EXPECT_FALSE(controller->drags().previewPane());
    EXPECT_TRUE(controller->drags().previewTitles().empty());
    EXPECT_FALSE(controller->drags().dragDrop());
}

} // namespace
} // namespace sorvan::test
