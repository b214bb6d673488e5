/*
 * Sets up a simulated desktop with three running applications and hands catalog snapshots straight
 * to a store, without a catalog refresh. The applications are launched first and the store is made
 * last. A test then turns simulated windows into catalog entries and applies them, either for a
 * whole category or for one process. Process identities are taken from the simulated launches, so
 * entries and windows agree on their owner.
 */
#include "SnapshotApplyFixture.h"

#include "OverviewStoreFixture.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"

namespace sorvan::test {

void SnapshotApplyFixture::SetUp()
{
    SimDesktopTest::SetUp();
    sim().passBlockedTimeOn(loop.clock());
    mail = sim().launchApp(QStringLiteral("com.apple.mail"));
    finder = sim().launchApp(QStringLiteral("com.apple.finder"));
    notes = sim().launchApp(QStringLiteral("com.apple.Notes"));
    store = makeStore();
}

std::shared_ptr<OverviewStore> SnapshotApplyFixture::makeStore()
{
    OverviewStoreServices services = idleStoreServices(loop, mainActor);
    // The native symbols come from the simulator's loader, so the store's space calls reach the
    // simulated desktop. Stores made by separate calls still share the loop and the scheduler.
    services.spaceAccess = WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system());
    services.previewScheduler = scheduler;
    return OverviewStore::create(std::move(services));
}

LiveProcessIdentity SnapshotApplyFixture::processOfWindow(const sim::SimWindow& window) const
{
    // Finder and Notes are matched by pid and anything else counts as Mail, so pass only windows
    // of the three applications launched in `SetUp`.
    const sim::SimProcess& owner = window.ownerPID == finder.pid ? finder : window.ownerPID == notes.pid ? notes : mail;
    return LiveProcessIdentity{owner.bundleIdentifier, owner.pid, owner.launchDate};
}

WindowCatalogDisplayEntry SnapshotApplyFixture::entryOf(const sim::SimWindow& window, int number, LiveWindowKind kind,
                                                        const QString& title)
{
    const LiveProcessIdentity process = processOfWindow(window);
    // The number is padded to twelve decimal digits: 7 gives 00000000-0000-4000-8000-000000000007.
    // The same number always gives the same id, so different windows need different numbers.
    const QUuid id(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
    return WindowCatalogDisplayEntry{
        LiveWindow(LiveWindowID{id}, kind, process, process.applicationBundleIdentifier, title,
                   WorkspaceRect{100, 100, 400, 300}, LiveWindowDesktopMembership::verifiedCurrent(),
                   {LiveWindowCapabilities::raise}, LiveWindowReadState::current(), std::nullopt,
                   WindowServerWindowIdentity{window.ownerPID, window.number, process.launchDate},
                   WindowListingEligibility::eligible(), loop.clock()),
        std::nullopt,
    };
}

void SnapshotApplyFixture::placeOnSpace(const sim::SimWindow& window, std::uint64_t space)
{
    // The list has one space and so replaces any the window was on. Entries built earlier do not
    // change.
    sim().desktop().setWindowSpaces(window.number, {space});
}

void SnapshotApplyFixture::apply(OverviewCategory category, const std::vector<WindowCatalogDisplayEntry>& entries,
                                 const WindowCatalogTables::SourceStateMap& states,
                                 std::optional<NSErrorSnapshot> failure, bool visible)
{
    store->applyRefreshSnapshot(OverviewCatalogSourceUpdate{category, true, std::move(failure), std::nullopt}, entries,
                                states, visible);
}

void SnapshotApplyFixture::applyApplication(OverviewStore& target, const LiveProcessIdentity& process,
                                            const std::vector<WindowCatalogDisplayEntry>& entries,
                                            const WindowCatalogTables::SourceStateMap& states)
{
    // Marked as not complete and tied to one process, unlike `apply`, whose update is complete and
    // names none. The store is a parameter, so a test can feed a second one.
    target.applyRefreshSnapshot(
        OverviewCatalogSourceUpdate{OverviewCategory::application, false, std::nullopt, process}, entries, states,
        false);
}

} // namespace sorvan::test
