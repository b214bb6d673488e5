/*
 * Exercises the panes that cover each tile while a Scene is applied, from presenting them to
 * closing them. A test presents a Scene with a map from layout leaf to frame, moves single panes
 * through states by leaf, then dismisses the overlay. Panels may outlive their map entries, and
 * entries their panels, so the tests follow panels through guarded pointers. Time is virtual,
 * which makes the delayed close exact to the millisecond, and a fixed half-size mapping makes the
 * expected pane geometry computable by hand.
 */
#include "InstalledMail.h"

#include "editor/views/WorkspaceApplyOverlay.h"
#include "editor/views/WorkspaceApplyPaneView.h"
#include "foundation/VirtualLoop.h"
#include "platform/ScreenMapping.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "views/WindowCompositing.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cmath>
#include <limits>

namespace sorvan::views {
namespace {

using namespace std::chrono_literals;

// The primary display (1440 x 900) drawn at half size with its top-left corner at (30, 50),
// as a viewer window draws it.
class HalfSizeMapping final : public platform::ScreenMapping {
public:
    // The input has y growing upwards and Qt has it growing downwards, hence 900 - y. The point
    // (0, 875) becomes (30, 62.5), and (0, 0) becomes (30, 500).
    QPointF toQt(WorkspacePoint point) const override { return {30 + point.x * 0.5, 50 + (900 - point.y) * 0.5}; }
    WorkspacePoint fromQt(QPointF position) const override
    {
        // The exact inverse of toQt: (30, 500) gives (0, 0) again. Change both together.
        return {(position.x() - 30) * 2, 900 - (position.y() - 50) * 2};
    }
};

// Defined before twoRows, whose initialiser copies the first two; globals in one file are
// initialised in order of definition.
const QUuid top = QUuid::fromString(QStringLiteral("{A0000000-0000-4000-8000-00000000000A}"));
const QUuid bottom = QUuid::fromString(QStringLiteral("{B0000000-0000-4000-8000-00000000000B}"));
const QUuid third = QUuid::fromString(QStringLiteral("{C0000000-0000-4000-8000-00000000000C}"));

// Two rows over the visible frame below a 25-point menu bar, y up.
const std::map<QUuid, WorkspaceRect> twoRows{
    {top, {0, 437.5, 1440, 437.5}},
    {bottom, {0, 0, 1440, 437.5}},
};

// Supplies the overlay with simulated services and a Scene of three members, of which twoRows
// gives frames to only two.
class ApplyOverlay : public ViewTest {
protected:
    void SetUp() override
    {
        test::installMail(sim.desktop());
    }

    static WorkspaceMemberDefinition member(const QString& bundleID, const QUuid& leaf)
    {
        WorkspaceMemberDefinition member;
        // A new identifier for each call keeps the two Mail members distinct; they share a bundle
        // identifier and differ in their leaf.
        member.memberID = QUuid::createUuid();
        member.applicationBundleIdentifier = bundleID;
        member.layoutLeafID = leaf;
        return member;
    }

    // Mail on top, an application that is not installed below, Mail again in a third tile.
    static WorkspaceDefinition scene()
    {
        WorkspaceDefinition definition;
        definition.workspaceID = QUuid::createUuid();
        definition.members = {member(QStringLiteral("com.example.mail"), top),
                              member(QStringLiteral("com.example.gone"), bottom),
                              member(QStringLiteral("com.example.mail"), third)};
        return definition;
    }

    // Each test makes its own overlay, so none inherits panes or a pending close. Compositing is
    // left null unless a test is about blending.
    std::unique_ptr<WorkspaceApplyOverlay> makeOverlay(std::shared_ptr<const WindowCompositing> compositing = nullptr)
    {
        return std::make_unique<WorkspaceApplyOverlay>(WorkspaceApplyOverlayServices{
            mainActor, clock, sim.system().workspace, mapping, std::move(compositing), nullptr, nullptr});
    }

    static WorkspaceApplyPaneView& view(const WorkspaceApplyOverlay::Pane& pane)
    {
        // Dereferences the search result unchecked, so the panel must still exist and contain a
        // pane view.
        return *pane.panel->findChild<WorkspaceApplyPaneView*>();
    }

    // A QPointer turns null when its widget is destroyed, so a deleted panel and a hidden one both
    // count as off screen.
    static bool onScreen(const QPointer<QWidget>& panel) { return panel && panel->isVisible(); }

    sim::SimDesktopHarness sim{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    // Must be declared before the executor and the clock, which both refer to it.
    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    // An aliasing pointer with no owner: it points at the loop's clock without ever deleting it,
    // so it is valid only as long as the loop.
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    std::shared_ptr<const platform::ScreenMapping> mapping = std::make_shared<HalfSizeMapping>();
};

// The third member's leaf is missing from twoRows. Setting a state for it must neither create a
// pane nor touch the other two, even for unconfirmed, which closes the pane it is meant for.
TEST_F(ApplyOverlay, AMemberWithoutAFrameGetsNoPaneAndItsStatesAreIgnored)
{
    const auto overlay = makeOverlay();
    overlay->present(scene(), twoRows);

    ASSERT_EQ(overlay->panes().size(), 2u);
    EXPECT_FALSE(overlay->panes().contains(third));
    overlay->setState(WorkspaceApplyPaneState::failed, third);
    overlay->setState(WorkspaceApplyPaneState::unconfirmed, third);
    for (const auto& [leaf, pane] : overlay->panes()) {
        EXPECT_EQ(pane.model->state.value(), WorkspaceApplyPaneState::searching);
        EXPECT_TRUE(pane.panel->isVisible()) << "an unconfirmed state for another leaf closes nothing";
    }
}

// Here the overlay has been presented but had no frames to draw, so there is no panel whose
// closing could be delayed.
TEST_F(ApplyOverlay, WithoutFramesShowsNothingAndADismissalStartsNoTask)
{
    const auto overlay = makeOverlay();
    overlay->present(scene(), {});
    EXPECT_TRUE(overlay->panes().empty());
    overlay->dismissAll();
    EXPECT_FALSE(overlay->delayedClose().isValid());
}

TEST_F(ApplyOverlay, NeverPresentedADismissalClosesNothingAndStartsNoTask)
{
    const auto overlay = makeOverlay();
    overlay->dismissAll();
    EXPECT_TRUE(overlay->panes().empty());
    EXPECT_FALSE(overlay->delayedClose().isValid());
}

// Mail is installed with the display name "Mail.app", yet the title reads "Mail"; the missing
// application has only its identifier to show.
TEST_F(ApplyOverlay, APaneIsTitledWithTheInstalledNameOrElseTheBundleIdentifier)
{
    const auto overlay = makeOverlay();
    overlay->present(scene(), twoRows);

    const WorkspaceApplyOverlay::Pane& mail = overlay->panes().at(top);
    const WorkspaceApplyOverlay::Pane& gone = overlay->panes().at(bottom);
    EXPECT_EQ(mail.model->title(), QStringLiteral("Mail"));
    EXPECT_EQ(gone.model->title(), QStringLiteral("com.example.gone"));
    EXPECT_EQ(&view(gone).model(), gone.model.get()) << "the view shows the overlay's own model";
}

TEST_F(ApplyOverlay, SettingTheStateAPaneHasNotifiesNobody)
{
    const auto overlay = makeOverlay();
    overlay->present(scene(), twoRows);
    const WorkspaceApplyOverlay::Pane& pane = overlay->panes().at(top);
    int notifications = 0;
    // The count of zero after the next call also shows that observing does not itself report the
    // current value.
    const ObservationToken observation =
        pane.model->state.observe([&](WorkspaceApplyPaneState) { ++notifications; });

    overlay->setState(WorkspaceApplyPaneState::searching, top);
    EXPECT_EQ(notifications, 0);
    overlay->setState(WorkspaceApplyPaneState::arranging, top);
    // The second call repeats the first, so two calls add up to one notification.
    overlay->setState(WorkspaceApplyPaneState::arranging, top);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(view(pane).stateText(), QStringLiteral("正在对齐布局…"));
}

// The entry stays in the map with its final state although its panel is gone, so code that walks
// the panes must allow for a closed panel. A later dismissal has to cope with such an entry too.
TEST_F(ApplyOverlay, UnconfirmedClosesThePanelAtOnceAndKeepsItsEntry)
{
    const auto overlay = makeOverlay();
    overlay->present(scene(), twoRows);
    // Taken before the state changes, since the entry's own panel pointer may no longer lead to
    // the widget afterwards.
    const QPointer<QWidget> closed = overlay->panes().at(top).panel.get();
    const QPointer<QWidget> other = overlay->panes().at(bottom).panel.get();

    overlay->setState(WorkspaceApplyPaneState::unconfirmed, top);
    EXPECT_FALSE(onScreen(closed));
    EXPECT_TRUE(onScreen(other));
    ASSERT_TRUE(overlay->panes().contains(top));
    EXPECT_EQ(overlay->panes().at(top).model->state.value(), WorkspaceApplyPaneState::unconfirmed);

    overlay->dismissAll();
    EXPECT_TRUE(overlay->panes().empty());
    EXPECT_FALSE(onScreen(other));
}

// Only the pending pane lingers, so that its message about the skipped tile can be read; arranged
// and failed panes close with the dismissal itself.
TEST_F(ApplyOverlay, DismissalKeepsASkippedPaneOnScreenForMoreThanHalfASecond)
{
    // The top row is split into halves 720 wide, giving the third leaf a frame so that three
    // different outcomes can be dismissed together.
    const std::map<QUuid, WorkspaceRect> threeFrames{
        {top, {0, 437.5, 720, 437.5}}, {bottom, {0, 0, 1440, 437.5}}, {third, {720, 437.5, 720, 437.5}}};
    const auto overlay = makeOverlay();
    overlay->present(scene(), threeFrames);
    ASSERT_EQ(overlay->panes().size(), 3u);
    overlay->setState(WorkspaceApplyPaneState::arranged, top);
    overlay->setState(WorkspaceApplyPaneState::pending, bottom);
    overlay->setState(WorkspaceApplyPaneState::failed, third);
    // The dismissal empties the map, so the panels must be captured first.
    const QPointer<QWidget> arranged = overlay->panes().at(top).panel.get();
    const QPointer<QWidget> pending = overlay->panes().at(bottom).panel.get();
    const QPointer<QWidget> failed = overlay->panes().at(third).panel.get();

    overlay->dismissAll();
    EXPECT_TRUE(overlay->panes().empty());
    EXPECT_FALSE(onScreen(arranged));
    EXPECT_FALSE(onScreen(failed));
    EXPECT_TRUE(onScreen(pending));
    ASSERT_TRUE(overlay->delayedClose().isValid());

    // The close falls at exactly 800 ms: the pane is still there after 799 and gone after one
    // more.
    loop.runFor(799ms);
    EXPECT_TRUE(onScreen(pending));
    loop.runFor(1ms);
    EXPECT_FALSE(onScreen(pending));
    EXPECT_TRUE(overlay->delayedClose().isFinished());
}

// One delayed close serves all the lingering panes, so a single cancellation must close both
// instead of leaving them on screen.
TEST_F(ApplyOverlay, ACancelledDelayedCloseClosesThePanelsAtOnce)
{
    const auto overlay = makeOverlay();
    overlay->present(scene(), twoRows);
    overlay->setState(WorkspaceApplyPaneState::pending, top);
    overlay->setState(WorkspaceApplyPaneState::pending, bottom);
    const QPointer<QWidget> first = overlay->panes().at(top).panel.get();
    const QPointer<QWidget> second = overlay->panes().at(bottom).panel.get();
    overlay->dismissAll();
    loop.runFor(100ms);
    ASSERT_TRUE(onScreen(first));

    overlay->delayedClose().cancel();
    // Lets the cancelled task finish its work. The elapsed time checked below proves that the
    // panels closed through the cancellation and not because the 800 ms had run out.
    loop.runUntilIdle();
    EXPECT_FALSE(onScreen(first));
    EXPECT_FALSE(onScreen(second));
    EXPECT_LT(loop.clock().elapsed(), 800ms);
}

// The windows being arranged stay usable under a pane, so it must pass on input and never become
// the active window, not even when first shown.
TEST_F(ApplyOverlay, APaneLetsClicksThroughAndTakesNoFocus)
{
    const auto overlay = makeOverlay();
    overlay->present(scene(), twoRows);
    const QWidget& panel = *overlay->panes().at(top).panel;
    EXPECT_TRUE(panel.isWindow());
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        << "a window manager would keep the pane above the windows that take keys";
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

// Corners are rounded first and the size is taken from them. The top row spans 62.5 to 281.25,
// giving 63 to 281 and a height of 218; the bottom row runs from 281 to 500, giving 219. Rounding
// heights separately could open a gap or an overlap between the rows.
TEST_F(ApplyOverlay, EachPaneCoversItsOwnTileWhereTheViewerDrawsIt)
{
    const auto overlay = makeOverlay();
    overlay->present(scene(), twoRows);

    // The top row lies above the bottom one in Qt, both at half size below the drawn menu bar.
    EXPECT_EQ(overlay->panes().at(top).panel->geometry(), QRect(30, 63, 720, 218));
    EXPECT_EQ(overlay->panes().at(bottom).panel->geometry(), QRect(30, 281, 720, 219));
}

// Where the window system blends windows a pane tints the window below it; where it does not
// (X without a compositing manager), a translucent pane would show black for its whole life,
// so it is opaque: its tint darkens the window colour.
class ApplyOverlayCompositing : public ApplyOverlay, public ::testing::WithParamInterface<bool> {};

TEST_P(ApplyOverlayCompositing, PanesAreTranslucentOnlyWhereWindowsAreBlended)
{
    const bool blends = GetParam();
    // A fixed answer replaces whatever the machine running the test supports, so both branches can
    // be tested anywhere.
    const auto overlay = makeOverlay(WindowCompositing::fixed(blends));
    overlay->present(scene(), twoRows);
    QWidget& panel = *overlay->panes().at(top).panel;
    EXPECT_EQ(panel.testAttribute(Qt::WA_TranslucentBackground), blends);

    const QImage drawn = panel.grab().toImage();
    // An eighth of the way in from the top left, clear of the centred card, so the pixel shows the
    // tint alone.
    const QColor beside = drawn.pixelColor(drawn.width() / 8, drawn.height() / 8);
    if (blends) {
        EXPECT_LT(beside.alpha(), 255) << "the window below shows through";
    } else {
        EXPECT_EQ(beside.alpha(), 255);
        EXPECT_GT(beside.lightness(), 60) << "a tinted window colour, not black";
    }
}

INSTANTIATE_TEST_SUITE_P(ApplyOverlay, ApplyOverlayCompositing, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("Blended") : std::string("NotBlended");
});

struct PaneGeometryCase {
    const char* name;
    WorkspaceRect frame;
    // Empty when the frame cannot be placed and no pane should be made.
    std::optional<QRect> expected;
};

void PrintTo(const PaneGeometryCase& c, std::ostream* out)
{
    *out << c.name;
}

class PaneGeometry : public ::testing::TestWithParam<PaneGeometryCase> {};

// Calls the static mapping directly, without an overlay, so frames that no real screen would yield
// can be tried.
TEST_P(PaneGeometry, MapsBothCornersOrGivesNone)
{
    const HalfSizeMapping mapping;
    EXPECT_EQ(WorkspaceApplyOverlay::paneGeometry(mapping, GetParam().frame), GetParam().expected);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// On the second display x = 1440 maps to 750, and the top edge at 300 maps to 350. The frame at
// 1e300 is finite, so a check for NaN and infinity alone would let it through to an integer it
// cannot fit.
INSTANTIATE_TEST_SUITE_P(
    Frames, PaneGeometry,
    ::testing::Values(PaneGeometryCase{"WholeVisibleFrame", {0, 0, 1440, 875}, QRect(30, 63, 720, 437)},
                      PaneGeometryCase{"OnTheSecondDisplay", {1440, 100, 400, 200}, QRect(750, 350, 200, 100)},
                      PaneGeometryCase{"NaNWidth", {0, 0, nan, 100}, std::nullopt},
                      PaneGeometryCase{"InfiniteOrigin", {-infinity, 0, 100, 100}, std::nullopt},
                      PaneGeometryCase{"BeyondAnyScreen", {1e300, 0, 100, 100}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
