/*
 * Checks how the window console view reacts to its store and what it asks for in return. A test
 * writes values into `store` or `operations`, builds the view with `console()`, and then reads
 * widget state or the calls recorded in `operations`, `cards`, `commands`, `hoveredWindows` and
 * `authorizations`. Values set before `console()` are what the view opens with; values set
 * afterwards exercise its live updates. Layout and visibility settle in
 * `QApplication::processEvents()`, while work started by a button may need `loop.runUntilIdle()`
 * before its record can be read. The recorders don't write back to the store, so a test that needs
 * the answer sets it by hand.
 */
#include "ConsoleTestSupport.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "overview/views/AccessibilityPermissionPanel.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/CardGrid.h"
#include "overview/views/CategoryContent.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/DrawerKeyboard.h"
#include "overview/views/BannerText.h"
#include "overview/views/MessageBanner.h"
#include "overview/views/ScopePicker.h"
#include "overview/views/ScreenRecordingPrompt.h"
#include "overview/views/SourceIssueBanner.h"
#include "overview/views/ToolbarButton.h"
#include "overview/views/WindowEmptyState.h"
#include "overview/views/WorkspaceEmptyState.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "system/finder/WindowConsoleStore.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QToolButton>

#include <chrono>
#include <ostream>

namespace sorvan::test {
namespace {

constexpr auto finder = OverviewCategory::finder;
constexpr auto application = OverviewCategory::application;
constexpr auto workspace = OverviewCategory::workspace;

// A press and release of the left button at a point of the widget.
void clickAt(QWidget& widget, QPoint point)
{
    // Sends real mouse events, so the widget's hit test decides whether the click counts;
    // `click()` would bypass it. `buttons()` describes the state after the event, hence the left
    // button for the press and none for the release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(point), QPointF(widget.mapToGlobal(point)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    QApplication::processEvents();
}

// Adds to the shared fixture the one setup that many tests below start from: the Scenes tab with
// the screen recording prompt toggled open.
class WindowConsole : public ConsoleFixture {
protected:
    // The Scenes tab with the prompt open in the given permission state.
    WindowConsoleView& promptOpen(ScreenCapturePermissionState state)
    {
        // Marked as loaded first, so the view's own choice of a tab is settled before the test
        // chooses one.
        markLoaded();
        operations->permission.set(state);
        WindowConsoleView& console = this->console();
        // The Scenes tab has to be current before the toggle for the prompt to be visible. A
        // dismissal already stored in `defaults` keeps it away even so, which one test below
        // relies on.
        console.chooseCategory(workspace);
        console.toggleScreenCaptureWarning();
        QApplication::processEvents();
        return console;
    }
};

TEST_F(WindowConsole, TellsTheStoreTheFinderTabOnAppearWhileTheListsLoad)
{
    WindowConsoleView& console = this->console();
    // While the lists load there is no selection yet; `resolvedCategory` falls back to Finder, and
    // that fallback is what the tab bar highlights and what the store is told.
    EXPECT_EQ(console.selectedCategory(), std::nullopt);
    EXPECT_EQ(console.resolvedCategory(), finder);
    EXPECT_TRUE(console.tab(finder)->isSelected());
    // Comparing the whole vector also catches a second report of the same tab.
    EXPECT_EQ(operations->selected, (std::vector<std::optional<OverviewCategory>>{finder}));
}

TEST_F(WindowConsole, ChoosesTheAppTabOnceBothListsLoadedWithMoreApplicationWindows)
{
    fillSamples(); // three file-manager windows, two application windows
    WindowConsoleView& console = this->console();
    // Leaves one Finder window against two application windows. The view already exists and
    // nothing is marked as loaded, so the choice has to wait for `markLoaded()` and use the counts
    // of that moment.
    store->allFinderWindows.modify([](auto& windows) { windows.erase(windows.begin() + 1, windows.end()); });
    markLoaded();
    EXPECT_EQ(console.selectedCategory(), application);
    EXPECT_EQ(operations->selected.back(), application);
    // Never again for this view.
    store->allApplicationCards.set({});
    EXPECT_EQ(console.selectedCategory(), application);
}

TEST_F(WindowConsole, NeverOverridesTheUsersChoice)
{
    fillSamples();
    // With no Finder windows left, loading would pick the application tab; the earlier choice of
    // the Scenes tab has to win over it.
    store->allFinderWindows.set({});
    WindowConsoleView& console = this->console();
    console.chooseCategory(workspace);
    markLoaded();
    EXPECT_EQ(console.selectedCategory(), workspace);
    // One entry for the whole test: choosing a tab clears the hovered window, and the later load
    // adds no report.
    EXPECT_EQ(hoveredWindows, (std::vector<std::optional<std::int64_t>>{std::nullopt}));
}

TEST_F(WindowConsole, LosingAccessibilitySwapsInThePanelAndClosesThePrompt)
{
    WindowConsoleView& console = promptOpen(ScreenCapturePermissionState::authorizationRequired);
    ASSERT_TRUE(console.prompt()->isVisible());
    // Opening the Scenes tab has already reported an empty hover, so the record is cleared to see
    // what the loss of access itself reports.
    hoveredWindows.clear();

    store->isAccessibilityAuthorized.set(false);
    QApplication::processEvents();

    // Despite its name, `isPermissionPanelPresented` tells whether the screen recording prompt is
    // open. It is false here although the accessibility panel is on screen.
    EXPECT_FALSE(console.isPermissionPanelPresented());
    EXPECT_FALSE(console.prompt()->isVisible());
    // Holds changes only: the authorized state the view started with is not in the list.
    EXPECT_EQ(authorizations, std::vector<bool>{false});
    EXPECT_EQ(hoveredWindows, (std::vector<std::optional<std::int64_t>>{std::nullopt}));
    EXPECT_TRUE(console.accessibilityPanel()->isVisible());
    EXPECT_FALSE(console.categoryArea()->isVisible());
    EXPECT_FALSE(console.footer()->isVisible());
    // The header survives the swap, so the menu with the settings and quit entries stays within
    // reach.
    EXPECT_TRUE(console.moreButton()->isVisible());

    // Regaining it does not reopen the prompt.
    store->isAccessibilityAuthorized.set(true);
    EXPECT_EQ(authorizations, (std::vector<bool>{false, true}));
    EXPECT_FALSE(console.prompt()->isVisible());
    EXPECT_TRUE(console.categoryArea()->isVisible());
}

// An alert over the drawer may lie beside the tabs or below them, never over the header or a
// tab; without accessibility, anywhere below the header.
TEST_F(WindowConsole, LeavesTheHeaderAndTheTabsOutOfTheAlertsAreas)
{
    WindowConsoleView& console = this->console();
    // A fixed size gives the minimum widths and heights below something definite to be measured
    // against.
    console.resize(520, 629);
    QApplication::processEvents();
    // The areas come in screen coordinates, so the widgets are mapped to the screen before they
    // are compared.
    const auto global = [](const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); };
    const QRect whole = global(console);
    const QRect header = global(*console.moreButton()->parentWidget());
    const auto clearOfTheHeader = [&](const QRect& area) {
        EXPECT_TRUE(whole.contains(area));
        // `QRect::bottom()` is the last row inside the rectangle, so strictly greater means that
        // no row is shared with the header, while touching it is allowed.
        EXPECT_GT(area.top(), header.bottom());
    };

    const std::vector<QRect> areas = console.alertAreas();
    // Fatal, because the next lines index the list. The order is part of the contract: first the
    // area beside the tabs, then the one below them.
    ASSERT_EQ(areas.size(), 2u);
    // At a window width of 520, at least 400 beside the tabs leaves them a column of 120 at most.
    EXPECT_GE(areas[0].width(), 400) << "beside the tabs";
    EXPECT_GE(areas[1].height(), 300) << "below the tabs";
    for (const QRect& area : areas) {
        clearOfTheHeader(area);
        for (const OverviewCategory category : {finder, application, workspace})
            EXPECT_FALSE(area.intersects(global(*console.tab(category)))) << static_cast<int>(category);
    }

    // Without access the tabs are gone, so there is nothing left to split the space: one area
    // remains, bounded by the header.
    store->isAccessibilityAuthorized.set(false);
    QApplication::processEvents();
    const std::vector<QRect> withoutAccess = console.alertAreas();
    ASSERT_EQ(withoutAccess.size(), 1u);
    clearOfTheHeader(withoutAccess.front());
}

TEST_F(WindowConsole, TurningPreviewsOffClosesThePromptForGood)
{
    WindowConsoleView& console = promptOpen(ScreenCapturePermissionState::settingsRequired);
    // Turning previews off resets the open state itself instead of hiding the prompt for a while,
    // so turning them on again brings back the chip and leaves the prompt closed.
    store->isWindowPreviewEnabled.set(false);
    EXPECT_FALSE(console.isPermissionPanelPresented());
    store->isWindowPreviewEnabled.set(true);
    EXPECT_FALSE(console.prompt()->isVisible());
    EXPECT_TRUE(console.content()->screenCaptureChip()->isVisible());
}

TEST_F(WindowConsole, ThePromptHidesOffTheScenesTabAndReturnsWithIt)
{
    WindowConsoleView& console = promptOpen(ScreenCapturePermissionState::authorizationRequired);
    console.chooseCategory(finder);
    // Two facts are kept apart here: whether the prompt is open (`isPermissionPanelPresented`) and
    // whether it can be seen. Leaving the Scenes tab changes the second alone, which is why
    // returning shows the prompt without another toggle.
    EXPECT_FALSE(console.prompt()->isVisible());
    EXPECT_FALSE(console.content()->screenCaptureChip()->isVisible());
    EXPECT_TRUE(console.isPermissionPanelPresented());
    console.chooseCategory(workspace);
    EXPECT_TRUE(console.prompt()->isVisible());
    // Granted meanwhile: hidden without being closed.
    operations->permission.set(ScreenCapturePermissionState::authorized);
    EXPECT_FALSE(console.prompt()->isVisible());
    EXPECT_TRUE(console.isPermissionPanelPresented());
}

// One way of closing the prompt: `ticked` says whether the "don't show again" box is clicked
// first, `footerButton` which of the two close buttons is pressed. The four cases below cover
// every combination.
struct CloseCase {
    const char* name;
    bool ticked;
    bool footerButton;
};

// Lets GoogleTest print the case by name; it must stay in the namespace of `CloseCase` to be
// found.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

// A class of its own, so that the parameter concerns this test alone while `promptOpen` stays
// available from the base.
class ClosingThePrompt : public WindowConsole, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingThePrompt, RemembersTheDismissalOnlyWhenTicked)
{
    const auto& c = GetParam();
    WindowConsoleView& console = promptOpen(ScreenCapturePermissionState::authorizationRequired);
    if (c.ticked)
        console.prompt()->dismissCheckBox()->click();
    // The cast gives both branches of the conditional one pointer type.
    QAbstractButton* close = c.footerButton ? static_cast<QAbstractButton*>(console.prompt()->footerCloseButton())
                                            : console.prompt()->closeButton();
    // A mouse click at the centre rather than `click()`, so the button also has to be reachable
    // through its hit test.
    clickAt(*close, close->rect().center());

    EXPECT_FALSE(console.isPermissionPanelPresented());
    EXPECT_FALSE(console.prompt()->isVisible());
    // The view's flag, the stored default and the chip must agree. Ticked: dismissed, key written,
    // chip gone. Clear: not dismissed, no key at all, chip still offered.
    EXPECT_EQ(console.isPermissionWarningDismissed(), c.ticked);
    const auto stored = defaults->object(QStringLiteral("screenCapturePermissionWarningDismissed"));
    // Checks for the presence of the key, not its value: closing with a clear box must write
    // nothing, not even `false`.
    EXPECT_EQ(stored.has_value(), c.ticked);
    EXPECT_EQ(console.content()->screenCaptureChip()->isVisible(), !c.ticked);

    // Reopening from the chip starts with the box clear.
    if (!c.ticked) {
        // A dismissal that was not remembered has to leave a way back, and the chip is it.
        console.content()->screenCaptureChip()->click();
        EXPECT_TRUE(console.prompt()->isVisible());
        EXPECT_FALSE(console.prompt()->dismissCheckBox()->isChecked());
    }
}

// The values are name, `ticked`, `footerButton`; the name becomes the test's suffix, so it holds
// no spaces.
INSTANTIATE_TEST_SUITE_P(Buttons, ClosingThePrompt,
                         ::testing::Values(CloseCase{"TickedCloseButton", true, false},
                                           CloseCase{"TickedFooterButton", true, true},
                                           CloseCase{"ClearCloseButton", false, false},
                                           CloseCase{"ClearFooterButton", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowConsole, TheChipClosesThePromptTheSameWay)
{
    WindowConsoleView& console = promptOpen(ScreenCapturePermissionState::authorizationRequired);
    console.prompt()->dismissCheckBox()->click();
    // The chip toggles, so with the prompt open this click closes it. It has to honour the ticked
    // box like the close buttons do, and the chip then hides itself.
    console.content()->screenCaptureChip()->click();
    EXPECT_TRUE(console.isPermissionWarningDismissed());
    EXPECT_FALSE(console.content()->screenCaptureChip()->isVisible());
}

TEST_F(WindowConsole, ARememberedDismissalKeepsThePromptAway)
{
    // Written before the view is made, as if left by an earlier run. `promptOpen` still calls the
    // toggle, so this also shows that the toggle cannot override a remembered dismissal.
    defaults->set(QStringLiteral("screenCapturePermissionWarningDismissed"), true);
    WindowConsoleView& console = promptOpen(ScreenCapturePermissionState::authorizationRequired);
    EXPECT_FALSE(console.shouldShowScreenCaptureWarning());
    EXPECT_FALSE(console.prompt()->isVisible());
}

TEST_F(WindowConsole, ThePromptsButtonsCallTheSchedulerThenTheSnapshotRefresh)
{
    WindowConsoleView& console = promptOpen(ScreenCapturePermissionState::authorizationRequired);
    console.prompt()->grantButton()->click();
    // The request and the refresh after it run on the loop, so the counters are read once it is
    // idle.
    loop.runUntilIdle();
    EXPECT_EQ(operations->screenCaptureRequests, 1);
    EXPECT_EQ(operations->snapshotRefreshStarts, 1);

    operations->permission.set(ScreenCapturePermissionState::requesting);
    // `isHidden()` reports the widget's own state whatever its parents do, which suits parts
    // inside a prompt. While the request runs, the button gives way to the progress row, so it
    // cannot be pressed twice.
    EXPECT_TRUE(console.prompt()->grantButton()->isHidden());
    EXPECT_FALSE(console.prompt()->progressRow()->isHidden());

    operations->permission.set(ScreenCapturePermissionState::settingsRequired);
    // Opening the settings leads to one opened URL and no refresh. The recheck adds one check and
    // one refresh, so the refresh count goes from 1 to 2 over both clicks.
    console.prompt()->settingsButton()->click();
    console.prompt()->recheckButton()->click();
    loop.runUntilIdle();
    EXPECT_EQ(operations->screenCaptureChecks, 1);
    EXPECT_EQ(operations->snapshotRefreshStarts, 2);
    ASSERT_EQ(operations->openedURLs.size(), 1u);
    EXPECT_EQ(operations->openedURLs[0].toString(),
              QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
    // Permission is still missing, so neither button may close the prompt.
    EXPECT_TRUE(console.isPermissionPanelPresented());
}

TEST_F(WindowConsole, TheScopePickerWritesTheStore)
{
    markLoaded();
    WindowConsoleView& console = this->console();
    console.scopePicker()->segment(OverviewWindowScope::all)->click();
    // The click is recorded as a request and the store's scope stays as it was. This gap lets the
    // next check prove that the picker waits for the store.
    EXPECT_EQ(operations->scopes, std::vector<OverviewWindowScope>{OverviewWindowScope::all});
    // It shows the store's scope, not its own guess.
    EXPECT_TRUE(console.scopePicker()->segment(OverviewWindowScope::current)->isChecked());
    // Plays the store's answer to the request; now the picker has to follow.
    store->windowScope.set(OverviewWindowScope::all);
    EXPECT_TRUE(console.scopePicker()->segment(OverviewWindowScope::all)->isChecked());
}

TEST_F(WindowConsole, TheFooterOffersNewSceneOnlyOnTheScenesTab)
{
    WindowConsoleView& console = this->console();
    // The view opens on Finder, where the footer offers the scope and no create button. The Scenes
    // tab swaps the two, since the scope concerns windows.
    EXPECT_FALSE(console.scopePicker()->isHidden());
    EXPECT_TRUE(console.footerCreateButton()->isHidden());
    console.chooseCategory(workspace);
    EXPECT_TRUE(console.scopePicker()->isHidden());
    console.footerCreateButton()->click();
    loop.runUntilIdle();
    // The empty optional stands in the place of a Scene's id: the editor is opened for a new
    // Scene, not an existing one.
    EXPECT_EQ(operations->openedEditors, (std::vector<std::optional<QUuid>>{std::nullopt}));
}

TEST_F(WindowConsole, TheEmptyStateOffersEveryWindowUnderTheCurrentScope)
{
    markLoaded();
    WindowConsoleView& console = this->console();
    // Loaded without samples under the current scope, so the empty state takes the place of the
    // card grid.
    ASSERT_EQ(console.content()->mainPart(), console.content()->emptyState());
    EXPECT_EQ(console.content()->emptyState()->text(), QStringLiteral("当前没有窗口"));
    console.content()->emptyState()->showAllButton()->click();
    EXPECT_EQ(operations->scopes, std::vector<OverviewWindowScope>{OverviewWindowScope::all});
    // The button merely asked for the wider scope, so the test sets it. With no wider scope left
    // to offer, the text changes and the button goes.
    store->windowScope.set(OverviewWindowScope::all);
    EXPECT_EQ(console.content()->emptyState()->text(), QStringLiteral("没有可显示的窗口"));
    EXPECT_TRUE(console.content()->emptyState()->showAllButton()->isHidden());
}

TEST_F(WindowConsole, ListsKeepCardsByIdentityAndAddThePlaceholdersTheStoreAsksFor)
{
    fillSamples();
    WindowConsoleView& console = this->console();
    console.chooseCategory(application);
    CardGrid* grid = console.content()->grid(application);
    // Loading under scope all: 6 minus the three cards.
    EXPECT_EQ(grid->keys().join(QStringLiteral(", ")).toStdString(),
              "application:00000000-0000-4000-8000-000000000001, application:00000000-0000-4000-8000-000000000002, "
              "unavailable:com.example.Editor|44|1767225600000, placeholder:0, placeholder:1, "
              "placeholder:2");
    QWidget* first = grid->card(grid->keys().front());
    // The pointer and the count of cards made are kept from before the load. The same pointer and
    // an unchanged count afterwards show that the grid dropped the placeholders without rebuilding
    // a card.
    const int made = cards->made;
    markLoaded();
    EXPECT_EQ(grid->keys().size(), 3);
    EXPECT_EQ(grid->card(grid->keys().front()), first);
    EXPECT_EQ(cards->made, made);
    // Scope current: the unavailable card leaves the list with the window off screen.
    store->onScreenIdentities.set({OverviewWindowDisplayKey{42, 1}});
    store->windowScope.set(OverviewWindowScope::current);
    EXPECT_EQ(grid->keys().join(QStringLiteral(", ")).toStdString(),
              "application:00000000-0000-4000-8000-000000000001");
    EXPECT_FALSE(grid->keys().contains(QStringLiteral("unavailable:com.example.Editor|44|1767225600000")));
}

TEST_F(WindowConsole, ApplicationCardsGetTheirOwnLayoutFailureAndLocationOnlyUnderScopeAll)
{
    fillSamples();
    markLoaded();
    // The second card loses its accessibility identity; a failure is held for its old target.
    const OverviewApplicationCard first = store->allApplicationCards.value()[0];
    OverviewApplicationCard second = store->allApplicationCards.value()[1];
    NSErrorSnapshot error;
    error.description = QStringLiteral("超时");
    // Both targets are formed while both cards still have their accessibility identity; the
    // `reset()` below has to come after this, since it empties the optional that is dereferenced
    // here.
    store->layoutFailures.set({{WindowLayoutTarget::application(*first.accessibilityIdentity),
                                WindowLayoutFailure::Unexpected{error}},
                               {WindowLayoutTarget::application(*second.accessibilityIdentity),
                                WindowLayoutFailure::Unexpected{error}}});
    second.accessibilityIdentity.reset();
    // Replaces the list with exactly these two cards, the second now without identity, so the
    // failure stored for its old target no longer belongs to a card.
    store->allApplicationCards.set({first, second});
    // The first window has location data, which gives it a location status.
    store->locationWindows.set({{first.id, LiveWindow(first.id, LiveWindowKind::application, first.process,
                                                      first.applicationName, first.windowTitle, first.bounds,
                                                      LiveWindowDesktopMembership::verifiedCurrent(),
                                                      first.capabilities, first.readState, first.accessibilityIdentity,
                                                      first.windowServerIdentity, WindowListingEligibility::eligible(),
                                                      loop.clock())}});
    // One display without spaces, and a diagnostic. The second window gets no location data.
    WorkspaceLocationContext context;
    context.displays.push_back(WorkspaceLocationDisplay{.id = QStringLiteral("display-1"),
                                                        .name = QStringLiteral("内建显示器"),
                                                        .frame = {0, 0, 1920, 1080},
                                                        .spaceIDs = {},
                                                        .currentSpaceID = std::nullopt});
    context.diagnostic = QStringLiteral("拓扑读取失败");
    store->locationContext.set(context);
    WindowConsoleView& console = this->console();
    console.chooseCategory(application);

    const auto parameters = [this](const QString& description) {
        // Looks the card up at the moment of the call, so it returns what the view passed last.
        // `at` throws for an unknown description and `std::get` for a card of another kind, so a
        // wrong lookup fails loudly instead of comparing defaults.
        return std::get<ApplicationOverviewCard>(cards->contents.at(description));
    };
    EXPECT_TRUE(parameters(QStringLiteral("邮件 · 收件箱")).layoutFailure.has_value());
    // The store still holds a failure under the old target. Without an identity the card cannot
    // form that target, so it must not inherit the failure.
    EXPECT_FALSE(parameters(QStringLiteral("备忘录 · 购物清单")).layoutFailure.has_value());
    const WorkspaceLocationPresentation location = parameters(QStringLiteral("邮件 · 收件箱")).location;
    EXPECT_TRUE(location.status.has_value());
    // The view passes on the store's presentation unchanged and adds nothing of its own.
    EXPECT_EQ(location, store->locationPresentation(first.id));

    store->onScreenIdentities.set({OverviewWindowDisplayKey{42, 1}});
    store->windowScope.set(OverviewWindowScope::current);
    // The location data is still in the store; the scope alone empties the field.
    EXPECT_EQ(parameters(QStringLiteral("邮件 · 收件箱")).location, WorkspaceLocationPresentation::empty());
}

TEST_F(WindowConsole, FinderCardsTakeLayoutStateOnlyThroughAnEstablishedIdentity)
{
    markLoaded();
    store->windowScope.set(OverviewWindowScope::all);
    // The one difference in setup between the two windows is the rectangle given to the first. The
    // names say the rest: window 11 is tied to a window server identity, window 12 is not.
    const FinderWindowSnapshot mapped = finderSnapshot(11, QStringLiteral("下载"), WorkspaceRect(10, 40, 800, 500));
    const FinderWindowSnapshot unmapped = finderSnapshot(12, QStringLiteral("文稿"));
    store->allFinderWindows.set({mapped, unmapped});
    // The store holds progress and a failure for the mapped window's target, and for a
    // target that happens to share the unmapped window's number.
    const auto target = [](std::int64_t sourceWindowID) {
        // Both targets share window 70 of process 300 and differ in the Finder's own number alone.
        // Target 12 is the trap: code that matched by that number would give its state to the
        // unmapped window.
        return WindowLayoutTarget::finder(
            FinderWindowPreviewIdentity{.sourceWindowID = sourceWindowID, .cgWindowID = 70, .finderPID = 300});
    };
    NSErrorSnapshot error;
    error.description = QStringLiteral("超时");
    store->layoutOperations.set({target(11), target(12)});
    store->layoutFailures.set({{target(11), WindowLayoutFailure::Unexpected{error}},
                               {target(12), WindowLayoutFailure::Unexpected{error}}});
    // Answers unlike what a working window would give, so the checks below show that the cards
    // carry what `cardOperations` says. They are set before the view is made, in time for the
    // first cards.
    cardOperations->finderControl = false;
    cardOperations->finderLayoutState = OverviewCardActionState::disabled(QStringLiteral("窗口操作正在进行"));
    WindowConsoleView& console = this->console();
    console.chooseCategory(finder);

    const auto card = [this](std::int64_t sourceWindowID) {
        return std::get<FinderOverviewCard>(cards->contents.at(QStringLiteral("Finder %1").arg(sourceWindowID)));
    };
    // Window 11 gets progress and failure through its target. Window 12 gets neither, although the
    // store holds both under its number.
    EXPECT_TRUE(card(11).isLayingOut);
    EXPECT_TRUE(card(11).layoutFailure.has_value());
    EXPECT_FALSE(card(12).isLayingOut);
    EXPECT_FALSE(card(12).layoutFailure.has_value());
    EXPECT_FALSE(card(11).controlIsAvailable);
    EXPECT_EQ(card(11).layoutAction, OverviewCardActionState::disabled(QStringLiteral("窗口操作正在进行")));
    // Layout state needs the identity, but the location does not: the unmapped window still gets
    // what the store presents for it.
    EXPECT_EQ(card(12).location, store->finderLocationPresentation(unmapped));
    // Fatal, because the check at the end expects an empty location; it would prove nothing if the
    // location were empty already.
    ASSERT_NE(card(11).location, WorkspaceLocationPresentation::empty());

    // Scope current: no badges, whatever the store could say.
    store->currentFinderIdentities.set({OverviewWindowDisplayKey{300, 70}});
    store->onScreenIdentities.set({OverviewWindowDisplayKey{300, 70}});
    store->windowScope.set(OverviewWindowScope::current);
    ASSERT_EQ(console.content()->grid(finder)->keys(), QStringList{QStringLiteral("finder:11")});
    EXPECT_EQ(card(11).location, WorkspaceLocationPresentation::empty());
}

// Enter and Leave as the window system sends them when the pointer crosses a card's edge.
void crossEdge(QWidget& card, QEvent::Type type)
{
    // `enterEvent` receives a `QEnterEvent` with positions, so a plain `QEvent` of type Enter
    // would be read as an object it is not. Leave carries no position and a plain event is right
    // for it.
    if (type == QEvent::Enter) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(card.mapToGlobal(QPoint(5, 5))));
        QApplication::sendEvent(&card, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&card, &event);
    }
}

TEST_F(WindowConsole, AFinderCardReportsItsWindowWhileThePointerIsOverIt)
{
    fillSamples();
    markLoaded();
    store->windowScope.set(OverviewWindowScope::all);
    WindowConsoleView& console = this->console();
    console.chooseCategory(finder);
    // Finds the card by key on each call, so it shows which widget the grid holds now. `EXPECT_NE`
    // is used because the fatal form needs a function that returns nothing.
    const auto finderCard = [&](std::int64_t sourceWindowID) {
        QWidget* card = console.content()->grid(finder)->card(QStringLiteral("finder:%1").arg(sourceWindowID));
        EXPECT_NE(card, nullptr);
        return card;
    };
    // Choosing the tab has reported an empty hover; cleared so that the list below holds the
    // crossings alone.
    hoveredWindows.clear();

    crossEdge(*finderCard(12), QEvent::Enter);
    crossEdge(*finderCard(12), QEvent::Leave);
    crossEdge(*finderCard(13), QEvent::Enter);
    // Entering 12, leaving it and entering 13 gives 12, none, 13. The order matters, because the
    // last entry decides which window is taken as hovered.
    EXPECT_EQ(hoveredWindows, (std::vector<std::optional<std::int64_t>>{12, std::nullopt, 13}));

    // A refresh keeps the card and its window: the report still names that window.
    QWidget* const kept = finderCard(11);
    // Removes the second window, so the list changes around window 11. The card must be the same
    // widget and still report its own number, not a position in the list.
    store->allFinderWindows.modify([](auto& windows) { windows.erase(windows.begin() + 1); });
    ASSERT_EQ(finderCard(11), kept);
    hoveredWindows.clear();
    crossEdge(*kept, QEvent::Enter);
    EXPECT_EQ(hoveredWindows, (std::vector<std::optional<std::int64_t>>{11}));

    // Only file-manager windows have a detached preview.
    console.chooseCategory(application);
    // Cleared after the switch, since the switch itself reports an empty hover.
    hoveredWindows.clear();
    const CardGrid& applications = *console.content()->grid(application);
    // Without this the loop could run zero times and the final check would pass with nothing
    // tried.
    ASSERT_FALSE(applications.keys().isEmpty());
    for (const QString& key : applications.keys()) {
        crossEdge(*applications.card(key), QEvent::Enter);
        crossEdge(*applications.card(key), QEvent::Leave);
    }
    EXPECT_TRUE(hoveredWindows.empty());
}

TEST_F(WindowConsole, TheCardsFollowTheContrastOfTheDisplay)
{
    WindowConsoleView& console = this->console();
    // The first argument stays the same in both calls, so the change in the cards' contrast comes
    // from the second. Going back to standard shows that the setting is followed both ways.
    console.setDisplayOptions(false, true);
    EXPECT_EQ(cards->contrast, views::Contrast::increased);
    console.setDisplayOptions(false, false);
    EXPECT_EQ(cards->contrast, views::Contrast::standard);
}

TEST_F(WindowConsole, AFailedVisibilityReadShowsTheNoteOnWindowTabsUnderScopeCurrent)
{
    markLoaded();
    const WindowServerInventoryFailure failure =
        WindowServerInventoryFailure::WindowListReturnedNil{};
    // The failure is set under the current scope, where the list depends on knowing which windows
    // are on screen. That is why the note belongs to the window tabs and goes away on the Scenes
    // tab.
    store->visibilityFailure.set(failure);
    WindowConsoleView& console = this->console();
    EXPECT_FALSE(console.content()->unreadableNote()->isHidden());
    // Nothing listed, yet no empty state: the failure may explain the emptiness.
    EXPECT_NE(console.content()->mainPart(), console.content()->emptyState());
    console.chooseCategory(workspace);
    EXPECT_TRUE(console.content()->unreadableNote()->isHidden());
    console.chooseCategory(application);
    // The wider scope needs no visibility, so the note goes. The empty state stays away all the
    // same while the failure is held.
    store->windowScope.set(OverviewWindowScope::all);
    EXPECT_TRUE(console.content()->unreadableNote()->isHidden());
    EXPECT_NE(console.content()->mainPart(), console.content()->emptyState());
}

// Under the note's title a person reads words or nothing: never the window list's calls, types,
// error objects or process numbers.
TEST_F(WindowConsole, TheUnreadableNoteShowsNoTrace)
{
    markLoaded();
    WindowConsoleView& console = this->console();
    struct Case {
        const char* name;
        WindowServerInventoryFailure failure;
        bool shown;  // false: no detail under the title
    };
    // The first four failures carry nothing a person could use, such as a type name, a record
    // count or process numbers, so their detail stays hidden. The last one has a message in words
    // and shows it.
    const Case cases[] = {
        {"no window list", WindowServerInventoryFailure::WindowListReturnedNil{}, false},
        {"a list of another type", WindowServerInventoryFailure::InvalidWindowListRepresentation{QStringLiteral("NSString")},
         false},
        {"records without identity", WindowServerInventoryFailure::WindowRecordsMissingIdentity{3}, false},
        {"two file managers", WindowServerInventoryFailure::FinderProcessAmbiguous{{501, 502}}, false},
        {"no file manager", WindowServerInventoryFailure::FinderProcessNotFound{QStringLiteral("com.apple.finder")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->visibilityFailure.set(c.failure);
        // Fatal: the note itself must be up in all five cases, otherwise a hidden detail would say
        // nothing about how this failure is treated.
        ASSERT_FALSE(console.content()->unreadableNote()->isHidden());
        const QLabel& detail = *console.content()->unreadableNoteDetail();
        EXPECT_EQ(detail.isHidden(), !c.shown) << detail.text().toStdString();
        if (c.shown) {
            EXPECT_EQ(detail.text(), c.failure.localizedMessage());
        }
        // The search covers text that can be seen. A hidden label may still hold something, so it
        // is left out.
        for (const QString& trace : {QStringLiteral("CGWindowList"), QStringLiteral("NSError"), QStringLiteral("NSString"),
                                     QStringLiteral("PID"), QStringLiteral("501"), QStringLiteral("nil")})
            EXPECT_FALSE(!detail.isHidden() && detail.text().contains(trace)) << detail.text().toStdString();
    }
}

TEST_F(WindowConsole, TheScenesEmptyStateWaitsForTheScenesToLoad)
{
    WindowConsoleView& console = this->console();
    console.chooseCategory(workspace);
    EXPECT_TRUE(console.content()->workspaceEmptyState()->isHidden());
    // Six placeholders stand for Scenes still on their way; with none loaded yet, the whole count
    // is placeholders. Inviting a first Scene at this point could be wrong a moment later.
    EXPECT_EQ(console.content()->grid(workspace)->keys().size(), 6);
    markLoaded();
    EXPECT_FALSE(console.content()->workspaceEmptyState()->isHidden());
    EXPECT_TRUE(console.content()->grid(workspace)->keys().isEmpty());
}

// While the saved catalog cannot be read no Scene can be saved: the Scenes tab says so in words
// and neither invites a first Scene nor lets "新建 Scene" open an editor; its tooltip says why.
TEST_F(WindowConsole, AnUnreadableCatalogNeitherInvitesNorOffersANewScene)
{
    const WorkspaceCatalogReadFailure failure{WorkspaceCatalogReadFailure::Cause::damaged,
                                              QStringLiteral("/Users/a/Library/Application Support/Sorvan")};
    NSErrorSnapshot error;
    error.domain = QStringLiteral("Sorvan.WorkspaceRepositoryError");
    // Makes a new store whose document source is unavailable. It has to come before `markLoaded()`
    // and `console()`, which are meant to work on this store and not on the one it replaces.
    makeStore(OverviewWorkspaceDocumentSource::unavailable(error, failure));
    markLoaded();
    // The read failure travels with the issue, so the banner can take its title and explanation
    // from it rather than from the raw error.
    store->sourceIssues.set({OverviewSourceIssue::workspace(error, failure)});
    WindowConsoleView& console = this->console();
    console.chooseCategory(workspace);

    EXPECT_TRUE(console.content()->workspaceEmptyState()->isHidden()) << "no invitation to a first Scene";
    // Loaded, so there are no placeholders either: the banner alone explains the blank tab.
    EXPECT_TRUE(console.content()->grid(workspace)->keys().isEmpty());
    EXPECT_EQ(console.content()->issueBanner()->title(), L10n::text(failure.title()));
    EXPECT_EQ(console.content()->issueBanner()->details(), L10n::text(failure.explanation()));
    BorderedButton& create = *console.footerCreateButton();
    // The button stays in its place but disabled, so that its tooltip can give the reason.
    EXPECT_FALSE(create.isHidden());
    EXPECT_FALSE(create.isEnabled());
    EXPECT_EQ(create.toolTip(), L10n::text(WorkspaceCatalogReadFailure::savingUnavailable()));
    // Qt ignores `click()` on a disabled button, so no editor may open even after the loop has run
    // dry.
    create.click();
    loop.runUntilIdle();
    EXPECT_TRUE(operations->openedEditors.empty());
    screenshot(console, QStringLiteral("unreadable-catalog"));
}

TEST_F(WindowConsole, DrawsBothMessagesUnderTheHeaderUntilCleared)
{
    WindowConsoleView& console = this->console();
    EXPECT_TRUE(console.messageBanner()->isHidden());
    // Set before the other message on purpose: the banner must list the overview store's text
    // first whatever the order of arrival.
    store->finderStore()->message.set(WindowConsoleStore::Message{WindowConsoleStore::Message::Style::success,
                                                                  L10n::Message(QStringLiteral("已打开"))});
    store->message.set(OverviewStore::Message{OverviewStore::Message::Style::error,
                                              L10n::Message(QStringLiteral("%1$@"), {QStringLiteral("无法应用")})});
    EXPECT_FALSE(console.messageBanner()->isHidden());
    EXPECT_EQ(console.messageBanner()->texts(), (QStringList{QStringLiteral("无法应用"), QStringLiteral("已打开")}));
    using Tone = MessageBanner::Tone;
    EXPECT_EQ(console.messageBanner()->tones(), (std::vector<Tone>{Tone::error, Tone::success}));
    // A stop is neither.
    store->message.set(OverviewStore::Message{OverviewStore::Message::Style::neutral,
                                              L10n::Message(QStringLiteral("%1$@"), {QStringLiteral("已停止")})});
    EXPECT_EQ(console.messageBanner()->tones(), (std::vector<Tone>{Tone::neutral, Tone::success}));
    // Both sources have to be empty before the banner hides, as each store owns its own message.
    store->message.set(std::nullopt);
    store->finderStore()->message.set(std::nullopt);
    EXPECT_TRUE(console.messageBanner()->isHidden());
}

// A banner that comes or goes moves nothing the pointer may be on: the tabs and cards stay
// where they are, with no empty band kept for it. It takes the brand's place in the header,
// clear of "···"; one too tall for the header reaches down over the content instead of pushing
// it. While the pointer rests on the banner, its messages are held.
TEST_F(WindowConsole, ABannerMovesNothingAndIsHeldWhileThePointerRestsOnIt)
{
    WindowConsoleView& console = this->console();
    QWidget& area = *console.categoryArea();
    // The layout has to be settled before the positions are taken, as the rest of the test
    // compares against them.
    QApplication::processEvents();
    const int top = area.mapTo(&console, QPoint(0, 0)).y();
    const QRect more(console.moreButton()->mapTo(&console, QPoint(0, 0)), console.moreButton()->size());
    // The last row above the content, counted the way `QRect::bottom()` counts, so the two can be
    // compared directly.
    const int headerBottom = top - 1;
    // Read anew on each call because the banner's size follows its texts.
    const auto banner = [&] { return console.messageBanner()->geometry(); };

    store->message.set(OverviewStore::Message{OverviewStore::Message::Style::success,
                                              L10n::Message(QStringLiteral("%1$@"), {QStringLiteral("已应用")})});
    QApplication::processEvents();
    EXPECT_EQ(area.mapTo(&console, QPoint(0, 0)).y(), top) << "the banner pushed the tabs and cards";
    EXPECT_FALSE(banner().intersects(more)) << "the banner covers \"···\"";
    EXPECT_LE(banner().bottom(), headerBottom) << "a short banner fits the header";
    EXPECT_GE(banner().top(), 0);

    // Two long messages: more than the header holds.
    const QString longText = QStringLiteral("无法应用：") + QString(QStringLiteral("窗口没有在规定时间内移动到位，请重试。")).repeated(6);
    store->message.set(OverviewStore::Message{OverviewStore::Message::Style::error,
                                              L10n::Message(QStringLiteral("%1$@"), {longText})});
    store->finderStore()->message.set(WindowConsoleStore::Message{
        WindowConsoleStore::Message::Style::success, L10n::Message(QStringLiteral("%1$@"), {QStringLiteral("已打开")})});
    QApplication::processEvents();
    EXPECT_EQ(area.mapTo(&console, QPoint(0, 0)).y(), top) << "a tall banner pushed the tabs and cards";
    EXPECT_GT(banner().bottom(), headerBottom) << "a tall banner reaches over the content";
    EXPECT_FALSE(banner().intersects(more));
    EXPECT_EQ(console.messageBanner()->texts().size(), 2);
    screenshot(console, QStringLiteral("tall-banner"));
    QCursor::setPos(area.mapToGlobal(area.rect().center()));

    store->message.set(std::nullopt);
    store->finderStore()->message.set(std::nullopt);
    QApplication::processEvents();
    EXPECT_TRUE(console.messageBanner()->isHidden());
    EXPECT_EQ(area.mapTo(&console, QPoint(0, 0)).y(), top);
    // Parks the cursor far away, so that the Enter and Leave events sent below decide alone
    // whether the pointer rests on the banner.
    QCursor::setPos(QPoint(-1000, -1000));

    // Uses `showMessage` instead of setting the value, because a message shown this way goes away
    // by itself, and that is what the resting pointer has to hold back.
    store->showMessage(L10n::readyText(QStringLiteral("无法关闭")), OverviewStore::Message::Style::error);
    QApplication::processEvents();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(console.messageBanner(), &enter);
    // A full minute passes with the message still there, while one second after the Leave is
    // enough for it to go. Resting on the banner suspends the removal instead of merely delaying
    // it a little.
    loop.runFor(std::chrono::minutes(1));
    EXPECT_TRUE(store->message.value()) << "the pointer rests on it";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(console.messageBanner(), &leave);
    loop.runFor(std::chrono::seconds(1));
    EXPECT_FALSE(store->message.value());
}

// However much a message says (a pass over a large catalog whose Scenes each failed), the
// banner keeps a bounded height over the cards: its words end in "…", the whole of them in
// the tooltip.
TEST_F(WindowConsole, ABannerOfAnyLengthKeepsItsBoundWithTheWholeTextInItsTooltip)
{
    WindowConsoleView& console = this->console();
    QWidget& area = *console.categoryArea();
    // One line per Scene, so the count controls the length: 10 gives ten lines joined by line
    // breaks.
    const auto sceneLines = [](int count) {
        QStringList lines;
        for (int index = 0; index < count; ++index)
            lines << QStringLiteral("Scene %1：磁盘已满，无法写入。").arg(index);
        return lines.join(QLatin1Char('\n'));
    };
    const auto show = [&](const QString& text) {
        // Returns the height after the layout has settled, so two calls can be compared directly.
        store->message.set(OverviewStore::Message{OverviewStore::Message::Style::error,
                                                  L10n::Message(QStringLiteral("%1$@"), {text})});
        QApplication::processEvents();
        return console.messageBanner()->geometry().height();
    };
    store->finderStore()->message.set(WindowConsoleStore::Message{
        WindowConsoleStore::Message::Style::success, L10n::Message(QStringLiteral("%1$@"), {QStringLiteral("已打开")})});
    // Ten lines already reach the bound, so 200 lines must give exactly the same height. Were the
    // ten lines below the bound, the comparison would fail.
    const int tall = show(sceneLines(10));
    const QString many = sceneLines(200);
    EXPECT_EQ(show(many), tall) << "the banner grew with its text";
    EXPECT_LT(tall, area.height() / 3);
    std::vector<BannerText*> texts;
    // `findChildren` matches by Qt's meta-object, so it looks for labels and `dynamic_cast` picks
    // out the banner's texts, whether or not that class has a meta-object of its own.
    for (QLabel* label : console.messageBanner()->findChildren<QLabel*>()) {
        if (auto* text = dynamic_cast<BannerText*>(label))
            texts.push_back(text);
    }
    // Fatal, as both entries are indexed next. The long message comes first, the Finder store's
    // second.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0]->text().endsWith(u'…')) << texts[0]->text().toStdString();
    // The label's own text is cut and ends in "…", while the tooltip keeps the full 200 lines. The
    // short second text is shown whole and so gets no tooltip.
    EXPECT_EQ(texts[0]->toolTip(), many);
    EXPECT_EQ(texts[1]->text(), QStringLiteral("已打开"));
    EXPECT_TRUE(texts[1]->toolTip().isEmpty()) << "a text shown whole has no tooltip";
    // `texts()` returns the messages as given, not as cut for display, so this must hold the full
    // text.
    EXPECT_EQ(console.messageBanner()->texts(), (QStringList{many, QStringLiteral("已打开")}));
    screenshot(console, QStringLiteral("bounded-banner"));
}

TEST_F(WindowConsole, TheIssueBannerListsTheCatalogIssuesOnEveryTab)
{
    markLoaded();
    NSErrorSnapshot error;
    error.domain = QStringLiteral("Sorvan.WindowCatalogError");
    error.code = 2;
    error.description = QStringLiteral("目录读取失败");
    store->sourceIssues.set({OverviewSourceIssue::catalog(error)});
    WindowConsoleView& console = this->console();
    // A catalog issue concerns no single tab, so the banner must stay through each switch with the
    // same words. It offers no way to the accessibility settings, which would not help here.
    for (const OverviewCategory category : {finder, application, workspace}) {
        console.chooseCategory(category);
        EXPECT_FALSE(console.content()->issueBanner()->isHidden());
        EXPECT_EQ(console.content()->issueBanner()->title(), QStringLiteral("窗口目录刷新失败"));
        EXPECT_EQ(console.content()->issueBanner()->details(), store->sourceIssues.value().front().detail());
        EXPECT_FALSE(console.content()->issueBanner()->offersAccessibilitySettings());
    }
    // The issue also keeps the window tabs from saying they are empty.
    EXPECT_NE(console.content()->mainPart(), console.content()->emptyState());
}

// The permission page has no Tab stop over its whole content: Tab goes from "···" straight to
// "Open System Settings", which Space then presses.
TEST_F(WindowConsole, ThePermissionPagesTabGoesFromTheHeaderToItsButton)
{
    // Set before the view is made, so the permission page is what it opens with and no focus is
    // left over from the tabs.
    store->isAccessibilityAuthorized.set(false);
    WindowConsoleView& console = this->console();
    QApplication::processEvents();
    const std::vector<QWidget*> stops = DrawerKeyboard::tabStops(console, *console.footer());
    // At least two, since both are indexed below; stops after them are not this test's concern.
    ASSERT_GE(stops.size(), 2u);
    EXPECT_EQ(stops[0], console.moreButton());
    EXPECT_EQ(stops[1], console.accessibilityPanel()->openSettingsButton());
}

TEST_F(WindowConsole, ThePermissionPanelsButtonsRecheckAndRefresh)
{
    store->isAccessibilityAuthorized.set(false);
    // The trust read by the buttons is set apart from the store's flag. The store's flag stays
    // false for the whole test, so the panel remains up and can be pressed again and again.
    operations->trusted = false;
    WindowConsoleView& console = this->console();
    console.accessibilityPanel()->openSettingsButton()->click();
    loop.runUntilIdle();
    // Not yet trusted: one read of the trust, one request to the system and one refresh.
    EXPECT_EQ(operations->authorizationReads, 1);
    EXPECT_EQ(operations->accessibilityRequests, 1);
    EXPECT_EQ(operations->refreshes, std::vector<bool>{true});

    // Now trusted: the same button reads again, which is the second read, and refreshes, but makes
    // no further request.
    operations->trusted = true;
    console.accessibilityPanel()->openSettingsButton()->click();
    loop.runUntilIdle();
    EXPECT_EQ(operations->accessibilityRequests, 1);

    // The re-check reads the trust itself and answers at once: the content once allowed...
    console.accessibilityPanel()->recheckButton()->click();
    loop.runUntilIdle();
    // The third read in total: two from the settings button and this one from the recheck. Each of
    // the three clicks so far has added a refresh.
    EXPECT_EQ(operations->authorizationReads, 3);
    EXPECT_EQ(operations->refreshes, (std::vector<bool>{true, true, true}));
    // `isVisibleTo` asks whether the label would show if the panel did, so the answer does not
    // depend on the panel being on screen.
    EXPECT_FALSE(console.accessibilityPanel()->answerLabel()->isVisibleTo(console.accessibilityPanel()));

    // ...and, while still not allowed, words that say so, without a refresh that would find nothing.
    operations->trusted = false;
    console.accessibilityPanel()->recheckButton()->click();
    loop.runUntilIdle();
    // The read count rises to 4 while the refreshes stay at three, which shows that the refusal
    // was answered without one.
    EXPECT_EQ(operations->authorizationReads, 4);
    EXPECT_EQ(operations->refreshes, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(console.accessibilityPanel()->answerLabel()->isVisibleTo(console.accessibilityPanel()));
}

TEST_F(WindowConsole, TheMoreMenuOpensSettingsAndQuits)
{
    WindowConsoleView& console = this->console();
    EXPECT_EQ(console.moreButton()->toolTip(), QStringLiteral("更多"));
    const QList<QAction*> actions = console.moreMenu()->actions();
    // Fatal, because the entries are indexed below; the separator counts as an action, which makes
    // three.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("设置"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("退出"));
    // Starts before the first action is triggered, so that both log lines are caught. They are
    // read back by category, which keeps the two apart.
    LogCapture log;
    actions[0]->trigger();
    EXPECT_EQ(commands->settingsOpened, 1);
    EXPECT_EQ(log.texts(lcSettings()), QStringList{QStringLiteral("Settings requested with application activation")});
    actions[2]->trigger();
    EXPECT_EQ(commands->quits, 1);
    EXPECT_EQ(log.texts(lcDrawerPanel()), QStringList{QStringLiteral("quit requested from the drawer menu")});
}

TEST_F(WindowConsole, TheAccessibilityBannerButtonOpensTheSettings)
{
    WindowConsoleView& console = this->console();
    // Called directly, as no banner has to be on screen for it; the link differs from the screen
    // recording one in its last part.
    console.openAccessibilitySettings();
    ASSERT_EQ(operations->openedURLs.size(), 1u);
    EXPECT_EQ(operations->openedURLs[0].toString(),
              QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
}

TEST_F(WindowConsole, HidingClearsTheHoveredWindow)
{
    WindowConsoleView& console = this->console();
    // Drops whatever showing the view may have reported, so the single empty entry below has to
    // come from hiding.
    hoveredWindows.clear();
    console.hide();
    EXPECT_EQ(hoveredWindows, (std::vector<std::optional<std::int64_t>>{std::nullopt}));
}

TEST_F(WindowConsole, TextsFollowALanguageChangeWhileShown)
{
    markLoaded();
    WindowConsoleView& console = this->console();
    // The message is stored as a key to be translated, not as finished text, so the banner can put
    // it into another language while it is on screen.
    store->message.set(OverviewStore::Message{OverviewStore::Message::Style::success,
                                              L10n::Message(QStringLiteral("已打开"))});
    {
        // The language holds until the end of this block. The checks after the block then show
        // that the texts change back as well, without the view being made again.
        const InLanguage english(AppLanguage::english);
        EXPECT_EQ(console.tab(workspace)->text(), QStringLiteral("Scenes"));
        EXPECT_EQ(console.tab(finder)->text(), QStringLiteral("Finder"));
        EXPECT_EQ(console.content()->emptyState()->text(), QStringLiteral("No windows right now"));
        EXPECT_EQ(console.moreMenu()->actions().front()->text(), QStringLiteral("Settings"));
        // The expected text is looked up in English explicitly, so the check does not depend on
        // the wording of the translation.
        EXPECT_EQ(console.messageBanner()->texts(),
                  QStringList{L10n::localizedString(QStringLiteral("已打开"), {}, AppLanguage::english)});
    }
    EXPECT_EQ(console.tab(workspace)->text(), QStringLiteral("场景"));
    EXPECT_EQ(console.content()->emptyState()->text(), QStringLiteral("当前没有窗口"));
}

// The button needs no store, so it is tested on the plain view fixture.
class ToolbarButtonTest : public views::ViewTest {};

TEST_F(ToolbarButtonTest, TheWholeDiscTakesClicksAndNothingOutsideIt)
{
    ToolbarButton button(QStringLiteral("xmark"), 28, 10);
    show(button, views::Appearance::light);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    // The disc has its centre at (14, 14) and a radius of 14. The point (1, 1) is about 18.4 away,
    // inside the square widget but outside the disc, so it must not count.
    clickAt(button, QPoint(1, 1));
    EXPECT_EQ(clicks, 0);
    // This point is 13 from the centre and so just inside the edge, far from the icon: the area
    // for clicks is the disc, not the drawing in it. With the click at the centre that makes two.
    clickAt(button, QPoint(14, 1));
    clickAt(button, QPoint(14, 14));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button.size(), QSize(28, 28));
}

} // namespace
} // namespace sorvan::test
