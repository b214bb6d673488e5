/*
 * Checks window overview cards from outside: cards are built and refreshed by the real factory,
 * over fake screens and displays, and their operations are recorded instead of carried out. Static
 * functions are tested directly for the arithmetic of the position diagram. The other tests go
 * through a shared fixture that makes and shows a card, then click it, send it hover events or
 * pass it new content with updateCard. What they read back is the operation log, the state of the
 * child widgets, their pixels and places, and the highlight amount. Time comes from a virtual
 * loop, so queued work and animation advance only when a test runs that loop.
 */
#include "CardTestSupport.h"

#include "layout-picker/views/WindowLayoutButton.h"
#include "layout-picker/views/WindowLayoutCellButton.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/CardHoverHighlight.h"
#include "overview/views/OverviewCardViewFactory.h"
#include "overview/views/WindowLocationBadges.h"
#include "overview/views/WindowOverviewCard.h"
#include "views/Appearance.h"
#include "views/testing/ViewTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>

namespace sorvan::test {
namespace {

using State = OverviewCardActionState;
using namespace std::chrono_literals;

// Where the diagram draws the window and its icon, in a drawing of a given size.
struct GeometryCase {
    // Also becomes the last part of the test's name, so it must be unique within the suite and
    // made of letters and digits only.
    const char* name;
    // Fractions of the drawing with the origin at its top left. Values below 0 or a far edge
    // beyond 1 mean that the window reaches outside it.
    WorkspaceRect relative;
    QSizeF drawing;
    QRectF window;
    QRectF icon;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.name;
}

// Needs no card or widget, because the function under test is static and works on its arguments
// alone.
class DiagramGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(DiagramGeometry, PlacesTheWindowAndSizesTheIconFromItsVisiblePart)
{
    // The window is the relative rectangle scaled by the drawing and is never clipped, while the
    // icon is sized and centred on the part inside the drawing. For BeyondItsScreen that part is
    // 100 × 50 at (100, 50), so the side is 0.65 × 50 = 32.5 and the corner is 150 − 16.25 =
    // 133.75 and 75 − 16.25 = 58.75.
    const GeometryCase& c = GetParam();
    const WindowOverviewCard::DiagramGeometry geometry = WindowOverviewCard::diagramGeometry(c.relative, c.drawing);
    EXPECT_EQ(geometry.window, c.window);
    EXPECT_EQ(geometry.icon, c.icon);
}

// NothingVisible ends at −10 + 5 = −5, still above the drawing's top edge, so its window keeps its
// place and its icon is an empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Windows, DiagramGeometry,
    ::testing::Values(
        // 0.65 of the smaller side: 0.65 × 40 = 26, centred on (50, 40).
        GeometryCase{"Inside", {0.25, 0.25, 0.5, 0.5}, {100, 80}, {25, 20, 50, 40}, {37, 27, 26, 26}},
        // Beyond the bottom right: drawn whole, the icon on the part inside (0.5…1 wide, 0.5…1 high).
        GeometryCase{"BeyondItsScreen", {0.5, 0.5, 1, 1}, {200, 100}, {100, 50, 200, 100}, {133.75, 58.75, 32.5, 32.5}},
        // A large picture caps the icon at 36.
        GeometryCase{"CappedAt36", {0, 0, 1, 1}, {800, 500}, {0, 0, 800, 500}, {382, 232, 36, 36}},
        // Above the visible frame (in the menu bar): no icon.
        GeometryCase{"NothingVisible", {0.2, -0.1, 0.3, 0.05}, {200, 100}, {40, -10, 60, 5}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The order of the members matters, since they are destroyed in reverse: the card goes first, then
// the factory that made it, then the operations, the world and the loop on which the others were
// built.
class WindowCardFixture : public views::ViewTest {
protected:
    // Returns a reference to a card owned by the fixture, valid until the next call, which
    // destroys it. The cast is unchecked, so the content must be of a kind for which the factory
    // makes a WindowOverviewCard.
    WindowOverviewCard& card(const OverviewCardContent& content)
    {
        // A null parent leaves the card to the unique_ptr; with a parent there would be two
        // owners.
        widget.reset(factory.makeCard(content, nullptr));
        show(*widget, views::Appearance::light);
        // The height follows from the width, so the card is laid out at the size it asks for when
        // it is 240 wide.
        widget->resize(240, widget->heightForWidth(240));
        return static_cast<WindowOverviewCard&>(*widget);
    }

    // Must come before the world and the factory, which take the loop or its executor in their
    // initialisers.
    VirtualLoop loop;
    CardWorld world{loop};
    // Shared with the factory, so that what a card calls can be read here from the log.
    std::shared_ptr<RecordingCardOperations> operations = std::make_shared<RecordingCardOperations>();
    OverviewCardViewFactory factory{MainExecutor(loop.executor()), world.services, operations};
    std::unique_ptr<QWidget> widget;
};

using PositionDiagram = WindowCardFixture;

// The screen gives its frame from the bottom left and the result counts from the top left. The
// visible height is 1080 − 25 − 60 = 995; only the menu bar moves the top, to 25, as the Dock
// takes its 60 from the bottom.
TEST_F(PositionDiagram, MovesTheVisibleFrameIntoTheDisplaysTopLeftCoordinates)
{
    // Display 2: bottom-left frame (1440, -180) with a Dock of 60 and a menu bar of 25.
    const auto screen = WindowOverviewCard::diagramScreen(world.screens->list[1], *world.displays);
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(screen->frame, WorkspaceRect(1440, 0, 1920, 1080));
    EXPECT_EQ(screen->visibleFrame, WorkspaceRect(1440, 25, 1920, 995));
    // With an empty device description there is nothing to tie the screen to a display, and the
    // result is no value rather than a guessed frame.
    platform::Screen unnumbered = world.screens->list[0];
    unnumbered.deviceDescription = platform::Value::fromMap({});
    EXPECT_FALSE(WindowOverviewCard::diagramScreen(unnumbered, *world.displays).has_value());
}

TEST_F(PositionDiagram, AWindowOnASecondDisplayTakesThatDisplaysProportions)
{
    // The position is relative to the visible frame (1440, 25, 1920, 995): 1640 − 1440 = 200, 125
    // − 25 = 100, 960 / 1920 = 0.5 and 398 / 995 = 0.4. The aspect ratio comes from the full frame
    // instead, hence 1920 / 1080. The local variable hides the method of the same name, so the
    // call needs this->.
    WindowOverviewCard& card = this->card(applicationCardOf(mailWindow(1, QStringLiteral("收件箱"), {1640, 125, 960, 398})));
    ASSERT_TRUE(card.diagram().has_value());
    EXPECT_EQ(card.diagram()->screenFrame, WorkspaceRect(1440, 0, 1920, 1080));
    EXPECT_EQ(card.diagram()->relativeWindowFrame, WorkspaceRect(200.0 / 1920, 100.0 / 995, 0.5, 0.4));
    EXPECT_DOUBLE_EQ(WindowOverviewCard::previewAspectRatio(card.diagram()), 1920.0 / 1080);
}

TEST_F(PositionDiagram, AWindowOffEveryScreenShowsItsPlaceAsUnknown)
{
    // The point (5000, 5000) lies outside the displays of the world at this stage, so there is no
    // diagram and the preview falls back to 16:9.
    WindowOverviewCard& card = this->card(applicationCardOf(mailWindow(1, QStringLiteral("收件箱"), {5000, 5000, 400, 300})));
    EXPECT_FALSE(card.diagram().has_value());
    EXPECT_DOUBLE_EQ(WindowOverviewCard::previewAspectRatio(card.diagram()), 16.0 / 9);
    // A change of screens shows at the next render: a third display where the window is.
    world.displays->displays.emplace(3, WorkspaceRect(4800, 4800, 1000, 800));
    // The same place as the display added above, counted from the bottom left: 900 − (−4700 + 800)
    // = 4800, the flip that also takes display 2 from −180 to 0. Both lists need the new entry,
    // since a screen is resolved through its display.
    world.screens->list.push_back(FakeScreens::screen(3, WorkspaceRect(4800, -4700, 1000, 800)));
    // The content is the same as before, so the diagram can only come from the screens being read
    // again during the update.
    factory.updateCard(card, applicationCardOf(mailWindow(1, QStringLiteral("收件箱"), {5000, 5000, 400, 300})));
    EXPECT_TRUE(card.diagram().has_value());
}

// Each control of a window card calls its operation once, and only while enabled.
struct WiringCase {
    const char* name;
    // A function, so that each test builds its content when it runs.
    std::function<OverviewCardContent()> content;
    std::function<void(WindowOverviewCard&)> act;
    // The whole expected log. An empty list means that no operation may be called.
    QStringList calls;
};

void PrintTo(const WiringCase& c, std::ostream* os)
{
    *os << c.name;
}

// Clicks the control itself rather than calling an operation, so a case covers both the connection
// and the check that the action is available.
void clickFace(WindowOverviewCard& card)
{
    card.face()->click();
}

void clickClose(WindowOverviewCard& card)
{
    card.closeButton()->click();
}

// Opens the picker, chooses its first cell and closes it again (choosing keeps it open).
void chooseFirstCell(WindowOverviewCard& card)
{
    card.layoutButton()->click();
    // When the layout action is disabled there may be no picker. Then nothing is chosen, and the
    // closing click is left out too, as it would be another attempt to open.
    if (WindowLayoutPicker* picker = card.layoutButton()->picker()) {
        picker->cells().front()->click();
        card.layoutButton()->click();
    }
}

// The states come in the order raise, close, layout. Those left out are enabled, so a case names
// only what it changes and fills the places before it.
OverviewCardContent mail(State raise = State::enabled(), State close = State::enabled(), State layout = State::enabled())
{
    ApplicationOverviewCard card = applicationCardOf(mailWindow(1, QStringLiteral("收件箱")));
    card.raiseAction = raise;
    card.closeAction = close;
    card.layoutAction = layout;
    return card;
}

// While isOpening is set, neither the face nor the close button may reach its operation, as the
// two WhileOpening cases expect.
OverviewCardContent finder(bool isOpening = false)
{
    FinderOverviewCard card = finderCardOf(finderSnapshot(7, QStringLiteral("下载"), WorkspaceRect(10, 40, 800, 500)));
    card.isOpening = isOpening;
    return card;
}

// The text is the reason given to the user; the close button shows it in its tool tip behind a
// prefix.
const State stale = State::disabled(QStringLiteral("窗口信息尚未完成核对"));

// The fixture already has the GoogleTest base class, so the parameter comes from
// WithParamInterface. TestWithParam would bring in that base a second time.
class WindowCardWiring : public WindowCardFixture, public ::testing::WithParamInterface<WiringCase> {};

TEST_P(WindowCardWiring, CallsTheOperationOnceAndOnlyWhenEnabled)
{
    const WiringCase& c = GetParam();
    WindowOverviewCard& card = this->card(c.content());
    c.act(card);
    // Lets work queued on the loop finish before the log is read, so that a late or repeated call
    // is seen as well.
    loop.runUntilIdle();
    // Comparing the complete log catches a missing call, a second one and a call to the wrong
    // operation.
    EXPECT_EQ(operations->log, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, WindowCardWiring,
    ::testing::Values(
        WiringCase{"RaiseEnabled", [] { return mail(); }, clickFace, {QStringLiteral("raise 收件箱")}},
        WiringCase{"RaiseDisabled", [] { return mail(stale); }, clickFace, {}},
        WiringCase{"RaiseInProgress", [] { return mail(State::inProgress(QStringLiteral("正在置前"))); }, clickFace, {}},
        WiringCase{"CloseEnabled", [] { return mail(); }, clickClose, {QStringLiteral("close 收件箱")}},
        WiringCase{"CloseDisabled", [] { return mail(State::enabled(), stale); }, clickClose, {}},
        WiringCase{"LayoutEnabled", [] { return mail(); }, chooseFirstCell, {QStringLiteral("layout 收件箱")}},
        WiringCase{"LayoutDisabled", [] { return mail(State::enabled(), State::enabled(), stale); }, chooseFirstCell, {}},
        WiringCase{"FinderOpen", [] { return finder(); }, clickFace, {QStringLiteral("open finder 7")}},
        WiringCase{"FinderOpenWhileOpening", [] { return finder(true); }, clickFace, {}},
        WiringCase{"FinderClose", [] { return finder(); }, clickClose, {QStringLiteral("close finder 7")}},
        WiringCase{"FinderCloseWhileOpening", [] { return finder(true); }, clickClose, {}},
        WiringCase{"FinderLayout", [] { return finder(); }, chooseFirstCell, {QStringLiteral("layout finder 7")}},
        WiringCase{"UnavailableApplication",
                   [] {
                       // A card for an application that could not be read has no window to act on,
                       // so one case tries all three controls in turn and expects an empty log.
                       return OverviewCardContent(OverviewUnavailableApplicationCard{
                           LiveProcessIdentity{QStringLiteral("com.example.Editor"), 44, std::nullopt},
                           QStringLiteral("编辑器"), false, QStringLiteral("读取失败")});
                   },
                   [](WindowOverviewCard& card) {
                       clickFace(card);
                       clickClose(card);
                       chooseFirstCell(card);
                   },
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

using WindowCardState = WindowCardFixture;

// Goes through three contents on one card, because each update must also undo what the former
// state left behind: the badge, the progress mark and the tool tip.
TEST_F(WindowCardState, ShowsTheStatesOfItsActions)
{
    WindowOverviewCard& card = this->card(mail(State::inProgress(QStringLiteral("正在置前")),
                                               State::inProgress(QStringLiteral("正在关闭")), stale));
    // Raising: the badge shows progress even without a status; the value is the label.
    EXPECT_FALSE(card.statusBadge()->isHidden());
    EXPECT_EQ(card.face()->accessibleDescription(), QStringLiteral("正在置前"));
    EXPECT_EQ(card.face()->accessibleName(), QStringLiteral("置前窗口：邮件，收件箱"));
    // Closing: progress instead of the symbol, disabled, the label as tool tip.
    EXPECT_TRUE(card.closeButton()->isBusy());
    EXPECT_FALSE(card.closeButton()->isEnabled());
    EXPECT_EQ(card.closeButton()->toolTip(), QStringLiteral("正在关闭"));
    EXPECT_EQ(card.closeButton()->accessibleName(), QStringLiteral("关闭窗口：收件箱"));
    EXPECT_FALSE(card.layoutButton()->availability().isEnabled);

    // Raising is enabled again, so the badge has nothing left to show. Closing passes from in
    // progress to disabled, and its tool tip from the progress label to the reason.
    factory.updateCard(card, mail(State::enabled(), stale));
    EXPECT_TRUE(card.statusBadge()->isHidden());
    EXPECT_FALSE(card.closeButton()->isBusy());
    EXPECT_EQ(card.closeButton()->toolTip(), QStringLiteral("不可用：窗口信息尚未完成核对"));
    factory.updateCard(card, mail());
    EXPECT_EQ(card.closeButton()->toolTip(), QStringLiteral("关闭窗口"));
}

TEST_F(WindowCardState, AStatusCarriesTheDiagnosticInItsToolTip)
{
    ApplicationOverviewCard configured = applicationCardOf(mailWindow(1, QStringLiteral("收件箱")));
    // The diagnostic is added only to the tool tip, after the status text; the accessible
    // description of the face keeps the short status.
    configured.card.readState = LiveWindowReadState::stale(QStringLiteral("读取超时"));
    WindowOverviewCard& card = this->card(configured);
    EXPECT_FALSE(card.statusBadge()->isHidden());
    EXPECT_EQ(card.statusBadge()->toolTip(), QStringLiteral("窗口信息待更新：读取超时"));
    EXPECT_EQ(card.face()->accessibleDescription(), QStringLiteral("窗口信息待更新"));
}

// The orange warning mark is for what went wrong or is not current; a minimised window has
// its state badge without it.
struct StatusMarkCase {
    const char* name;
    // Changes an otherwise ordinary card, so the status under test is the only thing that can put
    // a mark on the badge.
    std::function<void(ApplicationOverviewCard&)> make;
    bool warns;
};

void PrintTo(const StatusMarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatusMark : public WindowCardFixture, public ::testing::WithParamInterface<StatusMarkCase> {};

TEST_P(StatusMark, IsOrangeOnlyForAWarning)
{
    ApplicationOverviewCard configured = applicationCardOf(mailWindow(1, QStringLiteral("收件箱")));
    GetParam().make(configured);
    WindowOverviewCard& card = this->card(configured);
    ASSERT_FALSE(card.statusBadge()->isHidden());
    // Grabs the badge alone, so that orange elsewhere on the card, as in an icon, is not counted.
    const QImage badge = card.statusBadge()->grab().toImage();
    // The reference is the orange of the dark appearance, although the fixture shows the card in
    // the light one.
    const QColor orange = views::systemColor(views::SystemColor::orange, views::Appearance::dark);
    int orangePixels = 0;
    for (int y = 0; y < badge.height(); ++y) {
        for (int x = 0; x < badge.width(); ++x) {
            const QColor pixel = badge.pixelColor(x, y);
            // Adds 1 when all three channels are less than 40 away from the reference, which
            // leaves room for blended edges: a difference of 39 counts, one of 40 does not.
            orangePixels += std::abs(pixel.red() - orange.red()) < 40 && std::abs(pixel.green() - orange.green()) < 40
                && std::abs(pixel.blue() - orange.blue()) < 40;
        }
    }
    // More than 10 pixels are asked for, so a few stray ones do not pass as a mark. Without a
    // warning a single one is a failure.
    if (GetParam().warns)
        EXPECT_GT(orangePixels, 10);
    else
        EXPECT_EQ(orangePixels, 0);
    // Comes after expectations that do not end the test, so a picture is also taken when the
    // colour is wrong.
    screenshot(card, QStringLiteral("status-mark-") + QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StatusMark,
    ::testing::Values(
        StatusMarkCase{"Minimised", [](ApplicationOverviewCard& c) { c.card.isMinimized = true; }, false},
        StatusMarkCase{"Stale",
                       [](ApplicationOverviewCard& c) { c.card.readState = LiveWindowReadState::unavailable(QString()); },
                       true},
        StatusMarkCase{"CloseFailed",
                       [](ApplicationOverviewCard& c) {
                           c.failure = OverviewWindowActionFailure::unexpected(OverviewWindowActionFailure::Action::close,
                                                                               NSErrorSnapshot());
                       },
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// A status by itself leaves the row hidden. Once there is a badge the row appears with both, and
// the status becomes a symbol with its text in the tool tip.
TEST_F(WindowCardState, BadgesShowOnlyWithBadgesNotForAStatusAlone)
{
    ApplicationOverviewCard configured = applicationCardOf(mailWindow(1, QStringLiteral("收件箱")));
    configured.location.status = QStringLiteral("位置待核验");
    WindowOverviewCard& card = this->card(configured);
    EXPECT_TRUE(card.locationBadges()->isHidden());
    configured.location.badges.push_back(WorkspaceLocationPresentation::Badge{
        QStringLiteral("display:1"), QStringLiteral("display"), QStringLiteral("屏幕 1"), QStringLiteral("内建显示器"),
        0, true});
    factory.updateCard(card, configured);
    EXPECT_FALSE(card.locationBadges()->isHidden());
    // Has to stop the test on failure, because the next line reads the first capsule.
    ASSERT_EQ(card.locationBadges()->capsules().size(), 1u);
    EXPECT_EQ(card.locationBadges()->capsules().front()->toolTip(), QStringLiteral("内建显示器"));
    ASSERT_NE(card.locationBadges()->statusSymbol(), nullptr);
    EXPECT_EQ(card.locationBadges()->statusSymbol()->toolTip(), QStringLiteral("位置待核验"));
}

// Badges a shown card takes in place of others (a change of language remakes their texts,
// a window moved to another display remakes them all) show as on a card made with them.
struct BadgeChangeCase {
    const char* name;
    std::vector<WorkspaceLocationPresentation::Badge> after;
    // No value means that no status symbol is expected beside the capsules.
    std::optional<QString> status;
};

void PrintTo(const BadgeChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The text serves as the label and as the tool tip. The kind stays "display" even for an id such
// as "space:1".
WorkspaceLocationPresentation::Badge locationBadge(const char* id, const char* text)
{
    return {QString::fromUtf8(id), QStringLiteral("display"), QString::fromUtf8(text), QString::fromUtf8(text), 0, true};
}

// Where each capsule, then the status symbol, stands in the card; empty for one not shown.
std::vector<QRect> badgePlaces(const WindowOverviewCard& card)
{
    const WindowLocationBadges& badges = *card.locationBadges();
    std::vector<QWidget*> parts = badges.capsules();
    if (badges.statusSymbol())
        parts.push_back(badges.statusSymbol());
    std::vector<QRect> places;
    for (QWidget* part : parts) {
        // A part counts as shown only if it is visible with all its ancestors, has an area and
        // lies wholly inside the row. A capsule that was created but never shown or laid out
        // therefore gives an empty place.
        const bool shown = part->isVisible() && badges.rect().contains(part->geometry()) && !part->geometry().isEmpty();
        // Moves the place from the coordinates of the row to those of its parent, so a row
        // standing elsewhere makes a difference too. Hidden parts keep their entry, so the number
        // of places still matches the number of parts.
        places.push_back(shown ? part->geometry().translated(badges.pos()) : QRect());
    }
    return places;
}

class BadgeChange : public WindowCardFixture, public ::testing::WithParamInterface<BadgeChangeCase> {};

// Compares an updated card with a new one of the same content, so no positions are written down
// here that a change of fonts or spacing would break.
TEST_P(BadgeChange, ShowsTheNewBadgesAsACardMadeWithThem)
{
    ApplicationOverviewCard configured = applicationCardOf(mailWindow(1, QStringLiteral("收件箱")));
    configured.location.badges = {locationBadge("display:1", "屏幕 1"), locationBadge("space:1", "桌面 1")};
    WindowOverviewCard& card = this->card(configured);
    ASSERT_EQ(card.locationBadges()->capsules().size(), 2u);
    // The first badges must already be on screen; otherwise the update would not be replacing
    // shown ones.
    ASSERT_TRUE(card.locationBadges()->capsules().front()->isVisible());

    configured.location.badges = GetParam().after;
    configured.location.status = GetParam().status;
    factory.updateCard(card, configured);
    // Layout requests are posted as events, so the places are final only after these have been
    // handled.
    QApplication::processEvents();
    const std::vector<QRect> changed = badgePlaces(card);

    std::unique_ptr<QWidget> fresh(factory.makeCard(configured, nullptr));
    show(*fresh, views::Appearance::light);
    // Places can be compared only between cards of equal size, so the new card takes that of the
    // updated one.
    fresh->resize(card.size());
    QApplication::processEvents();
    const std::vector<QRect> made = badgePlaces(static_cast<WindowOverviewCard&>(*fresh));
    // Makes sure that the new card is a sound measure before it is used, since two cards that both
    // show nothing would be equal. AStatusBeside needs 2 capsules + 1 symbol = 3 places, none of
    // them empty.
    ASSERT_EQ(made.size(), GetParam().after.size() + (GetParam().status ? 1 : 0));
    for (const QRect& place : made)
        ASSERT_FALSE(place.isEmpty());
    EXPECT_EQ(changed, made);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BadgeChange,
    ::testing::Values(
        BadgeChangeCase{"AnotherLanguage", {locationBadge("display:1", "Display 1"), locationBadge("space:1", "Desktop 1")},
                        std::nullopt},
        BadgeChangeCase{"AnotherDisplay", {locationBadge("display:2", "屏幕 2")}, std::nullopt},
        BadgeChangeCase{"AStatusBeside", {locationBadge("display:1", "屏幕 1"), locationBadge("space:2", "桌面 2")},
                        QStringLiteral("位置待核验")}),
    [](const auto& info) { return std::string(info.param.name); });

// An update must keep the same widget and its passing state; a card rebuilt on refresh would lose
// the hover and close the picker under the user's pointer.
TEST_F(WindowCardState, IsReusedAcrossUpdatesWithItsHoverAndOpenPicker)
{
    WindowOverviewCard& card = this->card(mail());
    card.layoutButton()->click();
    ASSERT_TRUE(card.layoutButton()->isPresented());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The event goes straight to the card, so the test does not depend on where the real pointer
    // is.
    QApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(card.showsHighlight());
    ApplicationOverviewCard renamed = std::get<ApplicationOverviewCard>(mail());
    renamed.card.windowTitle = QStringLiteral("已发送");
    factory.updateCard(card, renamed);
    EXPECT_TRUE(card.isHovered());
    EXPECT_TRUE(card.layoutButton()->isPresented());
    EXPECT_EQ(card.content().title, QStringLiteral("已发送"));
    // Hovering a card that cannot raise shows no highlight.
    factory.updateCard(card, mail(stale));
    // Only the highlight goes; the hover itself is kept apart from it, so it can return when
    // raising is possible again.
    EXPECT_FALSE(card.showsHighlight());
    // Closes the picker opened at the start, so none is open when the fixture destroys the card.
    card.layoutButton()->click();
}

// The highlight eases in and out over 0.14 s, read at frame times (16 ms apart).
TEST_F(WindowCardState, HighlightEasesOnTheClockThroughARefreshAndShowsNothingWhileUnusable)
{
    WindowOverviewCard& card = this->card(mail());
    // The expected amount after a number of seconds, from the same curve and duration as the card,
    // so the test holds the timing and not the shape of the curve.
    const auto eased = [](double elapsed) { return EaseOutTransition::easeOut(elapsed / CardHoverHighlight::duration); };
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(card.showsHighlight());
    // Runs what is due without advancing the time, so the motion has begun but has not moved.
    loop.runFor(0ms);
    EXPECT_EQ(card.highlightAmount(), 0);
    loop.runFor(48ms);
    EXPECT_NEAR(card.highlightAmount(), eased(0.048), 1e-9);
    // An ease-out runs ahead of a steady motion, so a linear one, at 0.048 / 0.14 ≈ 0.34, would
    // fail here.
    EXPECT_GT(card.highlightAmount(), 0.048 / CardHoverHighlight::duration);

    // A refresh of the content neither restarts nor ends the motion.
    ApplicationOverviewCard renamed = std::get<ApplicationOverviewCard>(mail());
    renamed.card.windowTitle = QStringLiteral("已发送");
    factory.updateCard(card, renamed);
    EXPECT_NEAR(card.highlightAmount(), eased(0.048), 1e-9);
    loop.runFor(64ms);
    // 48 + 64 = 112 ms since the pointer entered. Had the refresh restarted the motion, the amount
    // would be only that of 64 ms.
    EXPECT_NEAR(card.highlightAmount(), eased(0.112), 1e-9);
    loop.runFor(32ms);
    // 112 + 32 = 144 ms is the first frame past 140 ms, so the amount is exactly 1 and needs no
    // tolerance.
    EXPECT_EQ(card.highlightAmount(), 1);

    // A card that cannot raise shows nothing at once, and its full highlight again when it can.
    factory.updateCard(card, mail(stale));
    EXPECT_EQ(card.highlightAmount(), 0);
    EXPECT_TRUE(card.isHovered());
    // The loop is not run between the update and the check, so the full amount must be back at
    // once and not ease in again.
    factory.updateCard(card, renamed);
    EXPECT_EQ(card.highlightAmount(), 1);

    // Leaving eases out; coming back at 0.2 of the way takes the 0.8 of the duration left.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&card, &leave);
    EXPECT_FALSE(card.showsHighlight());
    // 0.112 / 0.14 = 0.8 of the way out, which leaves 0.2 as the starting point for coming back.
    loop.runFor(112ms);
    EXPECT_NEAR(card.highlightAmount(), 1 - eased(0.112), 1e-9);
    QApplication::sendEvent(&card, &enter);
    // The way back needs 0.8 × 140 = 112 ms: after 96 ms it is not complete, and the next frame,
    // 16 ms later, ends it. A motion started afresh would need 140 ms and still be under way then.
    loop.runFor(96ms);
    EXPECT_LT(card.highlightAmount(), 1);
    loop.runFor(16ms);
    EXPECT_EQ(card.highlightAmount(), 1);
}

} // namespace
} // namespace sorvan::test
