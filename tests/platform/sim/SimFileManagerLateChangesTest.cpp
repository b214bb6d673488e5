/*
 * Checks that a change scripted to show after a time appears on the desktop by the clock alone.
 * One parameterized test sends a case's request to the file manager, advances the clock to just
 * before and then onto the scripted time, and looks at the window server's state at both moments.
 * The request is accepted without an error at once; its visible effect is what waits.
 */
#include "SimFileManagerTestSupport.h"

#include "platform/QuickDrawRect.h"

#include <functional>
#include <ostream>
#include <string>

namespace sorvan::sim::test {
namespace {

using namespace std::chrono_literals;
namespace Property = platform::FinderScripting::Property;

// One change the file manager accepts, scripted to show 100 ms late, and how it shows.
struct LateChangeCase {
    const char* name;
    // Sets one field of the timings and leaves the other kinds of change at their defaults.
    std::function<void(SimFileManagerTimings&)> script;
    std::function<AppleEventDescriptor(std::int32_t pid, std::uint32_t window)> request;
    // Looks at the desktop and not at the file manager, so that no read can be what brings the
    // change about.
    std::function<bool(SimDesktop&, std::uint32_t window)> shown;
};

void PrintTo(const LateChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileManagerLateChanges : public SimFileManagerTest, public ::testing::WithParamInterface<LateChangeCase> {};

TEST_P(FileManagerLateChanges, ShowWhenTheirTimeHasPassed)
{
    // Pending changes have to follow the clock that the test advances, so it is handed over before
    // the request is sent.
    sim().useClock(clock_);
    SimFileManagerTimings timings;
    GetParam().script(timings);
    fileManager().setTimings(downloads_.number, timings);

    EXPECT_FALSE(send(sim(), GetParam().request(finder_.pid, downloads_.number)).error);
    // 99 ms is still too early and 100 ms is enough: the scripted time itself counts as passed.
    clock_.advanceTo(99ms);
    EXPECT_FALSE(GetParam().shown(sim().desktop(), downloads_.number));
    clock_.advanceTo(100ms);
    EXPECT_TRUE(GetParam().shown(sim().desktop(), downloads_.number)) << "no read of the file manager was needed";
}

// A free function, because the lambdas of the cases are written outside the fixture and can't use
// its members.
AppleEventDescriptor setProperty(std::int32_t pid, std::uint32_t window, platform::FourCharCode property,
                                 const AppleEventDescriptor& value)
{
    return event("core", "setd", toProcess(pid), propertySpecifier(window, property), value);
}

INSTANTIATE_TEST_SUITE_P(
    Sim, FileManagerLateChanges,
    ::testing::Values(
        LateChangeCase{"Collapse", [](SimFileManagerTimings& t) { t.collapse = SimWriteTiming::afterTime(100ms); },
                       [](std::int32_t pid, std::uint32_t window) {
                           return setProperty(pid, window, Property::collapsed, AppleEventDescriptor::boolean(true));
                       },
                       [](SimDesktop& desktop, std::uint32_t window) { return desktop.window(window)->minimized; }},
        LateChangeCase{"Bounds", [](SimFileManagerTimings& t) { t.bounds = SimWriteTiming::afterTime(100ms); },
                       [](std::int32_t pid, std::uint32_t window) {
                           return setProperty(
                               pid, window, Property::bounds,
                               *AppleEventDescriptor::withData("qdrt", platform::QuickDrawRect{50, 50, 250, 450}.data()));
                       },
                       [](SimDesktop& desktop, std::uint32_t window) {
                           // Edges 50, 50, 250, 450 give a width of 450 - 50 = 400 and a height of
                           // 250 - 50 = 200.
                           return desktop.window(window)->bounds == WorkspaceRect{50, 50, 400, 200};
                       }},
        LateChangeCase{"Raise", [](SimFileManagerTimings& t) { t.raise = SimWriteTiming::afterTime(100ms); },
                       [](std::int32_t pid, std::uint32_t window) {
                           return event("misc", "actv", toProcess(pid), windowSpecifier(window));
                       },
                       [](SimDesktop& desktop, std::uint32_t window) {
                           // downloads_ begins behind documents_, so being first in the list
                           // proves the raise.
                           return desktop.snapshot().windows.front().number == window;
                       }},
        LateChangeCase{"Close", [](SimFileManagerTimings& t) { t.close = SimWriteTiming::afterTime(100ms); },
                       [](std::int32_t pid, std::uint32_t window) {
                           return event("core", "clos", toProcess(pid), windowSpecifier(window));
                       },
                       [](SimDesktop& desktop, std::uint32_t window) { return !desktop.window(window); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::sim::test
