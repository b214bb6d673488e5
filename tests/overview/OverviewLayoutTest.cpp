/*
 * Sends layout requests through the overview store to a scripted layout controller and checks what
 * the store publishes. A request puts its target in layoutOperations, waits for a running refresh,
 * calls the controller, then writes the frame reached or records a failure, and takes the target
 * out again. Application cards and Finder windows enter through different calls but share one
 * target type, which also keys the failures. The fixture lists both windows first, because a
 * request for an unlisted card is refused. Gates and unfinished refreshes hold a request midway so
 * that the state in between can be checked.
 */
#include "OverviewSamples.h"
#include "WindowActionFixture.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/finder/WindowConsoleStore.h"

namespace sorvan::test {
namespace {

using Style = OverviewStore::Message::Style;

// Given to both catalog entries and to the card, so that no request here is turned down for a
// missing capability.
const LiveWindowCapabilities everything{LiveWindowCapabilities::raise, LiveWindowCapabilities::close,
                                        LiveWindowCapabilities::move, LiveWindowCapabilities::resize};

// One application window (card 1, "Inbox", token 1, window 80) and one file-manager window
// (its window 4, window 70), each listed in the catalog and laid out by the scripted
// controller, which reaches {10, 20, 640, 480}.
class Layouts : public WindowActionFixture {
protected:
    void SetUp() override
    {
        // Keeps the order of the changes: {true, false} is one finished run, a lone true is a run
        // still open, and an empty vector means that nothing started.
        store->setOnWindowLayoutActivityChange([this](bool running) { activity.push_back(running); });
        // Replaces the initial value of appWindow with the window as listed; its id is the key
        // used later in locationWindows and the catalog.
        appWindow = listLive(catalogWindow(LiveWindowKind::application, mail, 1, 80, everything));
        listLive(catalogWindow(LiveWindowKind::finder, finder, 4, 70, everything));
        // The capabilities have to be set before the card goes into the store, because the braced
        // list holds a copy of the card.
        card.capabilities = everything;
        store->allApplicationCards.set({card});
        window.resizable = FinderMetadataState<bool>::available(true);
        store->allFinderWindows.set({window});
        // The Finder window is put in both stores, so a test that changes it has to set it in both
        // again.
        finderStore->windows.set({window});
    }

    // Dereferences an optional, so the card must carry an accessibility identity; the same holds
    // for the preview identity in finderTarget().
    WindowLayoutTarget appTarget() const { return WindowLayoutTarget::application(*card.accessibilityIdentity); }
    WindowLayoutTarget finderTarget() const { return WindowLayoutTarget::finder(*window.previewIdentity()); }
    // True from the moment a request is accepted, so also while it still waits for a refresh and
    // the controller has not been called.
    bool laysOut(const WindowLayoutTarget& target) const { return store->layoutOperations.value().contains(target); }

    // Builds the expected message from the window title and the shared selection, so a test that
    // uses another selection can't use it.
    static L10n::Message success(const QString& title)
    {
        return L10n::message("已调整「", title, "」：", selection.layoutTemplate.title(), " · ", selection.title());
    }

    // Declared before card and appWindow because their initialisers read it, and members are
    // initialised in declaration order.
    LiveProcessIdentity mail = processOf(QStringLiteral("com.example.mail"), 200);
    // Process 90 is also the owner given to the Finder window below; the two have to agree for the
    // window and its catalog entry to match.
    LiveProcessIdentity finder = processOf(QStringLiteral("com.apple.finder"), 90);
    OverviewApplicationCard card = applicationCard(1, mail, 80);
    FinderWindowSnapshot window = finderWindow(4, 90, 70);
    LiveWindow appWindow = catalogWindow(LiveWindowKind::application, mail, 1, 80, everything).window;
    // Static because the static success() reads it.
    static inline const WindowLayoutSelection selection{WindowLayoutTemplate::twoColumns, 1};
    std::vector<bool> activity;
};

// With no gate and no refresh the request runs to its end inside start(). The frame the controller
// reached is then found in the card, the location data and the catalog, although no refresh was
// asked for.
TEST_F(Layouts, AnApplicationWindowIsPlacedAndItsFrameWrittenInPlaceWithoutARefresh)
{
    start(store->layoutApplicationWindow(card, selection));

    EXPECT_EQ(layoutController->targets, std::vector{appTarget()});
    EXPECT_EQ(store->message.value(), (OverviewStore::Message{Style::success, success(QStringLiteral("Inbox"))}));
    const WorkspaceRect reached = layoutController->reached;
    EXPECT_EQ(store->allApplicationCards.value().at(0).bounds, reached);
    EXPECT_EQ(store->locationWindows.value().at(appWindow.id).bounds, reached);
    // Read last: reading the catalog runs the loop until idle, past the message's dismissal.
    EXPECT_EQ(catalogued(appWindow.id)->bounds, reached);
    EXPECT_TRUE(refresher->calls.empty());
    EXPECT_FALSE(laysOut(appTarget()));
    EXPECT_EQ(activity, (std::vector{true, false}));
}

// The target counts as being laid out while it waits, which disables the card's layout action
// before the controller has done anything.
TEST_F(Layouts, ALayoutRequestedDuringARefreshWaitsForItsEnd)
{
    startRefresh();
    start(store->layoutApplicationWindow(card, selection));
    EXPECT_TRUE(laysOut(appTarget()));
    EXPECT_EQ(store->layoutActionState(card),
              OverviewCardActionState::disabled(L10n::text(L10n::Message(QStringLiteral("正在调整布局")))));
    EXPECT_EQ(layoutController->calls, 0);

    // Ends the refresh that startRefresh() began; the waiting request then goes on without being
    // sent again.
    finish(0);
    EXPECT_EQ(layoutController->calls, 1);
    EXPECT_FALSE(laysOut(appTarget()));
}

// Cancelling does not cut the wait short. The target stays in layoutOperations until the refresh
// ends, and only then is the cancellation recorded as a failure, without a call to the controller.
TEST_F(Layouts, ALayoutCancelledWhileWaitingStillWaitsThenRecordsTheCancellation)
{
    startRefresh();
    const TaskHandle<void> layout = start(store->layoutApplicationWindow(card, selection));
    layout.cancel();
    settle();
    EXPECT_TRUE(laysOut(appTarget())) << "no refresh may start while the layout is counted as running";

    finish(0);
    EXPECT_EQ(layoutController->calls, 0);
    EXPECT_FALSE(laysOut(appTarget()));
    // An assertion that stops the test, because at() below throws when the target has no failure.
    ASSERT_TRUE(store->layoutFailures.value().contains(appTarget()));
    const WindowLayoutFailure failure = store->layoutFailures.value().at(appTarget());
    EXPECT_EQ(store->message.value(),
              (OverviewStore::Message{Style::error,
                                      L10n::message("无法完成「", QStringLiteral("Inbox"), "」的布局：", failure.message())}));
    // The cancelled request still reports one start and one end, so a listener is not left with
    // layout shown as running.
    EXPECT_EQ(activity, (std::vector{true, false}));
}

TEST_F(Layouts, ASecondRequestWhileOneRunsDoesNothing)
{
    // Holds the first request inside the controller. The gate stays closed, so that request is
    // still open when the checks run.
    layoutController->gate = std::make_shared<Gate>();
    start(store->layoutApplicationWindow(card, selection));
    // The card's layout action is disabled while its target is laid out, so this request goes
    // straight to performLayout, which has to turn down the repeated target by itself.
    const TaskHandle<void> second = start(store->performLayout(selection, appTarget(), QStringLiteral("Inbox")));

    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(layoutController->calls, 1);
    EXPECT_FALSE(store->message.value());
    // One start and no end: the second request neither reported a start of its own nor ended the
    // activity of the first.
    EXPECT_EQ(activity, std::vector{true});
}

TEST_F(Layouts, AFailureIsRecordedAndASuccessClearsIt)
{
    const WorkspaceControlError refused(QStringLiteral("设置窗口尺寸"), {QStringLiteral("com.example.mail"), QStringLiteral("Mail")},
                                        1, QStringLiteral("全屏"), -25200);
    layoutController->failure = std::make_exception_ptr(refused);
    start(store->layoutApplicationWindow(card, selection));
    // The store wraps the controller's error in a layout failure; the same wrapped value supplies
    // the reason in the message.
    const WindowLayoutFailure failure = WindowLayoutFailure::Control{refused};
    EXPECT_EQ(store->layoutFailures.value().at(appTarget()), failure);
    EXPECT_EQ(store->message.value(),
              (OverviewStore::Message{Style::error,
                                      L10n::message("无法完成「", QStringLiteral("Inbox"), "」的布局：", failure.message())}));

    // Without a scripted failure the next call succeeds, and that success removes the entry kept
    // under the same target.
    layoutController->failure = nullptr;
    start(store->layoutApplicationWindow(card, selection));
    EXPECT_TRUE(store->layoutFailures.value().empty());
}

TEST_F(Layouts, AFileManagerWindowWaitsForTheFileManagerStoresRead)
{
    // Makes the enumerator stop at a gate, so the Finder store's refresh stays open until the test
    // opens reads[0].
    finderEnumerator->holds = true;
    start(finderStore->refresh());
    ASSERT_EQ(finderEnumerator->reads.size(), 1u);

    // The overview store itself has no refresh running here; the wait is for the read of the
    // Finder store.
    start(store->layoutFinderWindow(window, selection));
    EXPECT_TRUE(laysOut(finderTarget()));
    EXPECT_EQ(layoutController->calls, 0);

    finderEnumerator->reads[0]->open();
    settle();
    EXPECT_EQ(layoutController->targets, std::vector{finderTarget()});
    EXPECT_EQ(store->message.value(), (OverviewStore::Message{Style::success, success(QStringLiteral("窗口 4"))}));
}

// A name that was read is expected unchanged in the message; one that was not read gives way to
// the generic Finder title.
struct FinderTitleCase {
    const char* name;
    std::optional<QString> readName; // none: the name was not read
    // Not used when readName is none: the test then looks the generic title up in the
    // localisation.
    QString expectedTitle;
};

// GoogleTest finds this overload through the namespace of the argument and prints the case name
// instead of raw bytes.
void PrintTo(const FinderTitleCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderTitles : public Layouts, public ::testing::WithParamInterface<FinderTitleCase> {};

TEST_P(FinderTitles, NameTheWindowInTheMessage)
{
    const FinderTitleCase& c = GetParam();
    // An unread name is modelled as a failed read of window 4 that wanted text and got nil, not as
    // an absent field.
    window.name = c.readName ? FinderMetadataState<QString>::available(*c.readName)
                             : FinderMetadataState<QString>::unavailable(FinderEnumerationFailure(
                                   FinderEnumerationStage::readWindowName, 4,
                                   FinderEnumerationFailureCause::invalidResponse(QStringLiteral("text"),
                                                                                  QStringLiteral("nil"))));
    store->allFinderWindows.set({window});
    finderStore->windows.set({window});

    start(store->layoutFinderWindow(window, selection));

    const QString title = c.readName ? c.expectedTitle : L10n::text(L10n::Message(QStringLiteral("Finder 窗口")));
    EXPECT_EQ(store->message.value(), (OverviewStore::Message{Style::success, success(title)}));
}

INSTANTIATE_TEST_SUITE_P(Names, FinderTitles,
                         ::testing::Values(FinderTitleCase{"Read", QStringLiteral("下载"), QStringLiteral("下载")},
                                           FinderTitleCase{"ReadEmpty", QString(), QString()},
                                           FinderTitleCase{"NotRead", std::nullopt, QString()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each start is refused before its target is counted, so there is no operation, no message and no
// activity change, and the caller gets no error text.
TEST_F(Layouts, RefusedStartsCallNothing)
{
    // Outdated views: a card no longer listed, a window no longer mapped.
    OverviewApplicationCard unlisted = card;
    // Apart from the id this is a valid card with the same identity, so the refusal rests on the
    // id missing from the listed cards.
    unlisted.id = windowIDOf(2);
    start(store->layoutApplicationWindow(unlisted, selection));
    FinderWindowSnapshot unmapped = window;
    // Without a mapping to a window number the Finder window can't be laid out, even though the
    // store still lists it.
    unmapped.cgWindowMapping = FinderCGWindowMappingState::NotEvaluated{};
    start(store->layoutFinderWindow(unmapped, selection));
    // A button that is not enabled.
    store->applicationOperations.set({{card.id, uuidOf(3)}});
    // The card is listed and capable, but the operation entered above for its id keeps the layout
    // action disabled.
    start(store->layoutApplicationWindow(card, selection));

    EXPECT_EQ(layoutController->calls, 0);
    EXPECT_TRUE(store->layoutOperations.value().empty());
    EXPECT_FALSE(store->message.value());
    EXPECT_TRUE(activity.empty());
}

} // namespace
} // namespace sorvan::test
