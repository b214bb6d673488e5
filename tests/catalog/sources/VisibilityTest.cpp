/*
 * Checks what the catalogue says about a window's visibility: the desktop membership drawn from
 * the on-screen flag, the window-server record chosen for an inspected window, the reason given
 * when exact visibility is missing, and the Finder's ordered-in and hidden states. The first three
 * work on plain values built by the shared test support. The last puts a real reader on top of the
 * simulated desktop, so changes made there must show up in the next reading.
 */
#include "SourceTestSupport.h"

#include "catalog/sources/FinderVisibilityReader.h"
#include "catalog/sources/LiveWindowVisibility.h"
#include "foundation/VirtualClock.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"

namespace sorvan::test {
namespace {

// The on-screen flag gives the desktop membership the sources record.
struct OnScreenCase {
    const char* name;
    std::optional<bool> onScreen;
    const char* reason; // none: on a desktop shown now, and current
};

// Makes GoogleTest name the case in its output; without an overload it would fall back on dumping
// the struct's bytes.
void PrintTo(const OnScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

class OnScreenFlag : public ::testing::TestWithParam<OnScreenCase> {};

TEST_P(OnScreenFlag, GivesTheMembership)
{
    const OnScreenCase& c = GetParam();
    // A null reason selects the verified outcome, so known and unknown memberships can share one
    // table.
    if (!c.reason) {
        EXPECT_EQ(desktopMembership(c.onScreen), LiveWindowDesktopMembership::verifiedCurrent());
        return;
    }
    EXPECT_EQ(desktopMembership(c.onScreen), LiveWindowDesktopMembership::unknown(text(c.reason)));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OnScreenFlag,
    ::testing::Values(OnScreenCase{"on screen", true, nullptr},
                      OnScreenCase{"off screen", false,
                                   "WindowServer 未报告窗口当前可见；可能是最小化、隐藏、Stage Manager 或其他桌面"},
                      OnScreenCase{"not said", std::nullopt, "WindowServer 未提供当前可见状态"}),
    CaseName());

// The one record of the list that an inspected window is: by its process and exact number.
struct RecordCase {
    const char* name;
    std::optional<std::uint32_t> exact;
    std::optional<std::vector<WindowServerWindow>> listed; // none: the list is unavailable
    bool found;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServerRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ServerRecord, IsTheOneListedWindowOfTheProcessWithTheExactNumber)
{
    const RecordCase& c = GetParam();
    const WorkspaceWindow window = inspectedWindow(runningApplication("com.example.alpha", 20), 1, c.exact);
    const WindowServerInventoryResult inventory = c.listed
        ? WindowServerInventoryResult::available({*c.listed})
        : WindowServerInventoryResult::unavailable(WindowServerInventoryFailure::WindowListReturnedNil{});
    // The window belongs to process 20, so a record has to match that owner as well as the number.
    const std::optional<WindowServerWindow> record = uniqueServerWindow(window, inventory);
    if (c.found)
        EXPECT_EQ(record, serverWindow(101, 20, false));
    else
        EXPECT_EQ(record, std::nullopt);
}

// In the first case number 101 is listed for processes 21 and 20, and only the second belongs to
// the window; its false on-screen flag shows which record came back. Two records for process 20
// are ambiguous and give nothing, even though they are equal.
INSTANTIATE_TEST_SUITE_P(
    Lists, ServerRecord,
    ::testing::Values(RecordCase{"listed once", 101, std::vector{serverWindow(101, 21), serverWindow(101, 20, false)},
                                 true},
                      RecordCase{"listed twice for the process", 101,
                                 std::vector{serverWindow(101, 20), serverWindow(101, 20)}, false},
                      RecordCase{"listed for another process only", 101, std::vector{serverWindow(101, 21)}, false},
                      RecordCase{"no exact number", std::nullopt, std::vector{serverWindow(101, 20)}, false},
                      RecordCase{"list unavailable", 101, std::nullopt, false}),
    CaseName());

TEST(ExactVisibilityReason, IsTheListsFailureOrWhatWasReadOfTheIdentity)
{
    const WindowServerInventoryFailure failure = WindowServerInventoryFailure::WindowRecordsMissingIdentity{2};
    // When the list itself failed, its message is the whole reason, and the identity diagnostic
    // "x" must not appear in it.
    EXPECT_EQ(
        exactVisibilityUnavailableReason(WindowServerInventoryResult::unavailable(failure), {QStringLiteral("x")}),
        failure.localizedMessage());
    const auto available = WindowServerInventoryResult::available({});
    EXPECT_EQ(exactVisibilityUnavailableReason(available, {}), text("WindowServer 未提供该精确窗口的可见状态"))
        << "no trailing separator";
    // With a list at hand, the diagnostics follow the general sentence in their given order, each
    // after a full-width semicolon.
    EXPECT_EQ(exactVisibilityUnavailableReason(available, {QStringLiteral("甲"), QStringLiteral("乙")}),
              text("WindowServer 未提供该精确窗口的可见状态") + QStringLiteral("；甲；乙"));
}

// The file-manager windows' visibility, read from the simulated window server and
// running applications.
class FinderVisibility : public sim::SimDesktopTest {
protected:
    FinderWindowVisibility readOf(const sim::SimWindow& window)
    {
        // A new reader is built for each call, so no state held by an earlier reader can hide a
        // change made to the desktop in between.
        const FinderVisibilityReader reader = defaultFinderVisibilityReader(
            WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system()),
            sim().system().workspace, std::make_shared<VirtualClock>(at(0)));
        WindowServerWindow record;
        // Number and owner are all the reader is given, so what it reports has to come from the
        // simulated system.
        record.cgWindowID = window.number;
        record.ownerPID = window.ownerPID;
        return reader(record);
    }
};

TEST_F(FinderVisibility, ReadsTheOrderedInStateAndWhetherTheFileManagerIsHidden)
{
    const sim::SimProcess finder = sim().launchApp(QStringLiteral("com.apple.finder"));
    const sim::SimWindow shown = sim().openWindow(finder, {100, 100, 400, 300});
    const sim::SimWindow orderedOut = sim().openWindow(finder, {200, 200, 400, 300});
    // Both windows belong to one process, which shows that being ordered in is decided for each
    // window, while hiding below applies to the application.
    sim().desktop().setWindowOrderedIn(orderedOut.number, false);

    FinderWindowVisibility visibility = readOf(shown);
    EXPECT_EQ(visibility.orderedIn, WindowBooleanState::value(true));
    EXPECT_EQ(visibility.hidden, WindowBooleanState::value(false));
    EXPECT_EQ(readOf(orderedOut).orderedIn, WindowBooleanState::value(false));

    sim().desktop().setApplicationHidden(finder.pid, true);
    // Read again because the earlier visibility is a value taken before the application was
    // hidden.
    EXPECT_EQ(readOf(shown).hidden, WindowBooleanState::value(true));
}

TEST_F(FinderVisibility, AFileManagerThatIsNoLongerRunningHasAnUnknownHiddenState)
{
    const sim::SimProcess finder = sim().launchApp(QStringLiteral("com.apple.finder"));
    const sim::SimWindow window = sim().openWindow(finder, {100, 100, 400, 300});
    sim::SimWindow orphan = window;
    // The window number stays real and only the owner is wrong. That makes both answers unknown:
    // there is no such process to ask about hiding, and the window isn't owned by the process
    // named.
    orphan.ownerPID = finder.pid + 1000;

    const FinderWindowVisibility visibility = readOf(orphan);
    EXPECT_EQ(visibility.hidden, WindowBooleanState::unknown(text("Finder 进程隐藏状态不可用")));
    EXPECT_TRUE(visibility.orderedIn.isUnknown()) << "the window is not that process's";
    // Requires only that some reason is given and leaves its wording open.
    EXPECT_FALSE(std::get<WindowBooleanState::Unknown>(visibility.orderedIn.cases()).reason.isEmpty());
}

} // namespace
} // namespace sorvan::test
