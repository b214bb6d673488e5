// The two location rules and the viewpoint equivalence the migration engine decides with.

#include "MigrationSamples.h"

#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMigrationViewpoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace sorvan {
namespace {

using samples::at;
using samples::uuid;

// Returns a new value on each call, so a case can change one copy and compare it with the other.
// Space number and space UUID are both set, which lets a case alter or remove either one alone.
WorkspaceLocationEvidence basePlace()
{
    return {uuid(1), QStringLiteral("DISPLAY-A"), 4, QStringLiteral("SPACE-4"), QStringLiteral("Built-in"),
            QStringLiteral("桌面 2"), at(10)};
}

// Two answers are expected because the same place is the stricter rule: the same space on another
// display is true for the first and false for the second.
struct LocationCase {
    std::string name;
    std::function<void(WorkspaceLocationEvidence&)> change; // applied to the second evidence
    bool sameSpace;
    bool samePlace;
};

void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << c.name;
}

class LocationRules : public ::testing::TestWithParam<LocationCase> {};

// The cases pin down that the same space needs equal runs, equal space numbers and no
// contradiction between the space UUIDs. The same place needs an equal display UUID on top.
TEST_P(LocationRules, CompareOnlyRunDisplayAndSpace)
{
    const WorkspaceLocationEvidence first = basePlace();
    WorkspaceLocationEvidence second = basePlace();
    GetParam().change(second);
    // Each rule is asked in both directions, which matters most when only one side knows its space
    // UUID.
    EXPECT_EQ(first.isSameSpace(second), GetParam().sameSpace);
    EXPECT_EQ(second.isSameSpace(first), GetParam().sameSpace);
    EXPECT_EQ(first.isSamePlace(second), GetParam().samePlace);
    EXPECT_EQ(second.isSamePlace(first), GetParam().samePlace);
}

// Number and UUID of a space must both agree: 4 against 5 fails although both say SPACE-4, and
// SPACE-4 against SPACE-5 fails although both say 4. A UUID missing on one side is no
// contradiction. Display UUIDs compare with letter case, so "display-a" is another display.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationRules,
    ::testing::Values(
        LocationCase{"Identical", [](auto&) {}, true, true},
        LocationCase{"PresentationAndTimeDiffer",
                     [](auto& e) {
                         // Names, labels and the time of observation take no part in either rule.
                         e.displayName = QStringLiteral("Studio");
                         e.spaceLabel = std::nullopt;
                         e.observedAt = at(99);
                     },
                     true, true},
        LocationCase{"OtherDisplaySameSpace", [](auto& e) { e.displayUUID = QStringLiteral("DISPLAY-B"); }, true,
                     false},
        LocationCase{"DisplayUUIDInOtherCase", [](auto& e) { e.displayUUID = QStringLiteral("display-a"); }, true,
                     false},
        LocationCase{"SpaceUUIDUnknownOnOneSide", [](auto& e) { e.spaceUUID = std::nullopt; }, true, true},
        LocationCase{"OtherSpaceUUID", [](auto& e) { e.spaceUUID = QStringLiteral("SPACE-5"); }, false, false},
        LocationCase{"OtherSpaceNumber", [](auto& e) { e.spaceID = 5; }, false, false},
        LocationCase{"OtherRun", [](auto& e) { e.runtimeSessionID = uuid(2); }, false, false}),
    [](const auto& info) { return info.param.name; });

// The second display has no space UUID, so that a case can make it known.
WorkspaceMigrationViewpoint baseViewpoint()
{
    return {uuid(1),
            {{QStringLiteral("DISPLAY-A"), 4, QStringLiteral("SPACE-4")}, {QStringLiteral("DISPLAY-B"), 7, std::nullopt}},
            QStringLiteral("com.example.editor"),
            at(10)};
}

struct ViewpointCase {
    std::string name;
    std::function<void(WorkspaceMigrationViewpoint&)> change;
    bool equivalent;
};

void PrintTo(const ViewpointCase& c, std::ostream* os)
{
    *os << c.name;
}

class ViewpointEquivalence : public ::testing::TestWithParam<ViewpointCase> {};

// Asking both ways catches a check that only looks for the displays of one side in the other,
// which would accept an unplugged display in one direction.
TEST_P(ViewpointEquivalence, IgnoresTimeAndDisplayOrder)
{
    const WorkspaceMigrationViewpoint first = baseViewpoint();
    WorkspaceMigrationViewpoint second = baseViewpoint();
    GetParam().change(second);
    EXPECT_EQ(first.isEquivalent(second), GetParam().equivalent);
    EXPECT_EQ(second.isEquivalent(first), GetParam().equivalent);
}

// Stricter than the location rules about the space UUID: going from unknown to SPACE-7 already
// breaks equivalence, even with the space number still 7. Displays are matched whatever their
// position in the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewpointEquivalence,
    ::testing::Values(
        ViewpointCase{"Identical", [](auto&) {}, true},
        ViewpointCase{"ObservedLater", [](auto& v) { v.observedAt = at(500); }, true},
        ViewpointCase{"DisplaysListedInOtherOrder", [](auto& v) { std::swap(v.displays[0], v.displays[1]); }, true},
        ViewpointCase{"OtherRun", [](auto& v) { v.runtimeSessionID = uuid(2); }, false},
        ViewpointCase{"OtherFrontmostApplication",
                      [](auto& v) { v.frontmostApplicationBundleIdentifier = QStringLiteral("com.example.mail"); },
                      false},
        ViewpointCase{"DisplayShowsOtherSpace", [](auto& v) { v.displays[0].currentSpaceID = 5; }, false},
        ViewpointCase{"SpaceUUIDBecomesKnown",
                      [](auto& v) { v.displays[1].currentSpaceUUID = QStringLiteral("SPACE-7"); }, false},
        ViewpointCase{"DisplayUnplugged", [](auto& v) { v.displays.pop_back(); }, false},
        ViewpointCase{"DisplayReplaced", [](auto& v) { v.displays[1].displayUUID = QStringLiteral("DISPLAY-C"); },
                      false}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sorvan
