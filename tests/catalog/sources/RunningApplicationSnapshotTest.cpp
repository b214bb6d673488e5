/*
 * Starts five processes on the simulated desktop, one of them without a bundle identifier, and
 * checks that the provider returns the other four in launch order with their names, pids and
 * launch dates.
 */
#include "SourceTestSupport.h"

#include "catalog/sources/SystemRunningApplicationSnapshotProvider.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"

namespace sorvan::test {
namespace {

class RunningApplications : public sim::SimDesktopTest {};

TEST_F(RunningApplications, ListsEveryApplicationWithABundleIdentifierInTheSystemsOrder)
{
    using platform::ApplicationActivationPolicy;
    sim::SimDesktop& desktop = sim().desktop();
    const sim::SimProcess zeta = sim().launchApp(QStringLiteral("com.example.zeta"));
    // An empty bundle identifier, so this process must have no row in the result.
    desktop.launchProcess({0, QString(), QStringLiteral("Helper"), at(0)});
    // Has neither a name nor a launch date: the bundle identifier must stand in for the name, and
    // the date must come back as nullopt.
    const sim::SimProcess agent = desktop.launchProcess(
        {0, QStringLiteral("com.example.agent"), QString(), QDateTime(), ApplicationActivationPolicy::prohibited});
    const sim::SimProcess menu = desktop.launchProcess(
        {0, QStringLiteral("com.example.menu"), QStringLiteral("Menu"), at(5), ApplicationActivationPolicy::accessory});
    // Launched last though first by name, so a list sorted by name would fail.
    const sim::SimProcess alpha = sim().launchApp(QStringLiteral("com.example.alpha"));

    VirtualLoop loop;
    SystemRunningApplicationSnapshotProvider provider(sim().system().workspace, MainExecutor(loop.executor()));
    const std::vector<RunningApplicationSnapshot> snapshots = loop.runTask(provider.snapshots());

    // The flag after the pid is false for the prohibited and the accessory process.
    const std::vector<RunningApplicationSnapshot> expected = {
        {QStringLiteral("com.example.zeta"), QStringLiteral("zeta"), zeta.pid, true, zeta.launchDate},
        {QStringLiteral("com.example.agent"), QStringLiteral("com.example.agent"), agent.pid, false, std::nullopt},
        {QStringLiteral("com.example.menu"), QStringLiteral("Menu"), menu.pid, false, at(5)},
        {QStringLiteral("com.example.alpha"), QStringLiteral("alpha"), alpha.pid, true, alpha.launchDate},
    };
    EXPECT_EQ(snapshots, expected);
    // One system call must serve the whole list, however many processes it holds.
    EXPECT_EQ(desktop.callCount(QStringLiteral("NSWorkspace.runningApplications")), 1);
}

} // namespace
} // namespace sorvan::test
