/*
 * Checks what the overview store does when a person raises or closes an application window from
 * its card. A test lists a card, starts store->raise or store->close, and lets the scripted
 * activator or closer succeed, fail or wait at a gate; then it reads the store's message, running
 * marks and recorded failures. An action that was carried out or failed is followed by a refresh,
 * and its running mark stays until completeCatalog or finish ends that refresh. Two parameter
 * tables cover the starts the store refuses and the errors a capability throws.
 */
#include "OverviewSamples.h"
#include "WindowActionFixture.h"

#include "foundation/CancellationError.h"
#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "overview/OverviewApplicationActivationError.h"
#include "system/finder/CaughtErrorSnapshot.h"

namespace sorvan::test {
namespace {

using Style = OverviewStore::Message::Style;

// One listed application card (id 1, "Inbox" of Mail) whose raise and close the scripted
// capabilities carry out.
class WindowActions : public WindowActionFixture {
protected:
    // Lists the card as it stands now. A test that edits the card afterwards has to list it again,
    // because the store acts on the listed card.
    void SetUp() override
    {
        store->allApplicationCards.set({card});
    }

    // Returns an optional so that it compares directly with message.value(): a missing message
    // then fails the expectation instead of being dereferenced.
    std::optional<OverviewStore::Message> shown(L10n::Message content, Style style) const
    {
        return OverviewStore::Message{style, std::move(content)};
    }

    // Raises and closes keep their marks in separate maps, both keyed by the card's identifier.
    bool raiseRunning() const { return store->applicationOperations.value().contains(card.id); }
    bool closeRunning() const { return store->applicationCloseOperations.value().contains(card.id); }

    OverviewApplicationCard card = applicationCard(1, processOf(QStringLiteral("com.example.mail"), 200), 80);
    // Its operation text, the first field, differs from the words for raise, restore and close, so
    // ActionFailures can check that the banner leaves it out and shows the detail alone.
    const WorkspaceControlError notRetained{QStringLiteral("定位窗口"),
                                            {QStringLiteral("com.example.mail"), QStringLiteral("Mail")},
                                            std::nullopt,
                                            QStringLiteral("这个窗口已不在当前窗口列表中；请刷新窗口后重试")};
};

TEST_F(WindowActions, ARaiseActsOnTheListedCardAndStaysRunningUntilItsRefreshEnds)
{
    // The failure recorded beforehand belongs to a close, so the later check for an empty map
    // shows that a successful raise clears the failure of another action too.
    store->lastActionFailures.set({{card.id, OverviewWindowActionFailure::control(OverviewWindowActionFailure::Action::close, notRetained)}});
    // The click carries an old copy of the card. A listed card in the stale state would be
    // refused, and the message below names "Inbox" rather than "Old title": the identifier is what
    // counts, the rest comes from the list.
    OverviewApplicationCard outdated = card;
    outdated.windowTitle = QStringLiteral("Old title");
    outdated.readState = LiveWindowReadState::stale(QStringLiteral("旧"));

    const TaskHandle<void> raise = start(store->raise(outdated));

    EXPECT_EQ(activator->windows, std::vector{card.id});
    EXPECT_EQ(store->message.value(), shown(L10n::message("已置前「", QStringLiteral("Inbox"), "」"), Style::success));
    EXPECT_TRUE(store->lastActionFailures.value().empty());
    // An assertion, since the next line indexes the first call.
    ASSERT_EQ(refresher->calls.size(), 1u);
    EXPECT_EQ(refresher->calls[0]->processes, std::nullopt);
    EXPECT_TRUE(store->isRefreshing.value());
    // The window is in front and the message is out, but the refresh is still pending, so the card
    // still reads as in progress.
    EXPECT_EQ(store->raiseActionState(card),
              OverviewCardActionState::inProgress(L10n::text(L10n::Message(QStringLiteral("正在置前")))));

    completeCatalog(0);
    EXPECT_TRUE(raise.isFinished());
    EXPECT_FALSE(raiseRunning());
}

TEST_F(WindowActions, ASecondClickWhileARaiseRunsDoesNothing)
{
    // The closed gate holds the first raise inside the activator, so the second click meets its
    // running mark.
    activator->gate = std::make_shared<Gate>();
    start(store->raise(card));
    const TaskHandle<void> second = start(store->raise(card));

    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(activator->calls, 1);
    EXPECT_TRUE(raiseRunning());
    // The first raise has not got past the gate, so there is no success to report yet.
    EXPECT_FALSE(store->message.value());
}

TEST_F(WindowActions, ARaiseThatSucceedsAfterItsCardVanishedEndsSilently)
{
    // The card has to vanish between the call of the activator and its return, so the gate is
    // opened after the list is emptied. The raise then drops its mark but shows no message and
    // asks for no refresh.
    activator->gate = std::make_shared<Gate>();
    const TaskHandle<void> raise = start(store->raise(card));
    store->allApplicationCards.set({});

    activator->gate->open();
    settle();

    EXPECT_TRUE(raise.isFinished());
    EXPECT_FALSE(raiseRunning());
    EXPECT_FALSE(store->message.value());
    EXPECT_TRUE(refresher->calls.empty());
}

TEST_F(WindowActions, AFinishingRaiseLeavesTheMarkOfALaterOne)
{
    activator->gate = std::make_shared<Gate>();
    const TaskHandle<void> raise = start(store->raise(card));
    // Replaces the mark of the waiting raise with another identifier, as if a later raise of the
    // same card had taken over. When the first one resumes it must compare marks before it removes
    // one; removing by card alone would end the later raise's progress display.
    store->applicationOperations.set({{card.id, uuidOf(9)}});

    activator->gate->open();
    settle();

    EXPECT_TRUE(raise.isFinished());
    EXPECT_EQ(store->applicationOperations.value().at(card.id), uuidOf(9));
    EXPECT_FALSE(store->message.value());
    EXPECT_TRUE(refresher->calls.empty());
}

// Unlike a raise, a close is expected to make its card disappear, so the missing card must not
// silence the report. The message still names "Inbox" after the list has been emptied.
TEST_F(WindowActions, ACloseIsReportedThoughItsCardVanishes)
{
    closer->gate = std::make_shared<Gate>();
    const TaskHandle<void> close = start(store->close(card));
    EXPECT_EQ(store->closeActionState(card),
              OverviewCardActionState::inProgress(L10n::text(L10n::Message(QStringLiteral("正在关闭")))));
    store->allApplicationCards.set({});

    closer->gate->open();
    settle();

    EXPECT_EQ(closer->windows, std::vector{card.id});
    EXPECT_EQ(store->message.value(), shown(L10n::message("已关闭「", QStringLiteral("Inbox"), "」"), Style::success));
    ASSERT_EQ(refresher->calls.size(), 1u);
    // The mark outlives the card: it is keyed by identifier and goes when the refresh ends.
    EXPECT_TRUE(closeRunning());
    completeCatalog(0);
    EXPECT_TRUE(close.isFinished());
    EXPECT_FALSE(closeRunning());
}

// With an empty window title the message falls back to the application's name, here "Mail".
TEST_F(WindowActions, ACardWithoutTitleIsNamedByItsApplication)
{
    card.windowTitle.clear();
    store->allApplicationCards.set({card});
    start(store->raise(card));
    EXPECT_EQ(store->message.value(), shown(L10n::message("已置前「", QStringLiteral("Mail"), "」"), Style::success));
}

// A click on a minimised window's card restores it: the message says so.
TEST_F(WindowActions, AMinimisedWindowsCardSaysItWasRestored)
{
    card.isMinimized = true;
    store->allApplicationCards.set({card});
    start(store->raise(card));
    EXPECT_EQ(activator->windows, std::vector{card.id});
    EXPECT_EQ(store->message.value(), shown(L10n::message("已还原「", QStringLiteral("Inbox"), "」"), Style::success));
}

TEST_F(WindowActions, ACancelledCallerLeavesNoRunningMark)
{
    // Without a gate the activator returns at once and the raise waits for its refresh. Cancelling
    // it there must still remove the mark, or the card would stay in progress and refuse later
    // clicks.
    const TaskHandle<void> raise = start(store->raise(card));
    ASSERT_TRUE(raiseRunning());
    raise.cancel();
    settle();
    EXPECT_TRUE(raise.isFinished());
    EXPECT_FALSE(raiseRunning());
}

// A start the store refuses: nothing is called, marked or shown.
struct RefusedCase {
    // Becomes the last part of the test's name, so it has to be unique in its table and made of
    // letters, digits and underscores.
    const char* name;
    bool close;
    // False builds the store without a closer.
    bool withCloser;
    // Edits the copy that will be listed, the store's own state, or both. The card the click
    // passes stays as it was.
    std::function<void(OverviewApplicationCard&, OverviewStore&)> arrange;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes instead of by its name.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedStarts : public WindowActions, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStarts, ChangeAndShowNothing)
{
    const RefusedCase& c = GetParam();
    // A new store comes first because arrange works on it, and the card is listed after arrange
    // has changed it.
    makeStore(c.withCloser);
    OverviewApplicationCard listed = card;
    c.arrange(listed, *store);
    store->allApplicationCards.set({listed});
    // Taken after arrange, since CloseWhileOneRuns plants a mark of its own that the refused close
    // must leave alone.
    const auto operations = store->applicationOperations.value();
    const auto closeOperations = store->applicationCloseOperations.value();

    start(c.close ? store->close(card) : store->raise(card));

    EXPECT_EQ(activator->calls + closer->calls, 0);
    EXPECT_EQ(store->applicationOperations.value(), operations);
    EXPECT_EQ(store->applicationCloseOperations.value(), closeOperations);
    EXPECT_FALSE(store->message.value());
    EXPECT_TRUE(refresher->calls.empty());
}

// Marks a layout as running for the listed card's window. The card must have an accessibility
// identity, which is dereferenced here.
void layoutRuns(OverviewApplicationCard& listed, OverviewStore& store)
{
    store.layoutOperations.set({WindowLayoutTarget::application(*listed.accessibilityIdentity)});
}

// Each entry spoils one condition. For an unlisted card the list holds identifier 2 while the
// click passes 1; in the last entry a mark for the same card is already set.
INSTANTIATE_TEST_SUITE_P(
    Starts, RefusedStarts,
    ::testing::Values(
        RefusedCase{"RaiseOfAnUnlistedCard", false, true,
                    [](OverviewApplicationCard& listed, OverviewStore&) { listed.id = windowIDOf(2); }},
        RefusedCase{"CloseOfAnUnlistedCard", true, true,
                    [](OverviewApplicationCard& listed, OverviewStore&) { listed.id = windowIDOf(2); }},
        RefusedCase{"RaiseWhileALayoutRuns", false, true, layoutRuns},
        RefusedCase{"CloseWhileALayoutRuns", true, true, layoutRuns},
        RefusedCase{"RaiseOfAStaleCard", false, true,
                    [](OverviewApplicationCard& listed, OverviewStore&) {
                        listed.readState = LiveWindowReadState::stale(QStringLiteral("旧"));
                    }},
        RefusedCase{"CloseWithoutTheCloseBit", true, true,
                    [](OverviewApplicationCard& listed, OverviewStore&) {
                        // Raise is left as the sole capability, so the refusal comes from the
                        // missing close bit.
                        listed.capabilities = LiveWindowCapabilities::raise;
                    }},
        RefusedCase{"CloseWithoutCloser", true, false, [](OverviewApplicationCard&, OverviewStore&) {}},
        RefusedCase{"CloseWhileOneRuns", true, true,
                    [](OverviewApplicationCard& listed, OverviewStore& store) {
                        store.applicationCloseOperations.set({{listed.id, uuidOf(5)}});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

using Action = OverviewWindowActionFailure::Action;

// Each failure keeps the action the person asked for, which the banner and the card name.
struct FailureCase {
    const char* name;
    bool close;
    // The error the capability throws.
    std::function<std::exception_ptr(const WorkspaceControlError&, const LiveWindowID&)> error;
    // True expects the failure to be recorded as a window control error, false as an unexpected
    // error with a snapshot of what was caught.
    bool expectControl;
    Action action;
    // The listed window is minimised: a click on its card restores it.
    bool minimised = false;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActionFailures : public WindowActions, public ::testing::WithParamInterface<FailureCase> {};

// Follows one thrown error to the places it must reach: the failure recorded for the card, the
// banner, the log and the refresh.
TEST_P(ActionFailures, AreRecordedAndShownWithTheirDetail)
{
    const FailureCase& c = GetParam();
    card.isMinimized = c.minimised;
    store->allApplicationCards.set({card});
    // One exception serves both capabilities, and the expected failure below is built from the
    // same pointer.
    const std::exception_ptr error = c.error(notRetained, card.id);
    activator->failure = error;
    closer->failure = error;
    // Has to exist before the action starts, so that the line logged during the action is
    // captured.
    const LogCapture log;

    start(c.close ? store->close(card) : store->raise(card));

    const OverviewWindowActionFailure expected = c.expectControl
        ? OverviewWindowActionFailure::control(c.action, notRetained)
        : OverviewWindowActionFailure::unexpected(c.action, caughtErrorSnapshot(error));
    EXPECT_EQ(store->lastActionFailures.value().at(card.id), expected);
    // Why, without window control's step: the banner names the action the person asked for,
    // and only that one.
    const QString detail = c.expectControl ? notRetained.detail : caughtErrorSnapshot(error).words();
    // Restore applies to a raise of a minimised window. Closing a minimised window keeps the word
    // for close, as the last entry of the table shows.
    const L10n::Message content = c.action == Action::close ? L10n::message("无法关闭「", QStringLiteral("Inbox"), "」：", detail)
        : c.action == Action::restore                       ? L10n::message("无法还原「", QStringLiteral("Inbox"), "」：", detail)
                                                            : L10n::message("无法置前「", QStringLiteral("Inbox"), "」：", detail);
    EXPECT_EQ(store->message.value(), shown(content, Style::error));
    if (store->message.value()) {
        const QString banner = L10n::text(store->message.value()->content);
        EXPECT_FALSE(banner.contains(notRetained.operation)) << banner.toStdString();
    }
    // The banner has words; the log has the window's identifier and the error with its
    // domain and code.
    const QString window = card.id.rawValue.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_FALSE(L10n::text(content).contains(window, Qt::CaseInsensitive)) << L10n::text(content).toStdString();
    // The log has just two words for the action: RestoreRefusedByWindowControl logs "overview
    // raise failed" although its banner speaks of restoring.
    EXPECT_TRUE(log.texts(lcWorkspaceControl())
                    .contains(QStringLiteral("overview %1 failed window=%2 detail=%3")
                                  .arg(c.close ? QStringLiteral("close") : QStringLiteral("raise"), window, expected.logText())))
        << log.texts(lcWorkspaceControl()).join(u'\n').toStdString();
    EXPECT_EQ(refresher->calls.size(), 1u) << "a failure is followed by the refresh too";
    completeCatalog(0);
    EXPECT_FALSE(raiseRunning() || closeRunning());
}

// The type thrown decides the kind of record: WorkspaceControlError gives a control failure, while
// the activation error and std::runtime_error give an unexpected one.
INSTANTIATE_TEST_SUITE_P(
    Errors, ActionFailures,
    ::testing::Values(
        FailureCase{"RaiseRefusedByWindowControl", false,
                    [](const WorkspaceControlError& control, const LiveWindowID&) {
                        return std::make_exception_ptr(control);
                    },
                    true, Action::bringToFront},
        FailureCase{"RaiseRefusedByTheActivator", false,
                    [](const WorkspaceControlError&, const LiveWindowID& id) {
                        return std::make_exception_ptr(OverviewApplicationActivationError::capabilityUnavailable(id));
                    },
                    false, Action::bringToFront},
        FailureCase{"RestoreRefusedByWindowControl", false,
                    [](const WorkspaceControlError& control, const LiveWindowID&) {
                        return std::make_exception_ptr(control);
                    },
                    true, Action::restore, true},
        FailureCase{"CloseRefusedByWindowControl", true,
                    [](const WorkspaceControlError& control, const LiveWindowID&) {
                        return std::make_exception_ptr(control);
                    },
                    true, Action::close},
        FailureCase{"CloseOfAMinimisedWindowFailingWithAForeignError", true,
                    [](const WorkspaceControlError&, const LiveWindowID&) {
                        return std::make_exception_ptr(std::runtime_error("gone"));
                    },
                    false, Action::close, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowActions, ASuccessfulRaiseClearsTheFailureOfAnEarlierClose)
{
    closer->failure = std::make_exception_ptr(notRetained);
    // The refreshes end without reports: a card build from the empty catalog would drop the
    // card and its failure with it.
    start(store->close(card));
    // The number is the index of the refresh: 0 follows the failed close, 1 the raise.
    finish(0);
    ASSERT_TRUE(store->lastActionFailures.value().contains(card.id));

    start(store->raise(card));
    finish(1);
    EXPECT_FALSE(store->lastActionFailures.value().contains(card.id));
}

} // namespace
} // namespace sorvan::test
