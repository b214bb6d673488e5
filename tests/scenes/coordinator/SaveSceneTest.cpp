/*
 * Saves a fake editor through the coordinator and checks what the save leaves behind: the stored
 * definition, the windows remembered for the Scene, its status, the hints handed back to the
 * editor and the count of changes. SetUp stores a Scene of two members; a test then builds an
 * editor over it with editorOfScene, alters the editor or its surroundings, and saves.
 * `definition` keeps the state from before the save, so comparing with it shows what was kept and
 * what is new. Refusals are caught through failureOf, and events in the middle of a save are
 * placed with duringNextCommit.
 */
#include "SceneLifecycleTest.h"

#include "foundation/CancellationError.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "repository/WorkspaceRepositoryError.h"
#include "scenes/coordinator/WorkspaceScreenPlacement.h"

namespace sorvan::test {
namespace {

// A window's hints as window control reads them now (a window itself cannot cross executors).
Task<WorkspaceWindowMatch> hintsOf(std::shared_ptr<WorkspaceConfigurationWindowAccess> access, WorkspaceWindowID window)
{
    // Both parameters are taken by value, so the coroutine's frame keeps the access object alive
    // while the read is suspended.
    const WorkspaceWindow read = co_await access->inspect(window);
    co_return read.windowMatch;
}

class SaveScene : public SceneLifecycleTest {
protected:
    // GoogleTest calls just this override, so the base set-up has to be called by hand, and before
    // makeScene.
    void SetUp() override
    {
        SceneLifecycleTest::SetUp();
        // Two members, on tiles 0 and 1, let a test disturb one tile and use the other as the
        // control.
        makeScene(2);
    }
    // Runs the save to its end on screen 1. An error of the save comes out of run as an exception,
    // so tests that expect a refusal use failureOf on the task instead.
    WorkspaceDefinition save(const std::shared_ptr<FakeSceneEditor>& editor)
    {
        return run(coordinator->save(editor, screenOf(1)));
    }
    // Reads through the same window access the fixture holds, at the time of the call. Expected
    // hints are thus those of the window as it is now, not values written down in the test.
    WorkspaceWindowMatch readMatch(std::size_t member)
    {
        return run(hintsOf(windowAccess, token(members.at(member).app, members.at(member).window)));
    }
    // Stands for a hint the editor held before the save. Finding it in the saved member shows that
    // no fresh read replaced it.
    static WorkspaceWindowMatch oldHint() { return WorkspaceWindowMatch{QStringLiteral("earlier"), std::nullopt, std::nullopt}; }
};

// The editor is opened without a Scene and given the content of an existing one, but not its
// `saved` definition. The save therefore has nothing to update and must create a Scene with IDs of
// its own.
TEST_F(SaveScene, TheFirstSaveCreatesTheSceneAndMovesItsEditorAmongTheSavedOnes)
{
    run(coordinator->openEditor(std::nullopt));
    const std::shared_ptr<FakeSceneEditor> editor = editorWindows->models.back();
    // Serves as a source of valid content; it is never saved itself.
    const std::shared_ptr<FakeSceneEditor> filled = editorOfScene();
    // Blanks and line breaks surround the name on both sides; the save must trim them and store
    // "Notes".
    editor->name_ = QStringLiteral(" \n Notes \t\n");
    editor->layout_ = filled->layout_;
    editor->applications_ = filled->applications_;
    editor->selected = filled->selected;
    editor->location_ = filled->location_;
    // Time passes after set-up, so the creation time checked below is that of the save.
    loop.runFor(std::chrono::seconds(3));
    // Opening the editor may have been counted already; from here the count belongs to the save.
    changes = 0;

    const WorkspaceDefinition saved = save(editor);

    // Read back from the repository, so the returned definition is compared with what was really
    // written.
    const std::optional<WorkspaceDefinition> stored = run(repository->workspace(saved.workspaceID));
    ASSERT_TRUE(stored);
    EXPECT_EQ(saved, *stored) << "the definition as stored";
    EXPECT_NE(saved.workspaceID, definition.workspaceID) << "a new Scene";
    EXPECT_EQ(saved.name, QStringLiteral("Notes"));
    EXPECT_EQ(saved.createdAt, clock->now());
    EXPECT_EQ(saved.updatedAt, saved.createdAt);
    EXPECT_EQ(saved.placement, screenPlacement(screenOf(1), *sim().system().displays));
    EXPECT_EQ(saved.location, definition.location);
    ASSERT_EQ(saved.members.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const WorkspaceMemberDefinition& member = saved.members[i];
        const QString bundle = QStringLiteral("com.example.app%1").arg(i);
        EXPECT_EQ(member.layoutLeafID, leaf(i)) << "leaf order";
        // The leaves are those of the existing Scene, yet its member IDs must not be reused: they
        // belong to a definition this editor does not have.
        EXPECT_NE(member.memberID, definition.members[i].memberID) << "fresh member IDs";
        EXPECT_EQ(member.applicationBundleIdentifier, bundle);
        EXPECT_EQ(member.reopenDescriptor.adapterID, QStringLiteral("application-launch"));
        EXPECT_EQ(member.reopenDescriptor.schemaVersion, 1);
        EXPECT_EQ(member.reopenDescriptor.verificationStrategy, QStringLiteral("launch-application-only"));
        // Compared byte for byte, so spacing counts: for tile 0 the payload is
        // {"bundleIdentifier":"com.example.app0"}.
        EXPECT_EQ(member.reopenDescriptor.payloadJSON, QByteArray(R"({"bundleIdentifier":")") + bundle.toUtf8() + "\"}");
        // No hints were copied into the editor above, so these can come from the windows alone.
        EXPECT_EQ(member.windowMatch, readMatch(i)) << "hints read anew";
    }
    EXPECT_EQ(coordinator->selectedWindows(saved.workspaceID), editor->selected);
    // The hints read for the save are also handed back to the editor, keyed by leaf.
    EXPECT_EQ(editor->matches, (std::map<QUuid, WorkspaceWindowMatch>{{leaf(0), readMatch(0)}, {leaf(1), readMatch(1)}}));
    EXPECT_EQ(coordinator->statuses().at(saved.workspaceID), WorkspaceRuntimeStatus::closed());
    // The editor gives up its place as the creation editor and is found under the new Scene's ID
    // instead, with the same model.
    EXPECT_FALSE(coordinator->creationEditor());
    ASSERT_EQ(coordinator->editors().count(saved.workspaceID), 1u);
    EXPECT_EQ(coordinator->editors().at(saved.workspaceID)->model(), editor);
    // Storing, remembering the windows, setting the status and moving the editor reach the
    // observer as one change.
    EXPECT_EQ(changes, 1);
}

TEST_F(SaveScene, AnUpdateKeepsTheSceneIDCreationAndMemberOfEachTile)
{
    // A closing time is stored first, so that the save has one to clear.
    WorkspaceDefinition decorated = definition;
    decorated.lastClosedAt = clock->now();
    WorkspaceRepositoryRequest request{definition.workspaceID, definition.revision, QUuid::createUuid(),
                                       WorkspaceRepositoryRequest::Change::update(decorated)};
    // Takes over the stored result with its new revision. An editor built over the old one would
    // be refused as out of date.
    definition = *run(repository->apply(std::move(request))).document.workspaces.begin();
    ASSERT_TRUE(definition.lastClosedAt);
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    // Tile 1 now holds another application; the window chosen there before no longer fits it.
    const sim::SimProcess other = launchApp(QStringLiteral("com.example.other"));
    // The application changes but `selected` still holds the window of the earlier one, so tile
    // and window now disagree.
    editor->applications_[leaf(1)] = WorkspaceApplication{other.bundleIdentifier, other.name};
    loop.runFor(std::chrono::seconds(7));

    const WorkspaceDefinition saved = save(editor);

    EXPECT_EQ(saved.workspaceID, definition.workspaceID);
    // An update raises the revision by exactly one, counted from the revision the editor was built
    // over.
    EXPECT_EQ(saved.revision, definition.revision + 1);
    EXPECT_EQ(saved.createdAt, definition.createdAt);
    EXPECT_EQ(saved.updatedAt, clock->now());
    EXPECT_FALSE(saved.lastClosedAt);
    EXPECT_FALSE(saved.appliedLayout);
    ASSERT_EQ(saved.members.size(), 2u);
    EXPECT_EQ(saved.members[0].memberID, definition.members[0].memberID);
    EXPECT_EQ(saved.members[1].memberID, definition.members[1].memberID) << "the member stays with its tile";
    EXPECT_EQ(saved.members[1].applicationBundleIdentifier, QStringLiteral("com.example.other"));
    // Tile 1 is missing: its chosen window belongs to an application the tile no longer holds, so
    // it is not remembered.
    EXPECT_EQ(coordinator->selectedWindows(definition.workspaceID),
              (std::map<QUuid, WorkspaceWindowID>{{leaf(0), editor->selected.at(leaf(0))}}));
}

// Saves twice: first with one tile emptied, where the location stays, then with both emptied,
// where it is dropped.
TEST_F(SaveScene, TilesWithoutApplicationsGetNoMemberAndAnEmptySceneIsUnbound)
{
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    // The tile stays in the layout; it merely has no application, and so yields no member.
    editor->applications_.erase(leaf(1));
    WorkspaceDefinition saved = save(editor);
    ASSERT_EQ(saved.members.size(), 1u);
    EXPECT_EQ(saved.members[0].layoutLeafID, leaf(0));
    EXPECT_EQ(coordinator->selectedWindows(definition.workspaceID).count(leaf(1)), 0u);
    EXPECT_EQ(saved.location, definition.location);

    // The fake is brought up to date by hand, so that the second save starts from the revision the
    // first one wrote.
    editor->saved = saved;
    editor->applications_.clear();
    saved = save(editor);
    EXPECT_TRUE(saved.members.empty());
    // The editor's `location_` is still the bound one; a Scene without members does not take it
    // over.
    EXPECT_EQ(saved.location, WorkspaceLocationBinding::unbound()) << "whatever the editor shows";
    EXPECT_TRUE(coordinator->selectedWindows(definition.workspaceID).empty());
}

// The save reads the editor when it starts and holds it weakly after that: an editor that
// goes while the commit is written is not kept alive, and the Scene is saved all the same.
TEST_F(SaveScene, AnEditorThatGoesWhileTheSaveWaitsIsNotKept)
{
    std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    editor->name_ = QStringLiteral("Renamed");
    const std::weak_ptr<FakeSceneEditor> weak = editor;
    // Empty means that the hook never ran, false that it ran and the editor was still alive. The
    // two failures are reported apart.
    std::optional<bool> goneAtOnce;
    // Drops the test's strong reference in the middle of the write and looks at once. Checking
    // after the save would prove nothing, since by then the save would have let go anyway.
    duringNextCommit([&] {
        editor.reset();
        goneAtOnce = weak.expired();
    });

    // The weak pointer is passed directly, so the argument itself cannot keep the editor alive.
    const WorkspaceDefinition saved = run(coordinator->save(weak, screenOf(1)));

    ASSERT_TRUE(goneAtOnce.has_value()) << "the commit was written";
    EXPECT_TRUE(*goneAtOnce) << "the save kept the editor alive";
    EXPECT_EQ(saved.name, QStringLiteral("Renamed"));
    EXPECT_EQ(run(repository->workspace(definition.workspaceID)), saved);
}

TEST_F(SaveScene, AnEditorGoneBeforeItsSaveStartsSavesNothing)
{
    // The editor's one owner is the temporary returned here. It dies at the end of the statement,
    // so the pointer has expired before the save begins.
    std::weak_ptr<FakeSceneEditor> gone = editorOfScene();
    changes = 0;

    // A vanished editor counts as a cancellation, not as a lifecycle error such as an invalid
    // name.
    EXPECT_TRUE(failureOf<CancellationError>(coordinator->save(gone, screenOf(1))));

    EXPECT_EQ(run(repository->workspace(definition.workspaceID)), definition);
    EXPECT_EQ(changes, 0);
}

TEST_F(SaveScene, ANameOfBlanksOnlyIsRefused)
{
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    // Trimming leaves nothing of this name, and an empty name is refused before anything is
    // written.
    editor->name_ = QStringLiteral(" \t\n ");
    const auto refusal = failureOf<WorkspaceLifecycleError>(coordinator->save(editor, screenOf(1)));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, WorkspaceLifecycleError::invalidName());
    EXPECT_EQ(run(repository->workspace(definition.workspaceID)), definition);
    // A refused save must leave the editor's hints alone too.
    EXPECT_EQ(editor->matchWrites, 0);
}

TEST_F(SaveScene, AQuitApplicationKeepsItsTilesEarlierHints)
{
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    // Both tiles start with the old hint, so the outcome shows for each whether a read replaced
    // it: tile 0 keeps it, tile 1 does not.
    editor->matches[leaf(0)] = oldHint();
    editor->matches[leaf(1)] = oldHint();
    sim().desktop().terminateProcess(members[0].app.pid);

    const WorkspaceDefinition saved = save(editor);

    EXPECT_EQ(saved.members[0].windowMatch, oldHint()) << "not listed any more";
    EXPECT_EQ(saved.members[1].windowMatch, readMatch(1));
}

TEST_F(SaveScene, AFailedReadIsLoggedPerApplicationAndTheSaveGoesOn)
{
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    // Tile 0 alone has an earlier hint. With both reads failing, tile 0 falls back to it and tile
    // 1 is saved without a hint.
    editor->matches[leaf(0)] = oldHint();
    // Without accessibility trust the window reads of both applications fail, while the save
    // itself can still finish.
    sim().desktop().setAccessibilityTrusted(false);
    // Has to exist before the save, or the lines logged during it would be missed.
    const LogCapture log;

    const WorkspaceDefinition saved = save(editor);

    EXPECT_EQ(saved.members[0].windowMatch, oldHint());
    EXPECT_FALSE(saved.members[1].windowMatch);
    const QStringList lines = log.texts(lcWorkspaceApply()).filter(QStringLiteral("save identity unconfirmed"));
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    // The applications are read in no particular order.
    for (const QString& app : {QStringLiteral("app0"), QStringLiteral("app1")}) {
        // The text up to "detail=" is matched with the application's name in it, so two lines
        // about the same application would not pass.
        EXPECT_EQ(lines.filter(QStringLiteral("save identity unconfirmed app=com.example.%1 detail=").arg(app)).size(), 1)
            << app.toStdString();
    }
    EXPECT_FALSE(lines[0].endsWith(QStringLiteral("detail="))) << "with the error's detail";
}

TEST_F(SaveScene, TwoTilesOfOneApplicationAreServedByOneRead)
{
    // A second window of the first member's process, so that one application offers a different
    // window to each tile.
    const sim::SimWindow second = openWindow(members[0].app, {600, 300, 300, 200}, 1);
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    editor->applications_[leaf(1)] = editor->applications_.at(leaf(0));
    editor->selected[leaf(1)] = token(members[0].app, second);
    // The expected hints of the second window, which belongs to no member and so is out of
    // readMatch's reach.
    const WorkspaceWindowMatch secondMatch = run(hintsOf(windowAccess, editor->selected[leaf(1)]));
    const int before = calls(QStringLiteral("AXUIElementCopyAttributeValue"));

    const WorkspaceDefinition saved = save(editor);

    EXPECT_EQ(saved.members[0].windowMatch, readMatch(0));
    EXPECT_EQ(saved.members[1].windowMatch, secondMatch);
    EXPECT_GT(calls(QStringLiteral("AXUIElementCopyAttributeValue")), before);
    EXPECT_EQ(coordinator->selectedWindows(definition.workspaceID).size(), 2u);
}

TEST_F(SaveScene, ASceneChangedElsewhereIsRefusedAndNothingChanges)
{
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    WorkspaceDefinition edited = definition;
    edited.name = QStringLiteral("Edited elsewhere");
    // This write moves the stored revision on, while the editor still holds the earlier one. That
    // difference is what gets its save refused.
    WorkspaceRepositoryRequest request{definition.workspaceID, definition.revision, QUuid::createUuid(),
                                       WorkspaceRepositoryRequest::Change::update(edited)};
    run(repository->apply(std::move(request)));
    // A status other than closed, so that a refused save which reset it would be noticed. Setting
    // it does not add to `changes`.
    coordinator->setStatus(definition.workspaceID, WorkspaceRuntimeStatus::open());

    EXPECT_TRUE(failureOf<WorkspaceRepositoryError>(coordinator->save(editor, screenOf(1))));

    EXPECT_EQ(run(repository->workspace(definition.workspaceID))->name, QStringLiteral("Edited elsewhere"));
    EXPECT_TRUE(coordinator->selectedWindows(definition.workspaceID).empty());
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::open());
    EXPECT_EQ(editor->matchWrites, 0);
    EXPECT_EQ(changes, 0);
}

// Another copy deletes the Scene while its editor is open: the update is refused as a Scene that
// does not exist (not as a conflict to retry), and once the editor knows, a save creates the
// Scene again under its ID, its tiles keeping their members and the Scene its creation time.
TEST_F(SaveScene, ASceneAnotherWriterDeletedIsNotFoundThenCreatedAgainUnderItsID)
{
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    editor->name_ = QStringLiteral("Renamed");
    // Starts from the current catalogue and raises its revision by one, so the outside write reads
    // as the next state of the same catalogue with the Scene gone.
    WorkspaceCatalogDocument elsewhere = run(repository->latestDocument());
    elsewhere.workspaces.clear();
    elsewhere.catalogRevision += 1;
    catalogStorage->writeFromOutside(WorkspaceRepository::encode(elsewhere.toJson()));
    loop.runFor(std::chrono::seconds(5));

    const std::optional<WorkspaceRepositoryError> refused =
        failureOf<WorkspaceRepositoryError>(coordinator->save(editor, screenOf(1)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, WorkspaceRepositoryError::workspaceNotFound(definition.workspaceID));
    // The refused update must not have brought the Scene back.
    EXPECT_FALSE(run(repository->workspace(definition.workspaceID)));
    EXPECT_EQ(editor->matchWrites, 0);
    EXPECT_EQ(changes, 0);

    // Tells the editor of the deletion. With the same content as before, the save now creates the
    // Scene instead of updating it.
    editor->deleted = true;
    const WorkspaceDefinition saved = save(editor);

    EXPECT_EQ(saved.workspaceID, definition.workspaceID);
    EXPECT_EQ(saved.name, QStringLiteral("Renamed"));
    // Revisions begin again at 1, since the Scene is new to the repository although its ID is not.
    EXPECT_EQ(saved.revision, 1u);
    EXPECT_EQ(saved.createdAt, definition.createdAt);
    EXPECT_EQ(saved.updatedAt, clock->now());
    ASSERT_EQ(saved.members.size(), 2u);
    EXPECT_EQ(saved.members[0].memberID, definition.members[0].memberID);
    EXPECT_EQ(saved.members[1].memberID, definition.members[1].memberID);
    EXPECT_EQ(run(repository->workspace(definition.workspaceID)), saved);
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::closed());
    EXPECT_EQ(changes, 1);
}

TEST_F(SaveScene, KeepsTheBusyStatusOfAnOperationThatTookTheSceneWhileItCommitted)
{
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    // The operation takes the Scene after the save has begun its write, too late for the save to
    // be refused as busy.
    duringNextCommit([&] { coordinator->acquireWorkspace(definition.workspaceID, QStringLiteral("后台迁移")); });

    save(editor);

    // A save normally ends with the Scene closed. Here the status belongs to the other operation,
    // which would lose its hold if the save wrote over it.
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::opening())
        << "not overwritten with closed";
    EXPECT_TRUE(coordinator->isBusy(definition.workspaceID));
}

} // namespace
} // namespace sorvan::test
