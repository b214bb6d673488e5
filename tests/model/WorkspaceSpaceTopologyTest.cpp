/*
 * Checks the questions asked of a snapshot of displays and their spaces: which spaces exist, which
 * one a display currently shows, and which display a window frame belongs to. Small builders turn
 * plain numbers into the model types, and results are turned back into numbers so that failures
 * read easily. Where the snapshot is ambiguous, as with disagreeing groups or equal overlaps, the
 * expected answer is none and not a guess.
 */
#include "model/WorkspaceSpaceTopology.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

// An empty uuid becomes an absent one, so a space without a uuid can be written by leaving the
// argument out.
WorkspaceSpaceDescriptor space(std::uint64_t id, int order, QString uuid = {})
{
    return {WorkspaceSpaceID{id}, uuid.isEmpty() ? std::nullopt : std::optional<QString>(uuid), WorkspaceSpaceKind::user(),
            order};
}

WorkspaceManagedDisplaySpaces group(QString identifier, std::set<std::uint32_t> displays,
                                    std::vector<WorkspaceSpaceDescriptor> spaces, std::optional<std::uint64_t> current)
{
    WorkspaceManagedDisplaySpaces g;
    g.managedDisplayIdentifier = identifier;
    for (auto d : displays)
        g.displayIDs.insert(WorkspaceDisplayID{d});
    g.spaces = std::move(spaces);
    if (current)
        g.currentSpaceID = WorkspaceSpaceID{*current};
    return g;
}

std::vector<std::uint64_t> ids(const std::vector<WorkspaceSpaceDescriptor>& spaces)
{
    std::vector<std::uint64_t> out;
    for (const auto& s : spaces)
        out.push_back(s.id.rawValue);
    return out;
}

// The full and the visible frame start out equal; a test that needs them to differ changes one
// afterwards.
WorkspaceDisplaySnapshot display(std::uint32_t id, WorkspaceRect frame)
{
    return {WorkspaceDisplayID{id}, std::nullopt, QStringLiteral("Display"), frame, frame};
}

WorkspaceRect rect(double x, double y, double w, double h) { return WorkspaceRect{{x, y}, {w, h}}; }

// Space 7 is in both groups. It must appear once, at its first position and with the uuid from the
// first group.
TEST(WorkspaceSpaceTopology, AllSpacesKeepsTheFirstDescriptorOfEachId)
{
    auto first = group("A", {1}, {space(7, 0, "first"), space(3, 1)}, 7);
    auto second = group("B", {2}, {space(7, 0, "second"), space(9, 1)}, 9);
    const auto all = WorkspaceSpaceTopology::allSpaces({first, second});
    EXPECT_EQ(ids(all), (std::vector<std::uint64_t>{7, 3, 9}));
    EXPECT_EQ(all.front().uuid, QStringLiteral("first"));

    // The duplicate is dropped only within one answer: display 2 still gets 7 from its own group,
    // although the other group lists it too.
    EXPECT_EQ(ids(WorkspaceSpaceTopology::spacesForDisplay(WorkspaceDisplayID{2}, {first, second})),
              (std::vector<std::uint64_t>{7, 9}));
    EXPECT_TRUE(WorkspaceSpaceTopology::spacesForDisplay(WorkspaceDisplayID{5}, {first, second}).empty());
    EXPECT_TRUE(WorkspaceSpaceTopology::allSpaces({}).empty());
}

TEST(WorkspaceSpaceTopology, CurrentSpaceNeedsEveryGroupOfTheDisplayToAgree)
{
    struct Row {
        const char* name;
        std::vector<WorkspaceManagedDisplaySpaces> groups;
        std::optional<std::uint64_t> expected;
    };
    // Each row asks about display 1. One group of that display without a current space is enough
    // to make the answer absent, even if another group names one.
    const std::vector<Row> rows = {
        {"no group", {group("A", {2}, {space(1, 0)}, 1)}, std::nullopt},
        {"one group", {group("A", {1}, {space(1, 0)}, 1)}, 1},
        {"group without current", {group("A", {1}, {space(1, 0)}, 1), group("B", {1}, {}, std::nullopt)}, std::nullopt},
        {"agreeing groups", {group("A", {1}, {space(4, 0)}, 4), group("B", {1}, {space(4, 0)}, 4)}, 4},
        {"disagreeing groups", {group("A", {1}, {space(4, 0)}, 4), group("B", {1}, {space(5, 0)}, 5)}, std::nullopt},
    };
    for (const auto& row : rows) {
        const auto current = WorkspaceSpaceTopology::currentSpaceForDisplay(WorkspaceDisplayID{1}, row.groups);
        EXPECT_EQ(current ? std::optional<std::uint64_t>(current->rawValue) : std::nullopt, row.expected) << row.name;
    }
}

TEST(WorkspaceSpaceTopology, DisplayForFrameTakesTheLargestOverlapAndRefusesTies)
{
    // The displays stand side by side and share the edge at x = 1000.
    const std::vector<WorkspaceDisplaySnapshot> displays = {display(1, rect(0, 0, 1000, 800)),
                                                            display(2, rect(1000, 0, 1000, 800))};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        WorkspaceRect frame;
        std::optional<std::uint32_t> expected;
    };
    // The overlap areas decide. A frame from 900 to 1200 covers 100 × 100 of the first display and
    // 200 × 100 of the second, so the second wins; from 900 to 1100 both get 10000 and neither
    // does. Moving that frame by 0.0000001 changes the difference by about 0.00002, which still
    // counts as a tie. A height of −5 at y = 10 means 5 to 10. The infinite width is refused
    // although its part on the second display would be larger.
    const std::vector<Row> rows = {
        {"inside first", rect(10, 10, 100, 100), 1},
        {"mostly second", rect(900, 10, 300, 100), 2},
        {"exact tie", rect(900, 10, 200, 100), std::nullopt},
        {"tie within 0.001", rect(900.0000001, 10, 200, 100), std::nullopt},
        {"outside all", rect(5000, 5000, 10, 10), std::nullopt},
        {"touching only", rect(-100, 0, 100, 100), std::nullopt},
        {"zero width", rect(10, 10, 0, 100), std::nullopt},
        {"negative height reads standardised", rect(10, 10, 100, -5), 1},
        {"not finite", rect(nan, 10, 100, 100), std::nullopt},
        {"infinite size", rect(10, 10, inf, 100), std::nullopt},
    };
    for (const auto& row : rows) {
        const auto found = WorkspaceSpaceTopology::displayForFrame(row.frame, displays);
        EXPECT_EQ(found ? std::optional<std::uint32_t>(found->rawValue) : std::nullopt, row.expected) << row.name;
    }
}

TEST(WorkspaceSpaceTopology, EqualityNoticesOneVisibleFrameCoordinate)
{
    WorkspaceSpaceTopology a;
    a.displays = {display(1, rect(0, 0, 100, 100))};
    WorkspaceSpaceTopology b = a;
    EXPECT_EQ(a, b);
    // The full frame stays the same, so equality has to look at the visible frame as well.
    b.displays[0].visibleFrame.origin.y = 25;
    EXPECT_NE(a, b);
}

TEST(WorkspaceSpaceIdentifiers, SpaceIdsOrderNumericallyAndKindsMapTypes)
{
    // As text, "10" would sort before "2".
    EXPECT_LT(WorkspaceSpaceID{2}, WorkspaceSpaceID{10});
    // 4294967296 is 2^32; cut to 32 bits it would become 0 and sort before 9.
    EXPECT_LT(WorkspaceSpaceID{9}, WorkspaceSpaceID{4294967296ULL});
    EXPECT_EQ(WorkspaceSpaceKind::fromType(0), WorkspaceSpaceKind::user());
    EXPECT_EQ(WorkspaceSpaceKind::fromType(4), WorkspaceSpaceKind::fullscreen());
    EXPECT_EQ(WorkspaceSpaceKind::fromType(2), WorkspaceSpaceKind::other(2));
    // An unnamed kind keeps its number, so two of them are equal only if the numbers agree.
    EXPECT_NE(WorkspaceSpaceKind::other(2), WorkspaceSpaceKind::other(3));
}

} // namespace
} // namespace sorvan
