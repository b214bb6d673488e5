/*
 * Checks which state the store reports for the raise, close and layout buttons of an application
 * card, and for the layout button of a Finder window. Each table row starts from a sample window
 * that has what the buttons need, lets a function spoil it or enter a running operation in the
 * store, and names the expected states. Both test bodies build the store first, then arrange, then
 * list the window, and ask for the states last. Rows that break two conditions at once fix which
 * reason wins.
 */
#include "OverviewSamples.h"
#include "WindowActionFixture.h"

#include "localisation/L10n.h"
#include "system/finder/WindowConsoleStore.h"

#include <functional>

namespace sorvan::test {
namespace {

// What a button should show: enabled, disabled for the reason of the key, or running with
// the label of the key.
struct Shown {
    enum class Kind { enabled, disabled, inProgress };
    Kind kind;
    // Stays null for enabled, which has no text. The pointer is kept as given, so it has to
    // outlive the table; string literals do.
    const char* key = nullptr;

    // The key is looked up here, when a test body compares states, and not while the table is
    // being built. A null key gives an empty text.
    OverviewCardActionState state() const
    {
        const QString text = key ? L10n::text(L10n::Message(QString::fromUtf8(key))) : QString();
        switch (kind) {
        case Kind::enabled:
            return OverviewCardActionState::enabled();
        case Kind::disabled:
            return OverviewCardActionState::disabled(text);
        case Kind::inProgress:
            return OverviewCardActionState::inProgress(text);
        }
        // Not reached for the three kinds above; it gives the function a return value on the path
        // after the switch.
        return OverviewCardActionState::enabled();
    }
};

const Shown enabled{Shown::Kind::enabled};
Shown disabled(const char* key)
{
    return {Shown::Kind::disabled, key};
}
Shown running(const char* key)
{
    return {Shown::Kind::inProgress, key};
}

// Rows subtract one bit from this set, so a changed button state can be put down to that bit
// alone.
const LiveWindowCapabilities everything{LiveWindowCapabilities::raise, LiveWindowCapabilities::close,
                                        LiveWindowCapabilities::move, LiveWindowCapabilities::resize};

// The card must still have its identity: the optional is dereferenced unchecked, so this can't be
// combined with a row that resets it.
AccessibilityWindowIdentity identityOf(const OverviewApplicationCard& card)
{
    return *card.accessibilityIdentity;
}

struct ApplicationButtonsCase {
    const char* name;
    // Changes the card (listed as it is) and the store's operation tables.
    std::function<void(OverviewApplicationCard&, OverviewStore&)> arrange;
    // The two flags are fields and not part of arrange because they go into makeStore, and arrange
    // runs when the store already exists.
    bool withCloser;
    bool withLayoutController;
    Shown raise;
    Shown close;
    Shown layout;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages, where it would otherwise have no readable form for the struct with its std::function.
void PrintTo(const ApplicationButtonsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplicationButtons : public WindowActionFixture, public ::testing::WithParamInterface<ApplicationButtonsCase> {};

// Asks for the three buttons of one card in one arrangement, so a row also shows which buttons a
// condition leaves alone.
TEST_P(ApplicationButtons, ShowTheFirstReasonThatApplies)
{
    const ApplicationButtonsCase& c = GetParam();
    makeStore(c.withCloser, c.withLayoutController);
    OverviewApplicationCard card = applicationCard(1, processOf(QStringLiteral("com.example.mail"), 200), 80);
    // Sets the full set before arrange runs; afterwards it would undo the rows that take a bit
    // away.
    card.capabilities = everything;
    // Rows without a change pass nullptr, which makes an empty std::function, and calling that
    // would throw.
    if (c.arrange)
        c.arrange(card, *store);
    // Listed after arrange, so the store holds the card in the same state as the one passed to the
    // three queries below.
    store->allApplicationCards.set({card});

    EXPECT_EQ(store->raiseActionState(card), c.raise.state());
    EXPECT_EQ(store->closeActionState(card), c.close.state());
    EXPECT_EQ(store->layoutActionState(card), c.layout.state());
}

// The text given here is not what the rows expect on the buttons: they name the general reason
// that the window information has not been verified.
void stale(OverviewApplicationCard& card, OverviewStore&)
{
    card.readState = LiveWindowReadState::stale(QStringLiteral("上次读取"));
}
// Raise and close operations are kept in separate tables keyed by card id. The UUID merely fills
// the entry; no row expects anything of its value.
void raiseRunning(OverviewApplicationCard& card, OverviewStore& store)
{
    store.applicationOperations.modify([&](auto& operations) { operations[card.id] = uuidOf(1); });
}
void closeRunning(OverviewApplicationCard& card, OverviewStore& store)
{
    store.applicationCloseOperations.modify([&](auto& operations) { operations[card.id] = uuidOf(2); });
}
// Layouts are a set of targets, not a table by card id. The target is built from the card's
// accessibility identity, so the button finds it through that identity and the card must have one.
void layoutRunning(OverviewApplicationCard& card, OverviewStore& store)
{
    store.layoutOperations.modify(
        [&](auto& operations) { operations.insert(WindowLayoutTarget::application(identityOf(card))); });
}

// Read together, the rows give an order for each button. Raise: running layout, running raise,
// unverified card. Close: running layout, missing closer, unverified card. Layout: missing
// controller, running layout, running raise or close, unverified card. Moving a check in the store
// shows up in the rows that combine two of these. The last argument turns the row's name into the
// test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    States, ApplicationButtons,
    ::testing::Values(
        ApplicationButtonsCase{"AllAvailable", nullptr, true, true, enabled, enabled, enabled},
        ApplicationButtonsCase{"StaleCardWithEverythingElse", stale, true, true, disabled("窗口信息尚未完成核对"),
                               disabled("窗口信息尚未完成核对"), disabled("窗口信息尚未完成核对")},
        ApplicationButtonsCase{"UnreadCard",
                               [](OverviewApplicationCard& card, OverviewStore&) {
                                   // A card that was never read gets the same reason as a stale
                                   // one.
                                   card.readState = LiveWindowReadState::unavailable(QStringLiteral("未读"));
                               },
                               true, true, disabled("窗口信息尚未完成核对"), disabled("窗口信息尚未完成核对"),
                               disabled("窗口信息尚未完成核对")},
        ApplicationButtonsCase{"NoAccessibilityIdentity",
                               [](OverviewApplicationCard& card, OverviewStore&) { card.accessibilityIdentity.reset(); },
                               true, true, disabled("没有保留可核验的辅助功能窗口身份"),
                               disabled("没有保留可核验的辅助功能窗口身份"), disabled("没有保留可核验的辅助功能窗口身份")},
        ApplicationButtonsCase{"CloseBitOnly",
                               [](OverviewApplicationCard& card, OverviewStore&) {
                                   // Move and resize are still there, yet layout is disabled with
                                   // the reason of the raise button: laying out a window needs the
                                   // raise bit too.
                                   card.capabilities = everything - LiveWindowCapabilities::raise;
                               },
                               true, true, disabled("此窗口来源不支持安全置前"), enabled,
                               disabled("此窗口来源不支持安全置前")},
        ApplicationButtonsCase{"RaiseBitOnly",
                               [](OverviewApplicationCard& card, OverviewStore&) {
                                   // The counterpart of the row above: losing the close bit
                                   // touches neither raise nor layout.
                                   card.capabilities = everything - LiveWindowCapabilities::close;
                               },
                               true, true, enabled, disabled("此窗口没有可核验的系统关闭动作"), enabled},
        ApplicationButtonsCase{"NoResize",
                               [](OverviewApplicationCard& card, OverviewStore&) {
                                   // Resize and move are taken away in separate rows with the same
                                   // reason expected, which shows that layout needs both and not
                                   // just one of them.
                                   card.capabilities = everything - LiveWindowCapabilities::resize;
                               },
                               true, true, enabled, enabled,
                               disabled("此窗口当前不支持移动或调整大小；系统全屏窗口请先退出全屏")},
        ApplicationButtonsCase{"NoMove",
                               [](OverviewApplicationCard& card, OverviewStore&) {
                                   card.capabilities = everything - LiveWindowCapabilities::move;
                               },
                               true, true, enabled, enabled,
                               disabled("此窗口当前不支持移动或调整大小；系统全屏窗口请先退出全屏")},
        // A minimised window reads without move and resize; the reason given is that it is
        // minimised, and its card still raises (restores) it.
        ApplicationButtonsCase{"Minimised",
                               [](OverviewApplicationCard& card, OverviewStore&) {
                                   // The same bits missing without this flag would give the reason
                                   // of the two rows above, so the minimised check has to come
                                   // before the check of the bits.
                                   card.isMinimized = true;
                                   card.capabilities = everything - LiveWindowCapabilities::move
                                       - LiveWindowCapabilities::resize;
                               },
                               true, true, enabled, enabled,
                               disabled("窗口已最小化；请先点按卡片还原它，再调整布局")},
        ApplicationButtonsCase{"NoCloser", nullptr, false, true, enabled, disabled("安全关闭能力不可用"), enabled},
        ApplicationButtonsCase{"NoCloserComesBeforeAStaleCard", stale, false, true,
                               disabled("窗口信息尚未完成核对"), disabled("安全关闭能力不可用"),
                               disabled("窗口信息尚未完成核对")},
        ApplicationButtonsCase{"NoLayoutController", nullptr, true, false, enabled, enabled,
                               disabled("窗口布局能力不可用")},
        ApplicationButtonsCase{"RaiseRunning", raiseRunning, true, true, running("正在置前"), enabled,
                               disabled("窗口操作正在进行")},
        ApplicationButtonsCase{"CloseRunning", closeRunning, true, true, enabled, running("正在关闭"),
                               disabled("窗口操作正在进行")},
        ApplicationButtonsCase{"RunningOperationComesBeforeAStaleCard",
                               [](OverviewApplicationCard& card, OverviewStore& store) {
                                   // Raise shows its own progress, while close, which a running
                                   // raise does not block, falls through to the stale card. Layout
                                   // reports the running operation before it looks at the read
                                   // state.
                                   stale(card, store);
                                   raiseRunning(card, store);
                               },
                               true, true, running("正在置前"), disabled("窗口信息尚未完成核对"),
                               disabled("窗口操作正在进行")},
        ApplicationButtonsCase{"LayoutRunningTakesPrecedence",
                               [](OverviewApplicationCard& card, OverviewStore& store) {
                                   // With all three entered, the raise and close buttons show the
                                   // layout as a disabling reason and not their own progress.
                                   raiseRunning(card, store);
                                   closeRunning(card, store);
                                   layoutRunning(card, store);
                               },
                               true, true, disabled("正在调整布局"), disabled("正在调整布局"),
                               disabled("正在调整布局")},
        ApplicationButtonsCase{"LayoutRunningWithoutController", layoutRunning, false, false,
                               disabled("正在调整布局"), disabled("正在调整布局"), disabled("窗口布局能力不可用")},
        ApplicationButtonsCase{"LayoutOfAnotherWindow",
                               [](OverviewApplicationCard&, OverviewStore& store) {
                                   // The set is not empty, but its target is a Finder window and
                                   // not this card, so a layout blocks just the window it is for.
                                   store.layoutOperations.modify([](auto& operations) {
                                       operations.insert(WindowLayoutTarget::finder({1, 70, 90}));
                                   });
                               },
                               true, true, enabled, enabled, enabled}),
    [](const auto& info) { return std::string(info.param.name); });

struct FinderButtonCase {
    const char* name;
    // Changes the live window the catalog lists, the file-manager window and the stores.
    std::function<void(LiveWindowObservation&, FinderWindowSnapshot&, OverviewStore&, WindowConsoleStore&)> arrange;
    // The closer has no flag here, since the layout button is the one button asked about and the
    // store is made with a closer in each row.
    bool withLayoutController;
    Shown layout;
};

void PrintTo(const FinderButtonCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderLayoutButton : public WindowActionFixture, public ::testing::WithParamInterface<FinderButtonCase> {};

TEST_P(FinderLayoutButton, ShowsTheFirstReasonThatApplies)
{
    const FinderButtonCase& c = GetParam();
    makeStore(true, c.withLayoutController);
    // The live window and the Finder window below describe the same one: window 4, process 90,
    // window number 70. The button depends on that match, so the numbers must be changed together.
    LiveWindowObservation live = catalogWindow(LiveWindowKind::finder, processOf(QStringLiteral("com.apple.finder"), 90),
                                               4, 70, everything);
    FinderWindowSnapshot window = finderWindow(4, 90, 70);
    window.resizable = FinderMetadataState<bool>::available(true);
    // May replace the live window altogether, which is why it is listed after this step and not
    // before.
    if (c.arrange)
        c.arrange(live, window, *store, *services.finderStore);
    listLive(live);

    EXPECT_EQ(store->finderLayoutActionState(window), c.layout.state());
}

// A failed read of the resizable property of window 4, for the row where the value is unavailable
// and not just absent.
FinderEnumerationFailure resizableUnread()
{
    return FinderEnumerationFailure(FinderEnumerationStage::readWindowResizable, 4,
                                    FinderEnumerationFailureCause::invalidResponse(QStringLiteral("boolean"),
                                                                                   QStringLiteral("nil")));
}

// Needs a window that still has a preview identity, because the optional is dereferenced
// unchecked; a row that drops the mapping can't use it.
void finderLayoutRunning(LiveWindowObservation&, FinderWindowSnapshot& window, OverviewStore& store, WindowConsoleStore&)
{
    store.layoutOperations.modify(
        [&](auto& operations) { operations.insert(WindowLayoutTarget::finder(*window.previewIdentity())); });
}

void finderStale(LiveWindowObservation& live, FinderWindowSnapshot&, OverviewStore&, WindowConsoleStore&)
{
    live.window.readState = LiveWindowReadState::stale(QStringLiteral("上次读取"));
}

// The rows put a running layout before an unverified live window. An unmapped window, a stale live
// window and a missing one share a single reason.
INSTANTIATE_TEST_SUITE_P(
    States, FinderLayoutButton,
    ::testing::Values(
        FinderButtonCase{"Available", nullptr, true, enabled},
        FinderButtonCase{"NoLayoutController", nullptr, false, disabled("窗口布局能力不可用")},
        FinderButtonCase{"NotMapped",
                         [](auto&, FinderWindowSnapshot& window, auto&, auto&) {
                             // Without an evaluated mapping there is no verified link from the
                             // Finder window to a live one, even though a matching live window is
                             // listed.
                             window.cgWindowMapping = FinderCGWindowMappingState::NotEvaluated{};
                         },
                         true, disabled("窗口身份尚未完成核对")},
        FinderButtonCase{"LayoutRunning", finderLayoutRunning, true, disabled("正在调整布局")},
        FinderButtonCase{"LayoutRunningComesBeforeAStaleLiveWindow",
                         [](auto& live, auto& window, auto& store, auto& finderStore) {
                             finderStale(live, window, store, finderStore);
                             finderLayoutRunning(live, window, store, finderStore);
                         },
                         true, disabled("正在调整布局")},
        FinderButtonCase{"StaleLiveWindow", finderStale, true, disabled("窗口身份尚未完成核对")},
        FinderButtonCase{"NoLiveWindowOfThatNumber",
                         [](LiveWindowObservation& live, auto&, auto&, auto&) {
                             // Same process, but window 5 with number 71, so nothing listed
                             // matches window 4 with number 70.
                             live = catalogWindow(LiveWindowKind::finder, live.window.process, 5, 71, everything);
                         },
                         true, disabled("窗口身份尚未完成核对")},
        FinderButtonCase{"Opening",
                         [](auto&, auto&, auto&, WindowConsoleStore& finderStore) {
                             // These ids are the Finder window's own number, 4 here, not its
                             // window number 70.
                             finderStore.openingWindowIDs.set({4});
                         },
                         true, disabled("窗口操作正在进行")},
        FinderButtonCase{"Closing",
                         [](auto&, auto&, auto&, WindowConsoleStore& finderStore) {
                             finderStore.closingWindowIDs.set({4});
                         },
                         true, disabled("窗口操作正在进行")},
        FinderButtonCase{"OpeningAnotherWindow",
                         [](auto&, auto&, auto&, WindowConsoleStore& finderStore) {
                             // Shows that the check is for membership of this window's id and not
                             // for a set that holds anything.
                             finderStore.openingWindowIDs.set({5});
                         },
                         true, enabled},
        FinderButtonCase{"ResizableUnread",
                         [](auto&, FinderWindowSnapshot& window, auto&, auto&) {
                             // Unavailable, never read and false lead to the same reason; a value
                             // that was read and is true is what enables the button.
                             window.resizable = FinderMetadataState<bool>::unavailable(resizableUnread());
                         },
                         true, disabled("此 Finder 窗口当前不支持调整大小")},
        FinderButtonCase{"ResizableNeverRead",
                         [](auto&, FinderWindowSnapshot& window, auto&, auto&) { window.resizable.reset(); }, true,
                         disabled("此 Finder 窗口当前不支持调整大小")},
        FinderButtonCase{"NotResizable",
                         [](auto&, FinderWindowSnapshot& window, auto&, auto&) {
                             // The live window still has its resize bit here, so that bit does not
                             // stand in for what Finder says about its window.
                             window.resizable = FinderMetadataState<bool>::available(false);
                         },
                         true, disabled("此 Finder 窗口当前不支持调整大小")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
