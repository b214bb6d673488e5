/*
 * Checks when a Finder window's card may offer window control, by putting one snapshot and one
 * catalogued window through the availability check. The two builders give a pair that agrees on
 * process and window number, and each case then changes a single thing about it. A failing case
 * therefore points at the one condition it breaks.
 */
#include "app/root/OverviewStoreCardOperations.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

// Both builders use these two values, which is what makes the snapshot and the live window match.
// The mismatch cases move one of them by one: 301 for the process, 43 for the window number.
constexpr std::int32_t finderPID = 300;
constexpr std::uint32_t windowNumber = 42;

// The catalogued side of the pair: a current, raisable Finder window whose window server identity
// carries the shared process and number.
LiveWindow finderWindow()
{
    const LiveProcessIdentity process{QStringLiteral("com.apple.finder"), finderPID, std::nullopt};
    return LiveWindow(LiveWindowID{QUuid(QStringLiteral("00000000-0000-4000-8000-000000000001"))},
                      LiveWindowKind::finder, process, QStringLiteral("Finder"), QStringLiteral("Documents"),
                      WorkspaceRect{100, 100, 400, 300}, LiveWindowDesktopMembership::verifiedCurrent(),
                      {LiveWindowCapabilities::raise}, LiveWindowReadState::current(), std::nullopt,
                      WindowServerWindowIdentity{finderPID, windowNumber, std::nullopt},
                      WindowListingEligibility::eligible(), QDateTime::fromSecsSinceEpoch(1'700'000'000));
}

FinderWindowSnapshot mappedSnapshot()
{
    // Only the number and the owner are filled in; they are what ties the snapshot to the
    // catalogued window.
    WindowServerWindow window;
    window.cgWindowID = windowNumber;
    window.ownerPID = finderPID;
    return FinderWindowSnapshot{
        .sourceWindowID = 7,
        .name = FinderMetadataState<QString>::available(QStringLiteral("Documents")),
        .location = FinderMetadataState<FinderWindowLocation>::available(
            {QStringLiteral("file:///Users/a/Documents/"), QStringLiteral("Documents")}),
        .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
        .cgWindowMapping = FinderCGWindowMappingState::Mapped{window},
        .virtualLocation = std::nullopt,
        .minimized = std::nullopt,
        .maximized = std::nullopt,
        .resizable = std::nullopt,
    };
}

// One change away from a controllable file-manager window.
struct ControlCase {
    const char* name;
    // Takes both sides by reference, so a case can spoil either the snapshot or the catalogued
    // window.
    std::function<void(FinderWindowSnapshot&, LiveWindow&)> change;
    bool available;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class FinderWindowControl : public ::testing::TestWithParam<ControlCase> {};

// The unchanged pair must give true and every single change false, so no one condition can make up
// for another.
TEST_P(FinderWindowControl, NeedsTheMappedWindowCatalogedAsCurrentAndRaisable)
{
    FinderWindowSnapshot snapshot = mappedSnapshot();
    LiveWindow live = finderWindow();
    // Must run before the map is built: the map stores a copy of the window, and a later change to
    // the local one would not reach the check.
    GetParam().change(snapshot, live);
    const std::unordered_map<LiveWindowID, LiveWindow, Hash> windows{{live.id, live}};
    EXPECT_EQ(OverviewStoreCardOperations::isFinderWindowControlAvailable(snapshot, windows), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinderWindowControl,
    ::testing::Values(
        ControlCase{"Controllable", [](FinderWindowSnapshot&, LiveWindow&) {}, true},
        ControlCase{"NotMapped",
                    [](FinderWindowSnapshot& s, LiveWindow&) {
                        // The catalogued window stays intact here; the snapshot alone no longer
                        // says which window it belongs to.
                        s.cgWindowMapping = FinderCGWindowMappingState::NotFound{finderPID};
                    },
                    false},
        ControlCase{"ApplicationWindow", [](FinderWindowSnapshot&, LiveWindow& w) { w.kind = LiveWindowKind::application; },
                    false},
        ControlCase{"OtherNumber", [](FinderWindowSnapshot&, LiveWindow& w) { w.windowServerIdentity->cgWindowID = 43; },
                    false},
        ControlCase{"OtherProcess",
                    [](FinderWindowSnapshot&, LiveWindow& w) { w.windowServerIdentity->processIdentifier = 301; },
                    false},
        ControlCase{"NoWindowServerIdentity",
                    [](FinderWindowSnapshot&, LiveWindow& w) { w.windowServerIdentity.reset(); }, false},
        ControlCase{"Stale",
                    [](FinderWindowSnapshot&, LiveWindow& w) {
                        // The identity still matches, so this case shows that a match is not
                        // enough once the last reading is out of date.
                        w.readState = LiveWindowReadState::stale(QStringLiteral("gone"));
                    },
                    false},
        ControlCase{"CannotBeRaised", [](FinderWindowSnapshot&, LiveWindow& w) { w.capabilities = {}; }, false}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
