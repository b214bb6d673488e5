/*
 * Checks what a window-catalog snapshot leaves in the overview store: cards, file-manager windows,
 * location data, source issues and preview targets. The tests open simulated windows, turn them
 * into catalog entries with entryOf, pass those to apply for one category or to applyApplication
 * for one process, and then read the store's observable values. Many apply more than once, because
 * what an update keeps, replaces or drops depends on what the previous one left. Tests that expect
 * listed file-manager windows fill the finder store first, since an entry is listed only when a
 * window there can be joined to it.
 */
#include "OverviewSamples.h"
#include "SnapshotApplyFixture.h"

#include "localisation/L10n.h"
#include "system/finder/WindowConsoleStore.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace sorvan::test {
namespace {

using SnapshotApply = SnapshotApplyFixture;

// Returns equal content on each call, so a test can record the failure with one call and compare
// or repeat it with another.
NSErrorSnapshot catalogError()
{
    NSErrorSnapshot error;
    error.domain = QStringLiteral("SorvanCatalog");
    error.code = 3;
    error.description = QStringLiteral("refused");
    return error;
}

// The title "Mail" is fixed whatever process is passed. A card called "Mail" for a process with
// another bundle identifier has therefore taken its name from the error, which the test of
// unavailable cards relies on.
LiveWindowSourceFailure enumerationFailure(const LiveProcessIdentity& process, bool requiresPermission)
{
    return LiveWindowSourceFailure::ApplicationEnumeration{
        process, WorkspaceControlError(QStringLiteral("读取窗口"), WorkspaceApplication{process.applicationBundleIdentifier,
                                                                                     QStringLiteral("Mail")},
                                       std::nullopt, QStringLiteral("denied"), std::nullopt, requiresPermission)};
}

// Keeps the store's order, so comparing the result with a vector checks the order of the cards as
// well as their identity.
std::vector<LiveWindowID> cardIDs(const OverviewStore& store)
{
    std::vector<LiveWindowID> ids;
    for (const OverviewApplicationCard& card : store.allApplicationCards.value())
        ids.push_back(card.id);
    return ids;
}

TEST_F(SnapshotApply, FinderAndApplicationUpdatesLeaveEachOthersStateAlone)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    const sim::SimWindow folder = sim().openWindow(finder, {200, 200, 400, 300});
    const auto mailEntry = entryOf(inbox, 1);
    const auto finderEntry = entryOf(folder, 2, LiveWindowKind::finder);
    // Joins source window 70 to the folder's entry by owner process and window number. Without
    // this record the finder update below would list no window and report a join issue instead.
    store->finderStore()->windows.set({finderWindow(70, folder.ownerPID, folder.number)});

    // The finder entry is part of this update too, so the empty finder lists below show that the
    // category of the update decides which list is rebuilt, not the kinds of window it carries.
    apply(OverviewCategory::application, {mailEntry, finderEntry});
    EXPECT_EQ(cardIDs(*store), std::vector{mailEntry.window.id});
    EXPECT_TRUE(store->allFinderWindows.value().empty());
    EXPECT_TRUE(store->currentFinderIdentities.value().empty());

    // The failure is stored under the card's window ID, which ties its lifetime to that card: it
    // survives the finder update and goes when an application update removes the card.
    store->lastActionFailures.modify([&](auto& failures) {
        failures.emplace(mailEntry.window.id, OverviewWindowActionFailure::unexpected(
                                                     OverviewWindowActionFailure::Action::bringToFront, catalogError()));
    });
    // Mail's entry is absent here, yet its card must stay: a finder update may not take a missing
    // application window for a closed one.
    apply(OverviewCategory::finder, {finderEntry});
    EXPECT_EQ(cardIDs(*store), std::vector{mailEntry.window.id}) << "a file-manager update keeps the cards";
    EXPECT_EQ(store->lastActionFailures.value().size(), 1u);
    ASSERT_EQ(store->allFinderWindows.value().size(), 1u);
    EXPECT_EQ(store->allFinderWindows.value().front().sourceWindowID, 70);
    EXPECT_EQ(store->currentFinderIdentities.value(),
              (OverviewWindowDisplayKeySet{{folder.ownerPID, folder.number}}));

    // The same absence in an application update does remove the card, and the finder entry gets
    // none in its place because its kind is not application.
    apply(OverviewCategory::application, {finderEntry});
    EXPECT_TRUE(store->allApplicationCards.value().empty());
    EXPECT_TRUE(store->lastActionFailures.value().empty()) << "the failure left with its card";
    EXPECT_EQ(store->allFinderWindows.value().size(), 1u) << "an application update keeps the file-manager windows";
}

// Each of these windows keeps its location data but gets no card.
struct IneligibleCase {
    const char* name;
    // Changes the entry in place, and runs once on an application entry and once on a finder
    // entry, so it may use only what both have. As a plain function pointer it accepts only
    // lambdas without captures.
    void (*spoil)(WindowCatalogDisplayEntry&);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const IneligibleCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class NoCardFor : public SnapshotApplyFixture, public ::testing::WithParamInterface<IneligibleCase> {};

TEST_P(NoCardFor, WindowThatIsNotEligible)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    const sim::SimWindow folder = sim().openWindow(finder, {200, 200, 400, 300});
    auto mailEntry = entryOf(inbox, 1);
    auto finderEntry = entryOf(folder, 2, LiveWindowKind::finder);
    GetParam().spoil(mailEntry);
    GetParam().spoil(finderEntry);
    // The join for the folder is available, so an empty finder list can only come from the spoilt
    // entry. It also gives the check for no source issues its meaning.
    store->finderStore()->windows.set({finderWindow(70, folder.ownerPID, folder.number)});

    // Both updates get both entries, so neither path may list a window that the other one turned
    // down.
    apply(OverviewCategory::application, {mailEntry, finderEntry});
    apply(OverviewCategory::finder, {mailEntry, finderEntry});

    EXPECT_TRUE(store->allApplicationCards.value().empty());
    EXPECT_TRUE(store->allFinderWindows.value().empty());
    EXPECT_TRUE(store->currentFinderIdentities.value().empty());
    EXPECT_TRUE(store->sourceIssues.value().empty()) << "an ineligible window is no join failure";
    // Location data is kept for ineligible windows as well, so eligibility must be tested when
    // cards are made and not by filtering the entries beforehand.
    EXPECT_TRUE(store->locationWindows.value().contains(mailEntry.window.id));
    EXPECT_TRUE(store->locationWindows.value().contains(finderEntry.window.id));
}

// The last argument turns the case name into the test's suffix, as in
// Cases/NoCardFor.WindowThatIsNotEligible/Stale. The names must therefore be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoCardFor,
    ::testing::Values(
        IneligibleCase{"OwnedByASceneMember",
                       [](WindowCatalogDisplayEntry& e) {
                           // The ownership is made from the entry's own window ID, so that one
                           // lambda fits the mail window and the folder alike.
                           e.ownership = WindowOwnership{e.window.id, uuidOf(90), uuidOf(91)};
                       }},
        IneligibleCase{"Stale",
                       [](WindowCatalogDisplayEntry& e) {
                           // Only the read state changes; the eligibility stays as entryOf made
                           // it. A window that is eligible but not freshly read must still go
                           // without a card.
                           e.window.readState = LiveWindowReadState::stale(QStringLiteral("later"));
                       }},
        IneligibleCase{"Unavailable",
                       [](WindowCatalogDisplayEntry& e) {
                           e.window.readState = LiveWindowReadState::unavailable(QStringLiteral("unread"));
                       }},
        IneligibleCase{"Excluded",
                       [](WindowCatalogDisplayEntry& e) {
                           // The reverse of the two cases above: the read state is left alone and
                           // the eligibility by itself withholds the card.
                           e.window.listingEligibility = WindowListingEligibility::Excluded{QStringLiteral("panel")};
                       }},
        IneligibleCase{"EligibilityUnknown",
                       [](WindowCatalogDisplayEntry& e) {
                           // Unknown is handled like excluded. Treating it as eligible until
                           // proven otherwise would break this case.
                           e.window.listingEligibility = WindowListingEligibility::Unknown{QStringLiteral("?")};
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// A refresh after one of two windows, "Inbox" and "Draft": the windows kept for location
// badges are then exactly those of the entries, the last entry of a window winning, and each
// card follows its entry, the first of a window winning (as the card merge keeps it).
struct RefreshCase {
    const char* name;
    // Builds the entries of the second update from those of the first, so a case can reorder,
    // repeat, change or drop windows while their IDs stay the same.
    std::vector<WindowCatalogDisplayEntry> (*entries)(const WindowCatalogDisplayEntry& inbox,
                                                      const WindowCatalogDisplayEntry& draft);
};

void PrintTo(const RefreshCase& c, std::ostream* os)
{
    *os << c.name;
}

// Works on its own copy, so the caller's entry keeps its title. The window ID is unchanged, which
// makes the result the same window under a new title and not a further window.
WindowCatalogDisplayEntry retitled(WindowCatalogDisplayEntry entry, const char* title)
{
    entry.window.title = QString::fromUtf8(title);
    return entry;
}

class LocationWindowsAfter : public SnapshotApplyFixture, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(LocationWindowsAfter, ARefreshMatchTheEntries)
{
    const auto inbox = entryOf(sim().openWindow(mail, {100, 100, 400, 300}), 1);
    const auto draft = entryOf(sim().openWindow(mail, {200, 200, 400, 300}), 2, LiveWindowKind::application,
                               QStringLiteral("Draft"));
    // Puts both windows into the store first, so the second apply has something to keep, replace
    // or remove.
    apply(OverviewCategory::application, {inbox, draft});
    const auto entries = GetParam().entries(inbox, draft);
    apply(OverviewCategory::application, entries);

    // The two maps resolve a repeated window in opposite ways: insert_or_assign lets the last
    // entry win and try_emplace the first. For "Inbox" followed by "Archive" under one ID, the
    // location window is expected to be titled "Archive" while the card still says "Inbox".
    std::unordered_map<LiveWindowID, LiveWindow, Hash> expected;
    std::map<QString, QString> expectedTitles;  // card titles by window id
    for (const WindowCatalogDisplayEntry& entry : entries) {
        expected.insert_or_assign(entry.window.id, entry.window);
        expectedTitles.try_emplace(entry.window.id.rawValue.toString(), entry.window.title);
    }
    EXPECT_EQ(store->locationWindows.value(), expected);
    // Collecting by ID hides a second card for the same window, because it would only overwrite
    // the title. The comparison of sizes below catches that: the same entry listed twice must give
    // 1 card, not 2.
    std::map<QString, QString> titles;
    for (const OverviewApplicationCard& card : store->allApplicationCards.value())
        titles[card.id.rawValue.toString()] = card.windowTitle;
    EXPECT_EQ(titles, expectedTitles);
    EXPECT_EQ(store->allApplicationCards.value().size(), expectedTitles.size()) << "one card per window";
}

// In the cases where a window is gone, the first update had listed it, so they fail if an update
// merely adds to the location windows. The reordered case checks content only, as both sides are
// compared through maps.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationWindowsAfter,
    ::testing::Values(
        RefreshCase{"ReorderedEntries", [](const auto& inbox, const auto& draft) { return std::vector{draft, inbox}; }},
        RefreshCase{"OneRetitled",
                    [](const auto& inbox, const auto& draft) { return std::vector{inbox, retitled(draft, "Sent")}; }},
        RefreshCase{"OneListedTwiceTheOtherGone",
                    [](const auto& inbox, const auto&) { return std::vector{inbox, retitled(inbox, "Archive")}; }},
        RefreshCase{"OneListedTwiceUnchanged",
                    [](const auto& inbox, const auto&) { return std::vector{inbox, inbox}; }},
        RefreshCase{"OneGone", [](const auto& inbox, const auto&) { return std::vector{inbox}; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The report that follows one application's result carries its windows alone. Whatever the
// change to Mail's two windows, "Inbox" and "Draft", it must leave the store exactly as a
// report of every window would, the Notes window unchanged beside them.
class ApplicationReport;

// The fixture is declared ahead of this struct because each needs the other: mailAfter takes the
// fixture by reference, and the fixture names this struct as its parameter type.
struct ApplicationReportCase {
    const char* name;
    // Receives copies of the entries, which a case may alter and return. Through the test it can
    // also open windows or move them between Spaces before the second report is made.
    std::vector<WindowCatalogDisplayEntry> (*mailAfter)(ApplicationReport& test, WindowCatalogDisplayEntry inbox,
                                                        WindowCatalogDisplayEntry draft);
};

void PrintTo(const ApplicationReportCase& c, std::ostream* os)
{
    *os << c.name;
}

// The lambdas in the case table run outside the class, so entryOf, sim and the mail process they
// use are made public here.
class ApplicationReport : public SnapshotApplyFixture, public ::testing::WithParamInterface<ApplicationReportCase> {
public:
    using SnapshotApplyFixture::entryOf;
    using SnapshotApplyFixture::sim;
    const sim::SimProcess& mailProcess() const { return mail; }
};

TEST_P(ApplicationReport, LeavesTheStoreAsAReportOfEveryWindowWould)
{
    const sim::SimSpace first = sim().addSpace(1);
    const auto inbox = entryOf(sim().openWindow(mail, {100, 100, 400, 300}), 1);
    const auto draft = entryOf(sim().openWindow(mail, {200, 200, 400, 300}), 2, LiveWindowKind::application,
                               QStringLiteral("Draft"));
    const auto memo = entryOf(sim().openWindow(notes, {300, 300, 400, 300}), 3, LiveWindowKind::application,
                              QStringLiteral("Memo"));
    // All three windows start on one known Space, so a later move shows up as a different value.
    // The window-server identity can be dereferenced here because the case that removes it runs
    // only afterwards.
    for (const auto& entry : {inbox, draft, memo})
        sim().desktop().setWindowSpaces(entry.window.windowServerIdentity->cgWindowID, {first.id});
    // The second store is the yardstick. It reads the same simulated desktop and gets the same
    // first report, but its second report lists every window instead of Mail's alone.
    const auto everyWindow = makeStore();
    apply(OverviewCategory::application, {inbox, draft, memo});
    everyWindow->applyRefreshSnapshot({OverviewCategory::application, true, std::nullopt, std::nullopt},
                                      {inbox, draft, memo}, {}, false);

    // Has to run after both stores have taken the first report. A Space moved or a window opened
    // here is then news to both, and stale data has an earlier value to fall back on.
    std::vector<WindowCatalogDisplayEntry> mailEntries = GetParam().mailAfter(*this, inbox, draft);
    // Taken from the original entry and not from mailEntries, which is empty when all of Mail's
    // windows are gone. The report still has to name the process whose windows are to be removed.
    const LiveProcessIdentity process = inbox.window.process;
    const WindowCatalogTables::SourceStateMap states{
        {WindowCatalogSourceID::Application{process}, WindowCatalogSourceState::current(2)}};
    // The partial report must go out before memo is added to the list, or it would carry a Notes
    // window in Mail's name. Memo then goes last, which is also its place in the first report, so
    // the order of the cards can be compared.
    applyApplication(*store, process, mailEntries, states);
    mailEntries.push_back(memo);
    everyWindow->applyRefreshSnapshot({OverviewCategory::application, false, std::nullopt, std::nullopt},
                                      mailEntries, states, false);

    EXPECT_EQ(store->locationWindows.value(), everyWindow->locationWindows.value());
    EXPECT_EQ(store->windowSpaceIDs.value(), everyWindow->windowSpaceIDs.value());
    EXPECT_EQ(store->windowLocationDiagnostics.value(), everyWindow->windowLocationDiagnostics.value());
    EXPECT_EQ(store->allApplicationCards.value(), everyWindow->allApplicationCards.value()) << "in the same order";
    EXPECT_EQ(store->allUnavailableApplicationCards.value(), everyWindow->allUnavailableApplicationCards.value());
    EXPECT_EQ(store->sourceIssues.value(), everyWindow->sourceIssues.value());
    // The comparisons above would also hold if both stores had lost the Notes window, so its
    // presence is checked separately.
    EXPECT_TRUE(store->locationWindows.value().contains(memo.window.id));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationReport,
    ::testing::Values(
        ApplicationReportCase{"Unchanged",
                              [](ApplicationReport&, auto inbox, auto draft) { return std::vector{inbox, draft}; }},
        ApplicationReportCase{"Reordered",
                              [](ApplicationReport&, auto inbox, auto draft) { return std::vector{draft, inbox}; }},
        ApplicationReportCase{"OneRetitled",
                              [](ApplicationReport&, auto inbox, auto draft) {
                                  return std::vector{inbox, retitled(draft, "Sent")};
                              }},
        ApplicationReportCase{"OneGone", [](ApplicationReport&, auto inbox, auto) { return std::vector{inbox}; }},
        ApplicationReportCase{"AllGone",
                              [](ApplicationReport&, auto, auto) { return std::vector<WindowCatalogDisplayEntry>{}; }},
        ApplicationReportCase{"OneNew",
                              [](ApplicationReport& test, auto inbox, auto draft) {
                                  // Opened in the simulation only now, so neither store has seen
                                  // it. Its entry takes number 4 because 1, 2 and 3 belong to
                                  // Inbox, Draft and Memo.
                                  const sim::SimWindow archive =
                                      test.sim().openWindow(test.mailProcess(), {0, 0, 300, 200});
                                  return std::vector{inbox, draft,
                                                     test.entryOf(archive, 4, LiveWindowKind::application,
                                                                  QStringLiteral("Archive"))};
                              }},
        ApplicationReportCase{"OneMovedToAnotherSpace",
                              [](ApplicationReport& test, auto inbox, auto draft) {
                                  // The entries come back unchanged and only the desktop differs.
                                  // The stores can learn of the move only by reading the Spaces
                                  // again, so skipping that read for an equal entry would go wrong
                                  // here.
                                  const sim::SimSpace other = test.sim().addSpace(1);
                                  test.sim().desktop().setWindowSpaces(inbox.window.windowServerIdentity->cgWindowID,
                                                                       {other.id});
                                  return std::vector{inbox, draft};
                              }},
        ApplicationReportCase{"OneStale",
                              [](ApplicationReport&, auto inbox, auto draft) {
                                  // A stale window loses its card but keeps the Spaces read
                                  // before, so the partial report must reach the earlier value
                                  // just as the full one does.
                                  draft.window.readState = LiveWindowReadState::stale(QStringLiteral("later"));
                                  return std::vector{inbox, draft};
                              }},
        ApplicationReportCase{"OneWithoutWindowServerIdentity",
                              [](ApplicationReport&, auto inbox, auto draft) {
                                  // With no identity there is no window number to look up Spaces
                                  // by, so the Spaces stored by the first report have to go in
                                  // both stores.
                                  draft.window.windowServerIdentity.reset();
                                  return std::vector{inbox, draft};
                              }},
        ApplicationReportCase{"OneOwnedByAScene",
                              [](ApplicationReport&, auto inbox, auto draft) {
                                  // An owned window gets no card but stays among the location
                                  // windows, so the two lists must differ in the same way in both
                                  // stores.
                                  draft.ownership = WindowOwnership{draft.window.id, uuidOf(90), uuidOf(91)};
                                  return std::vector{inbox, draft};
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotApply, AnApplicationsReportLeavesOtherApplicationsWindowsAsTheirLastReportLeftThem)
{
    const sim::SimSpace first = sim().addSpace(1);
    const sim::SimSpace second = sim().addSpace(1);
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    const sim::SimWindow memo = sim().openWindow(notes, {300, 300, 400, 300});
    placeOnSpace(inbox, first.id);
    placeOnSpace(memo, first.id);
    const auto inboxEntry = entryOf(inbox, 1);
    const auto memoEntry = entryOf(memo, 2, LiveWindowKind::application, QStringLiteral("Memo"));
    apply(OverviewCategory::application, {inboxEntry, memoEntry});

    // Only the desktop changes here; no report for Notes follows yet. The store can therefore
    // still say "first" only if Mail's report did not read the Space of memo.
    placeOnSpace(memo, second.id);
    applyApplication(*store, processOfWindow(inbox), {inboxEntry});
    EXPECT_EQ(store->windowSpaceIDs.value().at(memoEntry.window.id), std::vector<std::uint64_t>{first.id})
        << "not read again for another application's report";
    // The report for Notes itself does read the Space again, and the value moves from first to
    // second.
    applyApplication(*store, processOfWindow(memo), {memoEntry});
    EXPECT_EQ(store->windowSpaceIDs.value().at(memoEntry.window.id), std::vector<std::uint64_t>{second.id});
    // Each of the two partial reports named one window, yet both cards are there: a report removes
    // missing windows only for its own process.
    EXPECT_EQ(store->allApplicationCards.value().size(), 2u);
}

TEST_F(SnapshotApply, FinderWindowsWithoutAJoinBecomeOneJoinIssue)
{
    const sim::SimWindow joined = sim().openWindow(finder, {100, 100, 400, 300});
    const sim::SimWindow unjoined = sim().openWindow(finder, {200, 200, 400, 300});
    const auto joinedEntry = entryOf(joined, 1, LiveWindowKind::finder);
    const auto unjoinedEntry = entryOf(unjoined, 2, LiveWindowKind::finder);
    // A third entry made from the window that is already joined, under an ID of its own. Once its
    // identity is removed nothing is left to join it by, although its window is known to the
    // finder store.
    auto anonymous = entryOf(joined, 3, LiveWindowKind::finder);
    anonymous.window.windowServerIdentity.reset();
    // The second window is known to the file manager only through duplicate candidates.
    store->finderStore()->windows.set(
        {finderWindow(70, joined.ownerPID, joined.number),
         finderWindow(71, FinderCGWindowMappingState::DuplicateCandidates{unjoined.ownerPID, {}})});

    // Of three entries one can be joined. The other two fail for different reasons, duplicate
    // candidates and a missing identity, but must end up in a single issue.
    apply(OverviewCategory::finder, {joinedEntry, unjoinedEntry, anonymous});

    ASSERT_EQ(store->allFinderWindows.value().size(), 1u);
    EXPECT_EQ(store->allFinderWindows.value().front().sourceWindowID, 70);
    ASSERT_EQ(store->sourceIssues.value().size(), 1u);
    const auto* join =
        std::get_if<OverviewSourceIssue::FinderIdentityJoin>(&store->sourceIssues.value().front().cases());
    // get_if gives null when the first issue is of another kind, so this has to stop the test
    // before join is dereferenced.
    ASSERT_NE(join, nullptr);
    // Sorted as a copy, so the check does not depend on the order in which the issue lists the
    // windows. The expected order is entry 2, then entry 3.
    auto missing = join->missingWindowIDs;
    std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) { return a.rawValue < b.rawValue; });
    EXPECT_EQ(missing, (std::vector{unjoinedEntry.window.id, anonymous.window.id}));

    // The finder store still holds windows 70 and 71, but with no catalog entries there is nothing
    // to join. Windows known only to the finder store are neither listed nor reported as missing.
    apply(OverviewCategory::finder, {});
    EXPECT_TRUE(store->allFinderWindows.value().empty());
    EXPECT_TRUE(store->currentFinderIdentities.value().empty());
    EXPECT_TRUE(store->sourceIssues.value().empty()) << "the join issue is replaced, and none is added";
}

TEST_F(SnapshotApply, StaleWindowKeepsItsSpacesWithADiagnosticAndCostsNoRead)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    const sim::SimSpace first = sim().addSpace(1);
    const sim::SimSpace second = sim().addSpace(1);
    placeOnSpace(inbox, first.id);
    auto entry = entryOf(inbox, 1);
    // A normal read comes first, to give the window a stored Space and no diagnostic. Without it
    // there would be nothing for the stale update to keep.
    apply(OverviewCategory::application, {entry});
    EXPECT_EQ(store->windowSpaceIDs.value().at(entry.window.id), std::vector<std::uint64_t>{first.id});
    EXPECT_FALSE(store->windowLocationDiagnostics.value().contains(entry.window.id));

    // The window really moves before the stale update, so a result of "first" shows that the old
    // value was kept. Had it stayed in place, a new read would give the same answer and go
    // unnoticed.
    placeOnSpace(inbox, second.id);
    entry.window.readState = LiveWindowReadState::stale(QStringLiteral("not confirmed"));
    apply(OverviewCategory::application, {entry});

    EXPECT_EQ(store->windowSpaceIDs.value().at(entry.window.id), std::vector<std::uint64_t>{first.id});
    EXPECT_EQ(store->windowLocationDiagnostics.value().at(entry.window.id),
              L10n::text(L10n::Message(QStringLiteral("窗口状态待核验；保留上次读取的位置"))));
    EXPECT_TRUE(store->allApplicationCards.value().empty()) << "a stale window has no card";

    // Stored Spaces are kept only while the window has an entry, even a stale one. An update
    // without the entry clears them, so closed windows do not pile up in the map.
    apply(OverviewCategory::application, {});
    EXPECT_TRUE(store->windowSpaceIDs.value().empty()) << "a window gone from the catalog loses its Spaces";
}

TEST_F(SnapshotApply, WindowWithoutWindowServerIdentityHasNoSpaces)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    auto entry = entryOf(inbox, 1);
    apply(OverviewCategory::application, {entry});
    // Spaces must be recorded first, or their absence after the second update would prove nothing.
    ASSERT_TRUE(store->windowSpaceIDs.value().contains(entry.window.id));

    entry.window.windowServerIdentity.reset();
    apply(OverviewCategory::application, {entry});
    // Unlike a stale window, one without an identity does not keep its earlier Spaces: the key
    // itself is gone, and only the diagnostic tells why.
    EXPECT_FALSE(store->windowSpaceIDs.value().contains(entry.window.id));
    EXPECT_EQ(store->windowLocationDiagnostics.value().at(entry.window.id),
              L10n::text(L10n::Message(QStringLiteral("尚未取得精确的系统窗口身份"))));
}

TEST_F(SnapshotApply, TwoUpdatesWithOneCatalogFailureLeaveOneIssue)
{
    // Both updates carry an equal error, as one failed catalog refresh would reach each category.
    // They must be merged into one issue, although each update records catalog errors by itself.
    apply(OverviewCategory::finder, {}, {}, catalogError());
    apply(OverviewCategory::application, {}, {}, catalogError());
    ASSERT_EQ(store->sourceIssues.value().size(), 1u);
    EXPECT_EQ(store->sourceIssues.value().front(), OverviewSourceIssue::catalog(catalogError()));

    // This update carries no error, yet the issue stays. An update of one category must not clear
    // a catalog failure that another one may still stand for.
    apply(OverviewCategory::finder, {});
    EXPECT_EQ(store->sourceIssues.value().size(), 1u) << "only a new generation removes catalog issues";
}

TEST_F(SnapshotApply, WorkspaceUpdateLeavesTheSceneIssueAlone)
{
    const OverviewSourceIssue sceneIssue = OverviewSourceIssue::workspace(catalogError());
    // Set directly and not through an update, so the test controls exactly which issue is there
    // beforehand.
    store->sourceIssues.set({sceneIssue});
    const LiveProcessIdentity process = processOf(QStringLiteral("com.apple.mail"), 4242);
    // The failing application is passed along with the workspace update but belongs to another
    // category. Neither an issue nor an unavailable card may come of it here.
    const WindowCatalogTables::SourceStateMap states{
        {WindowCatalogSourceID::Application{process},
         WindowCatalogSourceState::stale(1, enumerationFailure(process, false))}};

    apply(OverviewCategory::workspace, {}, states, catalogError());

    // The comparison includes the order. The catalog issue is added later but stands first, in
    // line with the identifiers, where "catalog:" sorts before "workspace:".
    EXPECT_EQ(store->sourceIssues.value(),
              (std::vector{OverviewSourceIssue::catalog(catalogError()), sceneIssue}))
        << "the catalog issue is recorded, the application's issue is not this update's";
    EXPECT_TRUE(store->allUnavailableApplicationCards.value().empty());
}

TEST_F(SnapshotApply, ApplicationUpdateReplacesOnlyItsOwnIssues)
{
    const LiveProcessIdentity process = processOf(QStringLiteral("com.apple.mail"), 4242);
    const auto finderIssue = OverviewSourceIssue::finderIdentityJoin({windowIDOf(5)});
    // Belongs to a process that the new states do not mention. It must vanish because the
    // application update rebuilds all issues of its category, not just those of the processes it
    // names.
    const auto oldIssue = OverviewSourceIssue::liveWindow(WindowCatalogSourceID::Application{processOf(QStringLiteral("x"), 1)},
                                                          enumerationFailure(processOf(QStringLiteral("x"), 1), false));
    store->sourceIssues.set({finderIssue, oldIssue});
    const WindowCatalogTables::SourceStateMap states{
        {WindowCatalogSourceID::Application{process},
         WindowCatalogSourceState::stale(1, enumerationFailure(process, true))}};

    apply(OverviewCategory::application, {}, states);

    const auto& issues = store->sourceIssues.value();
    // Two remain out of three: the finder join issue that was there before and the new one for
    // Mail.
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_TRUE(std::find(issues.begin(), issues.end(), finderIssue) != issues.end());
    EXPECT_TRUE(std::find(issues.begin(), issues.end(), oldIssue) == issues.end());
    // Issues kept and issues added must end up in one order by identifier; here "finder-join:"
    // comes before "live:".
    EXPECT_TRUE(std::is_sorted(issues.begin(), issues.end(),
                               [](const auto& a, const auto& b) { return a.id() < b.id(); }));
}

TEST_F(SnapshotApply, StaleApplicationWithoutCardsBecomesAnUnavailableCard)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    const auto entry = entryOf(inbox, 1);
    // This process fails like the others but has a window card, so it adds a source issue and no
    // unavailable card.
    const LiveProcessIdentity withCards = processOfWindow(inbox);
    const LiveProcessIdentity withoutCards = processOf(QStringLiteral("com.example.notes"), 4343);
    const LiveProcessIdentity unexpected = processOf(QStringLiteral("com.example.maps"), 4444);
    NSErrorSnapshot error = catalogError();
    // Four failing sources: an application with a card, two without, and the file manager. Only
    // the two without a card may become unavailable cards, and the file manager's failure is not
    // for an application update to record.
    const WindowCatalogTables::SourceStateMap states{
        {WindowCatalogSourceID::Application{withCards},
         WindowCatalogSourceState::stale(1, enumerationFailure(withCards, true))},
        {WindowCatalogSourceID::Application{withoutCards},
         WindowCatalogSourceState::stale(1, enumerationFailure(withoutCards, true))},
        {WindowCatalogSourceID::Application{unexpected},
         WindowCatalogSourceState::stale(1, LiveWindowSourceFailure::Unexpected{unexpected, error})},
        {WindowCatalogSourceID::Finder{},
         WindowCatalogSourceState::stale(1, LiveWindowSourceFailure::Unexpected{std::nullopt, error})},
    };

    apply(OverviewCategory::application, {entry}, states);

    const auto& cards = store->allUnavailableApplicationCards.value();
    ASSERT_EQ(cards.size(), 2u);
    // Looks a card up by process, so the checks below do not depend on the order of the
    // unavailable cards.
    const auto named = [&](const LiveProcessIdentity& process) {
        return *std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.process == process; });
    };
    EXPECT_EQ(named(withoutCards).applicationName, QStringLiteral("Mail")) << "the title the error carries";
    EXPECT_TRUE(named(withoutCards).requiresAccessibilityPermission);
    // An unexpected failure carries neither a title nor a permission flag, so the bundle
    // identifier serves as the name and no permission is asked for.
    EXPECT_EQ(named(unexpected).applicationName, QStringLiteral("com.example.maps"));
    EXPECT_FALSE(named(unexpected).requiresAccessibilityPermission);
    EXPECT_EQ(store->sourceIssues.value().size(), 3u) << "three application issues, the file manager's dropped";
}

TEST_F(SnapshotApply, ApplyThatChangesNothingNotifiesNoListObserver)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    const sim::SimWindow folder = sim().openWindow(finder, {200, 200, 400, 300});
    const std::vector entries{entryOf(inbox, 1), entryOf(folder, 2, LiveWindowKind::finder)};
    store->finderStore()->windows.set({finderWindow(70, folder.ownerPID, folder.number)});
    // Brings the store to its final state before anyone observes it, so that only repeated updates
    // are counted below. Cards, a finder window and a catalog issue are all present, which makes
    // the comparison cover more than empty lists.
    apply(OverviewCategory::application, entries, {}, catalogError());
    apply(OverviewCategory::finder, entries, {}, catalogError());

    int notifications = 0;
    // Takes its argument as auto because the observed values have different types. One counter
    // serves them all, so a single needless notification from any of them fails the test.
    const auto count = [&](const auto&) { ++notifications; };
    std::vector<ObservationToken> tokens;
    tokens.push_back(store->allApplicationCards.observe(count));
    tokens.push_back(store->allFinderWindows.observe(count));
    tokens.push_back(store->allUnavailableApplicationCards.observe(count));
    tokens.push_back(store->sourceIssues.observe(count));
    tokens.push_back(store->currentFinderIdentities.observe(count));
    tokens.push_back(store->lastActionFailures.observe(count));
    tokens.push_back(store->windowSpaceIDs.observe(count));
    tokens.push_back(store->windowLocationDiagnostics.observe(count));
    tokens.push_back(store->locationWindows.observe(count));
    // Repeats the same updates with equal arguments, error included. Each value has to be compared
    // with the new one before it is set, since setting and notifying regardless would wake every
    // view for nothing.
    apply(OverviewCategory::application, entries, {}, catalogError());
    apply(OverviewCategory::finder, entries, {}, catalogError());
    // The report for one application must stay silent as well, although it rebuilds the list from
    // a part of the entries.
    applyApplication(*store, processOfWindow(inbox), {entries.front()});
    EXPECT_EQ(notifications, 0);
}

// Each file-manager window the drawer lists is a preview target with the window the window
// server knows it by; one without that join has none, and the scheduler says why.
TEST_F(SnapshotApply, TheFileManagersWindowsAreThePreviewTargets)
{
    const sim::SimWindow joined = sim().openWindow(finder, {100, 100, 400, 300});
    store->finderStore()->windows.set(
        {finderWindow(70, joined.ownerPID, joined.number),
         finderWindow(71, FinderCGWindowMappingState::DuplicateCandidates{joined.ownerPID, {}})});
    // Set before the apply, so the targets sent to the scheduler during the apply are already
    // chosen for all windows.
    store->setWindowScope(OverviewWindowScope::all);

    apply(OverviewCategory::finder, {entryOf(joined, 1, LiveWindowKind::finder)}, {}, std::nullopt, true);

    ASSERT_EQ(scheduler->lastTargets.size(), 1u);
    const OverviewPreviewTarget& target = scheduler->lastTargets.front();
    // Two numberings meet here: the card is known by the file manager's own window number, 70,
    // while the identity below holds the window server's number. Swapping them would point the
    // preview at another window.
    EXPECT_EQ(target.cardID, OverviewPreviewCardID::finder(70));
    EXPECT_EQ(target.category, OverviewCategory::finder);
    EXPECT_EQ(target.identity,
              (WindowServerWindowIdentity{joined.ownerPID, joined.number, std::nullopt}));
}

// With no entries there are no targets, but the scheduler must still be told, or it would go on
// working for cards that are gone. Each pair holds the number of targets and the flag passed as
// the last argument, in the order of the calls: {0, true}, then {0, false}.
TEST_F(SnapshotApply, EveryApplyEmptiesThePreviewTargetsForcedWhenVisible)
{
    apply(OverviewCategory::application, {}, {}, std::nullopt, true);
    apply(OverviewCategory::workspace, {}, {}, std::nullopt, false);
    EXPECT_EQ(scheduler->updates, (std::vector<std::pair<std::size_t, bool>>{{0, true}, {0, false}}));
}

} // namespace
} // namespace sorvan::test
