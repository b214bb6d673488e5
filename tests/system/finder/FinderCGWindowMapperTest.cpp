/*
 * Joins Finder window snapshots with the window server's inventory and checks the mapping state
 * that each snapshot receives. Helpers build windows, snapshots and inventories that differ only
 * in number, owner or ID, and mappingOf() sends a single snapshot through the mapper. A table
 * covers the outcomes of the join, and the remaining tests cover which failure is reported, what
 * happens to the other fields, and empty input.
 */
#include "system/finder/FinderCGWindowMapper.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using State = FinderCGWindowMappingState;
using Failure = WindowServerInventoryFailure;

constexpr std::int32_t finderPID = 97;
constexpr std::int32_t otherPID = 300;

// Everything except number and owner is constant, so two windows made here compare equal exactly
// when those two agree.
WindowServerWindow window(std::uint32_t number, std::int32_t owner)
{
    return {number, owner, QStringLiteral("owner"), QStringLiteral("标题"), WindowServerBounds{0, 0, 100, 100}, true};
}

// The other fields are filled with recognisable values so that one lost or altered in mapping
// shows up when whole snapshots are compared.
FinderWindowSnapshot snapshot(std::int64_t id, State mapping = {})
{
    return FinderWindowSnapshot{
        .sourceWindowID = id,
        .name = FinderMetadataState<QString>::available(QStringLiteral("窗口 %1").arg(id)),
        .location = FinderMetadataState<FinderWindowLocation>::available(
            {QStringLiteral("file:///Users/a/"), QStringLiteral("a")}),
        .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(FinderTagColor::blue),
        .cgWindowMapping = std::move(mapping),
        .virtualLocation = FinderVirtualLocation::recents,
        .minimized = FinderMetadataState<bool>::available(false),
        .maximized = std::nullopt,
        .resizable = FinderMetadataState<bool>::available(true),
    };
}

WindowServerInventoryResult inventoryOf(std::vector<WindowServerWindow> windows)
{
    return WindowServerInventoryResult::available({std::move(windows)});
}

State mappingOf(std::int64_t id, const WindowServerInventoryResult& inventory,
                const FinderProcessResolutionResult& process = FinderProcessResolutionResult::available(finderPID))
{
    const std::vector<FinderWindowSnapshot> mapped = FinderCGWindowMapper().map({snapshot(id)}, inventory, process);
    // A result of the wrong length gives a default state, which avoids calling front() on an empty
    // list.
    return mapped.size() == 1 ? mapped.front().cgWindowMapping : State();
}

struct JoinCase {
    const char* name;
    std::int64_t finderWindowID;
    std::vector<WindowServerWindow> windows;
    // The full state is compared, including the process ID or the windows it carries.
    State expected;
};

void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(FinderJoin, ComparesOnlyTheNumberAndTheOwner)
{
    EXPECT_EQ(mappingOf(GetParam().finderWindowID, inventoryOf(GetParam().windows)), GetParam().expected);
}

// 2^32 + 5: truncated to 32 bits it would be window 5.
constexpr std::int64_t beyondWindowNumbers = (std::int64_t{1} << 32) + 5;

// A match needs the same number and the file manager as owner. Cut to 32 bits, -1 would become
// 4294967295 and 2^32 + 5 would become 5; each inventory holds that window, so a truncating join
// would wrongly map it. Two windows with one number are a duplicate even when only one belongs to
// the file manager, and they are listed in inventory order. The names contain spaces, so they
// appear through PrintTo and not as test names.
INSTANTIATE_TEST_SUITE_P(
    Table, FinderJoin,
    ::testing::Values(
        JoinCase{"the one window with the number is the file manager's", 12,
                 {window(11, finderPID), window(12, finderPID)}, State::Mapped{window(12, finderPID)}},
        JoinCase{"no window has the number", 12, {window(11, finderPID)}, State::NotFound{finderPID}},
        JoinCase{"the one window with the number is another process's", 12,
                 {window(12, otherPID), window(13, finderPID)},
                 State::OwnerPIDMismatch{finderPID, window(12, otherPID)}},
        JoinCase{"two windows with the number, one of them the file manager's", 12,
                 {window(12, otherPID), window(4, finderPID), window(12, finderPID)},
                 State::DuplicateCandidates{finderPID, {window(12, otherPID), window(12, finderPID)}}},
        JoinCase{"a negative id is no window number", -1, {window(0xFFFFFFFFu, finderPID)},
                 State::NotFound{finderPID}},
        JoinCase{"an id beyond the window numbers is not truncated", beyondWindowNumbers,
                 {window(5, finderPID)}, State::NotFound{finderPID}},
        JoinCase{"the largest window number is one", 0xFFFFFFFFll, {window(0xFFFFFFFFu, finderPID)},
                 State::Mapped{window(0xFFFFFFFFu, finderPID)}}));

TEST(FinderMapper, AProcessFailureWinsOverAnInventoryFailure)
{
    const Failure ambiguous = Failure::FinderProcessAmbiguous{{97, 512}};
    const Failure nilList = Failure::WindowListReturnedNil{};
    const auto unavailable = WindowServerInventoryResult::unavailable(nilList);

    EXPECT_EQ(mappingOf(12, unavailable, FinderProcessResolutionResult::unavailable(ambiguous)),
              State::InventoryUnavailable{ambiguous});
    // The inventory does hold a matching window, but without a single known file manager process
    // its owner cannot be judged.
    EXPECT_EQ(mappingOf(12, inventoryOf({window(12, finderPID)}), FinderProcessResolutionResult::unavailable(ambiguous)),
              State::InventoryUnavailable{ambiguous});
    // Here the process is resolved by the default argument, so the inventory's own failure comes
    // through.
    EXPECT_EQ(mappingOf(12, unavailable), State::InventoryUnavailable{nilList});
}

TEST(FinderMapper, ReplacesOnlyTheJoinOfEverySnapshotInOrder)
{
    // Two inputs already carry a mapping from before, and both are out of date: window 3 is not in
    // the inventory, and window 2 is there under another owner. The IDs are also unsorted, so a
    // reordered result would be noticed.
    const std::vector<FinderWindowSnapshot> input{
        snapshot(3, State::Mapped{window(3, finderPID)}), snapshot(1), snapshot(2, State::NotFound{1})};
    const WindowServerInventoryResult inventory = inventoryOf({window(1, finderPID), window(2, otherPID)});

    const std::vector<FinderWindowSnapshot> mapped =
        FinderCGWindowMapper().map(input, inventory, FinderProcessResolutionResult::available(finderPID));

    ASSERT_EQ(mapped.size(), 3u);
    const State expected[] = {State::NotFound{finderPID}, State::Mapped{window(1, finderPID)},
                              State::OwnerPIDMismatch{finderPID, window(2, otherPID)}};
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        FinderWindowSnapshot restored = mapped[i];
        EXPECT_EQ(restored.cgWindowMapping, expected[i]) << i;
        // Putting the old mapping back should make the snapshot equal to its input; any other
        // difference means the mapper touched a field it must leave alone.
        restored.cgWindowMapping = input[i].cgWindowMapping;
        EXPECT_EQ(restored, input[i]) << "every other field is copied unchanged, " << i;
    }
    // The same arguments give the same result a second time, and the input still holds its old
    // mappings.
    EXPECT_EQ(FinderCGWindowMapper().map(input, inventory, FinderProcessResolutionResult::available(finderPID)), mapped)
        << "mapping is a pure function";
}

TEST(FinderMapper, AnEmptyListStaysEmptyWhateverTheInputs)
{
    const FinderCGWindowMapper mapper;
    // No placeholder snapshot is made up, neither for an unmatched window in the inventory nor,
    // below, to carry a failure.
    EXPECT_TRUE(mapper.map({}, inventoryOf({window(1, finderPID)}), FinderProcessResolutionResult::available(finderPID))
                    .empty());
    EXPECT_TRUE(mapper
                    .map({}, WindowServerInventoryResult::unavailable(Failure::WindowListReturnedNil{}),
                         FinderProcessResolutionResult::unavailable(Failure::FinderProcessNotFound{}))
                    .empty());
}

} // namespace
} // namespace sorvan
