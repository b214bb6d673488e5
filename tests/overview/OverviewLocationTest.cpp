/*
 * Checks how the store reads displays and Spaces and how it words the location of a window, using
 * a simulated desktop with two displays. Reading the topology fills the location context; applying
 * a catalog entry records the window's bounds and Spaces; a location presentation then compares
 * the two. The order matters: a window has to be placed on its Space before it is catalogued, and
 * a change to the desktop shows after the next topology read. Finder windows take their location
 * from the catalogued live window they match.
 */
#include "OverviewSamples.h"
#include "SnapshotApplyFixture.h"

#include "localisation/L10n.h"

namespace sorvan::test {
namespace {

// Expected texts go through the same lookup as the store's, so the comparisons hold in whichever
// language the tests run.
QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

class Location : public SnapshotApplyFixture {
protected:
    // Takes a new snapshot on each call and returns a copy; changing the result does not change
    // the desktop.
    sim::SimDisplay displayAt(std::size_t index) { return sim().desktop().snapshot().displays.at(index); }

    // Catalogues the window with the given bounds and reads its location.
    LiveWindowID catalogue(const sim::SimWindow& window, const WorkspaceRect& bounds)
    {
        WindowCatalogDisplayEntry entry = entryOf(window, 1);
        // Replaces the simulated bounds, so a test can put the catalogued window elsewhere without
        // moving the simulated one.
        entry.window.bounds = bounds;
        apply(OverviewCategory::application, {entry});
        return entry.window.id;
    }
};

TEST_F(Location, TopologyReadWithoutDiagnosticsIsVerified)
{
    store->readDesktopTopology();
    EXPECT_TRUE(store->locationContext.value().currentStateIsVerified);
    EXPECT_FALSE(store->locationContext.value().diagnostic);
    EXPECT_EQ(store->locationContext.value().displays.size(), 2u);

    // A Space entry that is no dictionary is skipped with a diagnostic; the rest is read.
    sim().desktop().insertRawSpaceEntry(displayAt(0).id, 0, platform::Value::fromSigned(7));
    store->readDesktopTopology();
    ASSERT_EQ(store->locationContext.value().displays.size(), 2u);
    // One unreadable entry costs the whole reading its verified state, although both displays are
    // still listed.
    EXPECT_FALSE(store->locationContext.value().currentStateIsVerified);
    EXPECT_TRUE(store->locationContext.value().diagnostic);
}

TEST_F(Location, WithoutTopologyTheScreensWithANumberGiveTheDisplays)
{
    store->readDesktopTopology();
    // A copy, because the second read below replaces the context it came from.
    const auto spaces = store->locationContext.value().spaces;
    ASSERT_FALSE(spaces.empty());
    sim::SimDisplay unnumbered = displayAt(1);
    unnumbered.id = 9;
    unnumbered.uuid = QStringLiteral("UNNUMBERED");
    // Moves the copy right by its own width so that it does not lie over display 1; the visible
    // frame gets the same shift.
    unnumbered.frame.origin.x += unnumbered.frame.size.width;
    unnumbered.visibleFrame.origin.x += unnumbered.frame.size.width;
    unnumbered.reportsScreenNumber = false;
    unnumbered.spaces.clear();
    sim().desktop().addDisplay(unnumbered);
    // A null answer leaves the store without a topology, so it has to build the displays from the
    // screens.
    sim().desktop().answerManagedDisplaySpaces(sim::SimRawAnswer::null());

    store->readDesktopTopology();

    const WorkspaceLocationContext& context = store->locationContext.value();
    ASSERT_EQ(context.displays.size(), 2u) << "the screen without a number is skipped";
    // Screens tell nothing about Spaces, so the displays built from them list none.
    EXPECT_TRUE(context.displays[0].spaceIDs.empty());
    EXPECT_FALSE(context.currentStateIsVerified);
    ASSERT_TRUE(context.diagnostic);
    EXPECT_FALSE(context.diagnostic->isEmpty());
    EXPECT_EQ(context.spaces, spaces) << "the Spaces of the last read stay";
}

TEST_F(Location, SpaceOfAnotherDisplayIsAnInconsistentReading)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    // The bounds lie on display 0 but the Space belongs to display 1, which is the disagreement
    // the status reports.
    placeOnSpace(inbox, displayAt(1).spaces.front().id);
    const LiveWindowID id = catalogue(inbox, {100, 100, 400, 300});

    const auto presentation = store->locationPresentation(id);
    EXPECT_EQ(presentation.status, lookedUp("位置读数不一致"));
    EXPECT_EQ(presentation.diagnostic, lookedUp("窗口几何与桌面拓扑不一致，需要重新读取位置"));

    // Straddling both displays equally: no display, so nothing to disagree with.
    const LiveWindowID straddling = catalogue(inbox, {1240, 100, 400, 300});
    EXPECT_NE(store->locationPresentation(straddling).status, lookedUp("位置读数不一致"));

    const auto own = displayAt(0).spaces.front().id;
    // The Space now belongs to the display under the window; cataloguing it again makes the store
    // read that Space.
    placeOnSpace(inbox, own);
    const LiveWindowID consistent = catalogue(inbox, {100, 100, 400, 300});
    EXPECT_NE(store->locationPresentation(consistent).status, lookedUp("位置读数不一致"));
    EXPECT_TRUE(store->locationPresentation(windowIDOf(99)).badges.empty()) << "no location data, no badges";
}

TEST_F(Location, DisplayWithoutSpacesNeverDisagrees)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    placeOnSpace(inbox, displayAt(1).spaces.front().id);
    const LiveWindowID id = catalogue(inbox, {100, 100, 400, 300});
    // The window keeps the Space read before, but the displays now list no Spaces, so there is
    // nothing to compare it with.
    sim().desktop().answerManagedDisplaySpaces(sim::SimRawAnswer::null());
    store->readDesktopTopology();
    EXPECT_NE(store->locationPresentation(id).status, lookedUp("位置读数不一致"));
}

TEST_F(Location, AStaleWindowKeepsItsLastSpacesAndAwaitsVerification)
{
    const sim::SimWindow inbox = sim().openWindow(mail, {100, 100, 400, 300});
    WindowCatalogDisplayEntry entry = entryOf(inbox, 1);
    entry.window.bounds = {100, 100, 400, 300};
    apply(OverviewCategory::application, {entry});
    const std::vector<std::uint64_t> read = store->windowSpaceIDs.value().at(entry.window.id);
    ASSERT_FALSE(read.empty());

    // The same entry is applied again with just its read state changed, so any change in the
    // Spaces would come from the handling of stale windows.
    entry.window.readState = LiveWindowReadState::stale(QStringLiteral("读取超时"));
    apply(OverviewCategory::application, {entry});

    EXPECT_EQ(store->windowSpaceIDs.value().at(entry.window.id), read) << "not read again, not dropped";
    const auto presentation = store->locationPresentation(entry.window.id);
    EXPECT_EQ(presentation.status, lookedUp("位置待核验"));
    EXPECT_EQ(presentation.diagnostic, lookedUp("窗口状态待核验；保留上次读取的位置"));
}

TEST_F(Location, ADrawerDisplayMissingFromTheTopologyIsNoLongerCurrent)
{
    store->readDesktopTopology();
    // Copied out before the next read, which replaces the context.
    const QString shown = store->locationContext.value().displays.at(1).id;
    store->setDrawerDisplayID(shown);
    store->readDesktopTopology();
    EXPECT_EQ(store->locationContext.value().currentDisplayID, shown);

    // The id matches no display of the desktop. The read clears the current display instead of
    // keeping the earlier one.
    store->setDrawerDisplayID(QStringLiteral("UNPLUGGED"));
    store->readDesktopTopology();
    EXPECT_EQ(store->locationContext.value().currentDisplayID, std::nullopt);
}

TEST_F(Location, FinderWindowWithoutAVerifiedLiveWindowIsUnverified)
{
    const sim::SimWindow folder = sim().openWindow(finder, {100, 100, 400, 300});
    WindowCatalogDisplayEntry entry = entryOf(folder, 1, LiveWindowKind::finder);
    apply(OverviewCategory::finder, {entry});
    const QString unverified = lookedUp("尚未核对 Finder 的精确窗口身份");

    // Same process and same window number as the catalogued window, so the Finder window gets
    // exactly that window's presentation.
    const auto matched = store->finderLocationPresentation(finderWindow(70, folder.ownerPID, folder.number));
    EXPECT_EQ(matched, store->locationPresentation(entry.window.id));

    // Several candidates mean that no single live window can be named, so none is picked.
    const auto duplicates = store->finderLocationPresentation(
        finderWindow(71, FinderCGWindowMappingState::DuplicateCandidates{folder.ownerPID, {}}));
    EXPECT_EQ(duplicates.diagnostic, unverified);
    // The window number is right but the process is off by 1000; a number alone is not enough for
    // a match.
    const auto otherProcess =
        store->finderLocationPresentation(finderWindow(72, folder.ownerPID + 1000, folder.number));
    EXPECT_EQ(otherProcess.diagnostic, unverified);
    EXPECT_EQ(otherProcess, duplicates);
}

} // namespace
} // namespace sorvan::test
