/*
 * Exercises moving a Scene's location from a deleted desktop to the current desktop of the same
 * display, for one Scene through rebindWorkspace and for the catalog through
 * rebindDeletedDesktopWorkspaces. Each test saves its Scenes first and then changes the desktop,
 * so that the stored location is out of date when the coordinator compares the two. The outcome is
 * read in several places that must agree: the returned and the stored definition, the changes
 * counter, the notices of an open editor and the log. rebindingWorkspaceIDs marks Scenes in work
 * and has to be empty again after success and failure alike.
 */
#include "CoordinatorTest.h"

#include "foundation/LogCapture.h"
#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"
#include "model/WorkspaceDisplayName.h"

#include <set>
#include <utility>
#include <vector>

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");

class Rebind : public CoordinatorTest {
protected:
    WorkspaceDefinition sceneOn(std::uint64_t space)
    {
        return saveScene({kNotes}, WorkspaceLocationBinding::bound(location(1, space)));
    }
    // Reads the repository rather than a result the coordinator returned, so a definition that was
    // never written cannot pass. The Scene must exist, as the optional is dereferenced unchecked.
    WorkspaceDefinition stored(const QUuid& id) { return *run(repository->workspace(id)); }
    // Matches success and failure lines alike; tests that care about the kind filter for a longer
    // text.
    QStringList rebindLines(const LogCapture& log) const
    {
        return log.texts(lcWorkspaceApply()).filter(QStringLiteral("scene-rebind"));
    }
};

TEST_F(Rebind, BindsASceneWhoseDesktopWasDeletedToTheDisplaysCurrentOne)
{
    const WorkspaceDefinition saved = sceneOn(2);
    sim().desktop().removeSpace(2);
    // Time has to pass between the save and the rebind, because updatedAt is expected to grow
    // strictly.
    loop.runFor(std::chrono::seconds(5));
    const LogCapture log;

    const WorkspaceDefinition rebound = run(coordinator->rebindWorkspace(saved));
    EXPECT_EQ(rebound, stored(saved.workspaceID)) << "exactly the stored definition";
    ASSERT_TRUE(rebound.location.evidence());
    // Building the binding anew from its own evidence and comparing shows that the rebound
    // location is an ordinary bound one with nothing left over from the old desktop.
    EXPECT_EQ(rebound.location, WorkspaceLocationBinding::bound(*rebound.location.evidence()));
    EXPECT_EQ(rebound.location.evidence()->spaceID, 1u) << "display 1's current desktop";
    EXPECT_GT(rebound.revision, saved.revision);
    EXPECT_GT(rebound.updatedAt, saved.updatedAt);
    // Saving a Scene does not count as a change, so the single one belongs to the rebind.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(coordinator->rebindingWorkspaceIDs().empty());
    EXPECT_EQ(rebindLines(log).size(), 1);
}

// A binding made before the save and a desktop change made after it, which together must give the
// rebind nothing to do.
struct UnchangedCase {
    const char* name;
    // Takes the base fixture because RebindUnchanged is declared further down. The cases cast down
    // to it, which holds since the test passes itself.
    std::function<WorkspaceLocationBinding(Rebind&)> location;
    std::function<void(sim::SimDesktop&)> change;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const UnchangedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RebindUnchanged : public Rebind, public ::testing::WithParamInterface<UnchangedCase> {
public:
    // Gives the case lambdas, which stand outside the class, a public way to the fixture's
    // location.
    WorkspaceLocationEvidence at(std::uint32_t display, std::uint64_t space) { return location(display, space); }
};

TEST_P(RebindUnchanged, ReturnsTheSceneAsItWas)
{
    const WorkspaceDefinition saved = saveScene({kNotes}, GetParam().location(*this));
    GetParam().change(sim().desktop());
    EXPECT_EQ(run(coordinator->rebindWorkspace(saved)), saved);
    // An equal return value alone would not rule out a write; the unmoved revision does.
    EXPECT_EQ(stored(saved.workspaceID).revision, saved.revision);
    EXPECT_EQ(changes, 0);
}

// An unbound Scene has no desktop to lose, so it comes back unchanged even when the desktops
// cannot be read. A bound Scene in the same situation fails, as the test of the whole pass shows
// further down.
INSTANTIATE_TEST_SUITE_P(
    Rebind, RebindUnchanged,
    ::testing::Values(
        UnchangedCase{"UnboundEvenWithUnreadableDesktops", [](Rebind&) { return WorkspaceLocationBinding::unbound(); },
                      [](sim::SimDesktop& desktop) { desktop.answerManagedDisplaySpaces(sim::SimRawAnswer::null()); }},
        UnchangedCase{"DesktopStillThere",
                      [](Rebind& t) { return WorkspaceLocationBinding::bound(static_cast<RebindUnchanged&>(t).at(1, 2)); },
                      [](sim::SimDesktop&) {}},
        UnchangedCase{"DisplayDisconnected",
                      [](Rebind& t) {
                          // Neither this display nor desktop 77 exists here. A missing desktop
                          // counts as deleted only while its display is connected, so the Scene
                          // keeps its place for the display's return.
                          WorkspaceLocationEvidence elsewhere = static_cast<RebindUnchanged&>(t).at(1, 2);
                          elsewhere.displayUUID = QStringLiteral("A6F1C2D3-4B5E-4F60-8172-93A4B5C6D7E8");
                          elsewhere.spaceID = 77;
                          elsewhere.spaceUUID = QStringLiteral("GONE");
                          return WorkspaceLocationBinding::bound(elsewhere);
                      },
                      [](sim::SimDesktop&) {}}),
    CaseName());

TEST_F(Rebind, TellsTheOpenEditorOfTheSceneTheDefinitionBeforeAndAfter)
{
    const WorkspaceDefinition saved = sceneOn(2);
    // The editor has to be open before the rebind, since the notice goes to the model that exists
    // at that moment.
    run(coordinator->openEditor(saved.workspaceID));
    ASSERT_EQ(editorWindows->models.size(), 1u);
    sim().desktop().removeSpace(2);
    loop.runFor(std::chrono::seconds(5));

    const WorkspaceDefinition rebound = run(coordinator->rebindWorkspace(saved));

    using Notice = std::pair<WorkspaceDefinition, WorkspaceDefinition>;
    EXPECT_EQ(editorWindows->models.front()->rebindNotices, std::vector<Notice>({{saved, rebound}}));
}

TEST_F(Rebind, ASecondRebindWhileTheFirstCommitsIsRefused)
{
    const WorkspaceDefinition saved = sceneOn(2);
    sim().desktop().removeSpace(2);
    // The first rebind is spawned and not awaited, so it still holds its mark on the Scene when
    // the second one asks.
    TaskHandle<WorkspaceDefinition> first = spawn(loop.executor(), coordinator->rebindWorkspace(saved));
    const std::optional<WorkspaceLifecycleError> refusal =
        failureOf<WorkspaceLifecycleError>(coordinator->rebindWorkspace(saved));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, WorkspaceLifecycleError::operationInProgress(
                            saved.workspaceID, L10n::text(L10n::Message(QStringLiteral("更新 Scene 位置")))));
    // Lets the first one finish. The refusal must neither cancel it nor clear its mark early, and
    // afterwards no mark may remain.
    loop.runUntilIdle();
    ASSERT_TRUE(first.isFinished());
    EXPECT_EQ(first.result(), stored(saved.workspaceID)) << "the first completes normally";
    EXPECT_TRUE(coordinator->rebindingWorkspaceIDs().empty());
}

TEST_F(Rebind, AStaleDefinitionIsRefusedByTheRepositoryAndReleased)
{
    const WorkspaceDefinition saved = sceneOn(2);
    WorkspaceDefinition renamed = saved;
    renamed.name = QStringLiteral("Renamed");
    // The rename moves the stored revision on, which leaves the saved definition one step behind.
    // Rebinding from it would otherwise write the old name back.
    run(repository->apply({saved.workspaceID, saved.revision, QUuid::createUuid(),
                           WorkspaceRepositoryRequest::Change::update(renamed)}));
    sim().desktop().removeSpace(2);

    // The kind of error is left open. What counts is that the mark is released, the rename
    // survives and no change is announced.
    EXPECT_ANY_THROW(run(coordinator->rebindWorkspace(saved)));
    EXPECT_TRUE(coordinator->rebindingWorkspaceIDs().empty());
    EXPECT_EQ(stored(saved.workspaceID).name, QStringLiteral("Renamed"));
    EXPECT_EQ(changes, 0);
}

TEST_F(Rebind, ThePassListsEveryFailedSceneInCatalogOrderAndSkipsBusyOnes)
{
    WorkspaceDefinition first = sceneOn(2);
    saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    const WorkspaceDefinition busy = sceneOn(2);
    WorkspaceDefinition last = sceneOn(1);
    coordinator->setStatus(busy.workspaceID, WorkspaceRuntimeStatus::opening());
    // Without the list of desktops nobody can tell which were deleted, so even the last Scene,
    // whose desktop still stands, has to fail.
    sim().desktop().answerManagedDisplaySpaces(sim::SimRawAnswer::null());
    const LogCapture log;

    const std::optional<WorkspaceLifecycleError> error =
        failureOf<WorkspaceLifecycleError>(coordinator->rebindDeletedDesktopWorkspaces());
    ASSERT_TRUE(error);
    const auto* unavailable = std::get_if<WorkspaceLifecycleError::Unavailable>(&error->cases());
    ASSERT_TRUE(unavailable);
    const QStringList lines = unavailable->detail.split(QLatin1Char('\n'));
    // Of four Scenes the unbound one needs no desktop and the opening one is busy, which leaves
    // first and last, in the order they were saved.
    ASSERT_EQ(lines.size(), 2) << unavailable->detail.toStdString();
    EXPECT_TRUE(lines[0].startsWith(workspaceDisplayName(first.name) + QStringLiteral("：")));
    EXPECT_TRUE(lines[1].startsWith(workspaceDisplayName(last.name) + QStringLiteral("：")));
    EXPECT_EQ(log.texts(lcWorkspaceApply()).filter(QStringLiteral("scene-rebind failed")).size(), 2);
}

TEST_F(Rebind, ThePassWritesTheCatalogOnceAndRefreshesOnceForAllItsScenes)
{
    const std::vector<WorkspaceDefinition> gone{sceneOn(2), sceneOn(2), sceneOn(2)};
    const WorkspaceDefinition kept = sceneOn(1);
    // The editor shows the middle Scene, so a notice sent for the wrong Scene, or for all three,
    // would be noticed below.
    run(coordinator->openEditor(gone[1].workspaceID));
    ASSERT_EQ(editorWindows->models.size(), 1u);
    sim().desktop().removeSpace(2);
    loop.runFor(std::chrono::seconds(5));
    // Read after the Scenes are saved, so that the difference at the end is the work of the pass
    // alone.
    const std::uint64_t catalogBefore = run(repository->latestDocument()).catalogRevision;
    int saves = 0;
    // Hooked in only now, because saving the Scenes above goes through the same storage.
    catalogStorage->onSave = [&saves] { ++saves; };
    const LogCapture log;
    changes = 0;

    run(coordinator->rebindDeletedDesktopWorkspaces());

    EXPECT_EQ(saves, 1);
    EXPECT_EQ(changes, 1);
    const WorkspaceCatalogDocument document = run(repository->latestDocument());
    // Three Scenes move in one step of the catalog: the revision rises by 1, not by 3.
    EXPECT_EQ(document.catalogRevision, catalogBefore + 1);
    std::set<QUuid> receipts;
    for (const WorkspaceOperationReceipt& receipt : document.completedOperations) {
        // Receipts of earlier operations may still be in the document; those of the pass are the
        // ones that carry the new catalog revision.
        if (receipt.catalogRevision == document.catalogRevision)
            receipts.insert(receipt.workspaceID);
    }
    EXPECT_EQ(receipts, (std::set<QUuid>{gone[0].workspaceID, gone[1].workspaceID, gone[2].workspaceID}))
        << "one receipt for each rebound Scene";
    for (const WorkspaceDefinition& saved : gone) {
        const WorkspaceDefinition now = stored(saved.workspaceID);
        ASSERT_TRUE(now.location.evidence());
        EXPECT_EQ(now.location.evidence()->spaceID, 1u);
        // The catalog takes one step for all, but each Scene also takes exactly one of its own.
        EXPECT_EQ(now.revision, saved.revision + 1);
    }
    EXPECT_EQ(stored(kept.workspaceID), kept);
    using Notice = std::pair<WorkspaceDefinition, WorkspaceDefinition>;
    EXPECT_EQ(editorWindows->models.front()->rebindNotices,
              std::vector<Notice>({{gone[1], stored(gone[1].workspaceID)}}));
    // Logging stays per Scene although the write is shared.
    EXPECT_EQ(rebindLines(log).size(), 3);
    EXPECT_TRUE(coordinator->rebindingWorkspaceIDs().empty());
}

// The pass's one write failed: said once, with how many Scenes it concerned, however large
// the catalog, not once a Scene with the same disk error.
TEST_F(Rebind, APassWhoseWriteFailsSaysSoOnceForAllItsScenesAndChangesNothing)
{
    const std::vector<WorkspaceDefinition> gone{sceneOn(2), sceneOn(2), sceneOn(2)};
    sim().desktop().removeSpace(2);
    loop.runFor(std::chrono::seconds(5));
    // Set after the Scenes are stored, since their own saves would fail as well. The desktops can
    // be read here, so the pass gets as far as its write.
    catalogStorage->failSaves = true;
    const LogCapture log;
    changes = 0;

    const std::optional<WorkspaceLifecycleError> error =
        failureOf<WorkspaceLifecycleError>(coordinator->rebindDeletedDesktopWorkspaces());

    ASSERT_TRUE(error);
    const auto* unavailable = std::get_if<WorkspaceLifecycleError::Unavailable>(&error->cases());
    ASSERT_TRUE(unavailable);
    const QStringList lines = unavailable->detail.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1) << unavailable->detail.toStdString();
    // A Scene that fails before the write gets a line with its name; a failed write concerns them
    // all and gives a number instead.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("3 个 Scene "))) << lines[0].toStdString();
    for (const WorkspaceDefinition& saved : gone) {
        EXPECT_FALSE(lines[0].contains(workspaceDisplayName(saved.name))) << lines[0].toStdString();
        // Nothing of the pass may stick: the stored definitions equal the saved ones down to their
        // revisions.
        EXPECT_EQ(stored(saved.workspaceID), saved);
    }
    EXPECT_EQ(log.texts(lcWorkspaceApply()).filter(QStringLiteral("scene-rebind commit failed scenes=3")).size(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(coordinator->rebindingWorkspaceIDs().empty());
}

TEST_F(Rebind, ThePassOverAnEmptyCatalogDoesNothing)
{
    const LogCapture log;
    // No Scene to look at is an ordinary outcome, not an error: run would pass a failure on and
    // fail the test.
    run(coordinator->rebindDeletedDesktopWorkspaces());
    EXPECT_TRUE(rebindLines(log).isEmpty());
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace sorvan::test
