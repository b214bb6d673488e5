/*
 * Checks what becomes of a Scene when its editor's model saves it, applies it, loads it again or
 * is opened anew, all against a simulated desktop. The saving tests start from a model with Notes'
 * window on its first position, disturb the model, the storage or the desktop, then run the action
 * and compare the model, the repository, the recorded window calls and the log. Tables hold the
 * outcomes of saving and loading; separate tests cover a retry, a refused save and a model
 * released while its own save or apply is running. The closing tests follow the choice of screen
 * and the reopening of a closed editor.
 */
#include "EditorApplicationsTest.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "scenes/coordinator/WorkspaceScreenPlacement.h"

#include <functional>

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");
// No test here installs or starts this application. It serves as a member that cannot be found,
// and where titles are compared its identifier is expected in the title's place.
const QString kMissing = QStringLiteral("com.example.missing");
const WorkspaceRect kFrame{{100, 100}, {600, 400}};

// The editor window as the model sees it: what it was asked to do.
class RecordingEditorWindow final : public WorkspaceEditorWindowing {
public:
    // The calls are counted and not just flagged, so a second close or an unwanted raise after a
    // failure shows up as a wrong number.
    void close() override { ++closes; }
    void bringToFront() override { ++fronts; }
    QPointer<QObject> chooserParent() const override { return {}; }
    bool isShown() const override { return true; }

    int closes = 0;
    int fronts = 0;
};

// A new Scene whose first position holds Notes' window (so it is bound to display 1, Space 1),
// its editor window recorded.
class EditorSave : public EditorApplicationsTest {
protected:
    // The order matters: Notes and its window have to be on the desktop before reload() reads the
    // list, and listed() looks the window up only after that. The assignment comes last and binds
    // the Scene, which the tests rely on when they dereference the location's evidence.
    void SetUp() override
    {
        EditorApplicationsTest::SetUp();
        notes = runInstalled(kNotes, QStringLiteral("Notes"));
        window = openWindow(notes, kFrame);
        model = makeModel();
        model->setName(QStringLiteral("Desk"));
        model->setWindow(editorWindow);
        reload(*model);
        leaves = model->layout().root->leafIDs();
        run(model->assignWindow(kNotes, leaves[0], listed(*model, kNotes, window)));
    }

public:
    // Asks the repository and not the model, so a model that merely believes it has saved does not
    // pass. SetUp saves nothing, so a test's first successful save makes it 1.
    std::size_t savedScenes() { return run(repository->latestDocument()).workspaces.size(); }

    sim::SimProcess notes;
    sim::SimWindow window;
    std::shared_ptr<WorkspaceEditorModel> model;
    std::shared_ptr<RecordingEditorWindow> editorWindow = std::make_shared<RecordingEditorWindow>();
    // Positions of the layout as SetUp found them: leaves[0] has Notes' window, leaves[1] is still
    // free and is where the missing application goes.
    std::vector<QUuid> leaves;
};

// One way a save can go. A row's `arrange` runs after SetUp and may be null; the other fields
// state the result expected once saveAndApply() has ended. The fixture's members are public
// because these functions stand outside the class and get it by reference.
struct SaveCase {
    const char* name;
    bool apply;
    std::function<void(EditorSave&)> arrange;
    // The first line of the message; none: no message.
    std::optional<QString> firstLine;
    bool saved;
    // Exact numbers of window calls: a clean run closes the editor once, a failure leaves it open,
    // and a Scene that was saved but only partly applied brings it to the front once.
    int closes;
    int fronts;
    // The issue's code in the log, and what the message says of its cause.
    const char* code = "SCENE-199";
    // Null skips the check; otherwise the text only has to occur somewhere in the message, not on
    // a particular line.
    const char* says = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each row gets a fixture of its own, set up afresh, so a storage told to fail or a location made
// unreachable does not carry over into the next row.
class SaveAndApply : public EditorSave, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveAndApply, SavesAppliesAndTellsHowFarItGot)
{
    const SaveCase& c = GetParam();
    if (c.arrange) {
        c.arrange(*this);
    }
    // An older message is planted so that the clean rows prove the action clears it: they expect
    // no message at the end, which would show little had there been none before.
    model->fields.messageContent.set(L10n::Message(QStringLiteral("earlier")));
    // Declared ahead of the token and so destroyed after it, because the callback writes to this
    // vector by reference.
    std::vector<std::optional<L10n::Message>> progress;
    const ObservationToken watching =
        model->fields.progress.observe([&](const std::optional<L10n::Message>& text) { progress.push_back(text); });
    // Opened after the arrangement, so that only lines written by the action count towards the
    // single issue expected below.
    const LogCapture log;

    run(model->saveAndApply(c.apply));

    EXPECT_FALSE(model->fields.isBusy.value());
    EXPECT_EQ(model->fields.progress.value(), std::nullopt);
    // front() on an empty vector is undefined, so this has to stop the test. The first text
    // reported is the saving one whether or not an apply follows.
    ASSERT_FALSE(progress.empty());
    // Kept as words to look up, so that it follows a change of language while it shows.
    EXPECT_EQ(progress.front(), L10n::Message(QStringLiteral("正在保存…")));
    // The model's own record and the repository have to agree. A failed apply still counts as
    // saved: with the display gone, the row expects a definition in the model and 1 Scene in the
    // repository.
    EXPECT_EQ(model->savedDefinition().has_value(), c.saved);
    EXPECT_EQ(savedScenes(), c.saved ? 1u : 0u);
    EXPECT_EQ(editorWindow->closes, c.closes);
    EXPECT_EQ(editorWindow->fronts, c.fronts);
    EXPECT_EQ(model->name(), QStringLiteral("Desk")) << "edits stay";
    // The clean rows end here, so their default code is never looked for in the log.
    if (!c.firstLine) {
        EXPECT_EQ(model->message(), std::nullopt);
        return;
    }
    ASSERT_TRUE(model->message());
    // Takes the text before the first line break; a message of one line is compared whole.
    EXPECT_EQ(model->message()->section(QLatin1Char('\n'), 0, 0), *c.firstLine);
    const QString code = QString::fromLatin1(c.code);
    if (c.says) {
        EXPECT_TRUE(model->message()->contains(QString::fromUtf8(c.says))) << model->message()->toStdString();
    }
    // The code belongs in the log only: it must be missing from the words shown and occur in
    // exactly one issue line, so a failure reported twice does not pass.
    EXPECT_FALSE(model->message()->contains(code)) << model->message()->toStdString();
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).filter(QStringLiteral("scene issue code=") + code).size(), 1);
}

// A failing save under apply carries the save-and-apply headline although nothing was stored to
// apply. Once the save has worked, a failing apply leaves the Scene stored. Rows that expect a
// message but name no code are checked against the default one.
INSTANTIATE_TEST_SUITE_P(
    EditorSave, SaveAndApply,
    ::testing::Values(
        SaveCase{"SaveOnly", false, nullptr, std::nullopt, true, 1, 0},
        SaveCase{"SaveAndApplyCleanly", true, nullptr, std::nullopt, true, 1, 0},
        SaveCase{"SaveFails", false, [](EditorSave& test) { test.catalogStorage->failSaves = true; },
                 QStringLiteral("未能保存场景。"), false, 0, 0},
        SaveCase{"SaveFailsBeforeTheApply", true, [](EditorSave& test) { test.catalogStorage->failSaves = true; },
                 QStringLiteral("未能保存并应用场景。"), false, 0, 0},
        SaveCase{"ApplyFailsOnAGoneDisplay", true,
                 [](EditorSave& test) {
                     // Copied from the bound location with just the display changed, so the
                     // missing display is the only reason the apply cannot find its place.
                     WorkspaceLocationEvidence evidence = *test.model->location().evidence();
                     evidence.displayUUID = QStringLiteral("00000000-0000-0000-0000-00000000DEAD");
                     test.model->fields.location.set(WorkspaceLocationBinding::bound(evidence));
                 },
                 QStringLiteral("未能保存并应用场景。"), true, 0, 0, "SCENE-114", "Scene 的目标屏幕当前未连接；连接后可直接应用"},
        // Apps in the tiles but no window chosen, so no place to apply to: said as that, not
        // as an internal error.
        SaveCase{"ApplyWithNoPlaceChosen", true,
                 [](EditorSave& test) { test.model->fields.location.set(WorkspaceLocationBinding::unbound()); },
                 QStringLiteral("未能保存并应用场景。"), true, 0, 0, "SCENE-114", "Scene 尚未指定目标位置，请先选择一个窗口"},
        SaveCase{"ApplyWithProblems", true,
                 [](EditorSave& test) {
                     // The second position gets an application that is not installed while Notes
                     // stays valid, so the apply goes through with a problem instead of failing
                     // outright. The identifier doubles as the title.
                     test.model->fields.applications.modify([&](auto& applications) {
                         applications[test.leaves[1]] = WorkspaceApplication{kMissing, kMissing};
                     });
                 },
                 QStringLiteral("配置已保存，但场景未能完整应用。"), true, 0, 1, "SCENE-104"}));

// The first run saves and then fails to apply, so the model has to remember the stored Scene. If
// it forgot, the second run would create another one and savedScenes() would give 2.
TEST_F(EditorSave, AfterAFailedApplyASecondSaveUpdatesTheSavedScene)
{
    WorkspaceLocationEvidence evidence = *model->location().evidence();
    // Kept before the display is overwritten; setting it back later repairs the location without
    // choosing the window again.
    const WorkspaceLocationEvidence reachable = evidence;
    evidence.displayUUID = QStringLiteral("00000000-0000-0000-0000-00000000DEAD");
    model->fields.location.set(WorkspaceLocationBinding::bound(evidence));
    run(model->saveAndApply(true));
    // A copy, since the second save may replace the model's definition and the two identifiers are
    // compared afterwards.
    const std::optional<WorkspaceDefinition> first = model->savedDefinition();
    ASSERT_TRUE(first);

    model->fields.location.set(WorkspaceLocationBinding::bound(reachable));
    run(model->saveAndApply(true));

    EXPECT_EQ(savedScenes(), 1u);
    ASSERT_TRUE(model->savedDefinition());
    EXPECT_EQ(model->savedDefinition()->workspaceID, first->workspaceID);
    // One close over both runs: the failed apply adds none, the clean one adds 1.
    EXPECT_EQ(editorWindow->closes, 1);
}

TEST_F(EditorSave, ProblemsAreLoggedOneALine)
{
    model->fields.applications.modify(
        [&](auto& applications) { applications[leaves[1]] = WorkspaceApplication{kMissing, kMissing}; });
    const LogCapture log;

    run(model->saveAndApply(true));

    // Filtered by the general prefix and not by a code, so an issue of another kind beside the
    // expected one breaks the count.
    const QStringList issues = log.texts(lcWorkspaceEditor()).filter(QStringLiteral("scene issue"));
    ASSERT_EQ(issues.size(), 1);
    // Cuts out the value between two markers: from "code=X context=A original=B" the first section
    // leaves "A original=B" and the second leaves "A".
    const QString context = issues.front().section(QStringLiteral(" context="), 1).section(QStringLiteral(" original="), 0, 0);
    EXPECT_FALSE(context.isEmpty());
    EXPECT_EQ(issues.front().section(QStringLiteral(" original="), 1), context) << "no error: the context is the cause";
}

TEST_F(EditorSave, NothingHappensWithoutANameOrWhileBusy)
{
    // A name of nothing but white space counts as no name, line break included.
    model->setName(QStringLiteral(" \n "));
    run(model->saveAndApply(false));
    EXPECT_EQ(savedScenes(), 0u);

    // A usable name again, so that the busy flag is the only thing left to stop the second save.
    // The flag is set by hand, with no action running.
    model->setName(QStringLiteral("Desk"));
    model->fields.isBusy.set(true);
    run(model->saveAndApply(false));
    EXPECT_EQ(savedScenes(), 0u);
    EXPECT_EQ(model->fields.progress.value(), std::nullopt);
    EXPECT_EQ(editorWindow->closes, 0);
}

// The save reads the model when it starts: a model released while the save waits (here for
// the chosen window's identity) is gone at once, and the Scene is saved all the same.
TEST_F(EditorSave, AModelReleasedDuringTheSaveIsNotKeptAndTheSceneIsSaved)
{
    // This pointer watches without owning. Once the fixture's own pointer is reset, expired()
    // tells at once whether the running save holds another.
    std::weak_ptr<WorkspaceEditorModel> weak = model;
    Gate read;
    // Set before the save starts, so that its read of the window waits on this gate.
    held->readGates = {read};
    // lock() gives a temporary owner that ends with this statement; a named shared_ptr would keep
    // the model alive and make the check below fail.
    auto task = spawn(loop.executor(), weak.lock()->saveAndApply(false));
    loop.runUntilIdle();
    // The release has to fall in the middle of the save. These checks stop the test if the save
    // has already ended or waits for something else.
    ASSERT_FALSE(task.isFinished());
    ASSERT_FALSE(held->reads.empty());
    ASSERT_EQ(held->reads.back(), kNotes) << "the save waits for the chosen window's read";

    model.reset();
    // Checked before the gate opens: once the save has ended, expiry would say nothing about what
    // the suspended save held.
    EXPECT_TRUE(weak.expired()) << "the save kept the released model alive";
    read.open();
    loop.runUntilIdle();

    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(savedScenes(), 1u);
    // The fixture still owns the window recorder, so a call to it would be counted.
    EXPECT_EQ(editorWindow->closes, 0) << "nobody's window to close";
}

TEST_F(EditorSave, AModelReleasedDuringTheApplyHearsNoMoreAndIsNotKept)
{
    std::weak_ptr<WorkspaceEditorModel> weak = model;
    int progressAfterRelease = 0;
    // Empty until the first pane state arrives, which tells an apply that reported no pane from
    // one that kept the model.
    std::optional<bool> goneAtOnce;
    // The first report releases the model from inside the apply and looks at the weak pointer
    // there and then; later reports find `model` null and are counted.
    onPaneState = [&](const QUuid&, WorkspaceApplyPaneState) {
        if (model) {
            model.reset();
            // Still inside the apply: nothing but the test held the model.
            goneAtOnce = weak.expired();
        } else {
            ++progressAfterRelease;
        }
    };
    auto task = spawn(loop.executor(), weak.lock()->saveAndApply(true));
    loop.runUntilIdle();

    ASSERT_TRUE(task.isFinished());
    ASSERT_TRUE(goneAtOnce.has_value()) << "the apply showed its panes";
    EXPECT_TRUE(*goneAtOnce) << "the apply kept the released model alive";
    EXPECT_GT(progressAfterRelease, 0) << "the apply went on after the model was gone";
    EXPECT_EQ(savedScenes(), 1u);
}

// One state to load from. The model is made inside `arrange`, so a row can change the repository
// or the desktop after the model was created and before load() runs.
struct LoadCase {
    const char* name;
    // Prepares the Scene or the desktop; returns the model to load.
    std::function<std::shared_ptr<WorkspaceEditorModel>(EditorApplicationsTest&)> arrange;
    std::function<void(EditorApplicationsTest&, WorkspaceEditorModel&)> check;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds on the plain fixture and not on EditorSave, so a row starts without the window and the
// model prepared there.
class EditorLoad : public EditorApplicationsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(EditorLoad, BringsTheSavedSceneInAndListsTheApplications)
{
    const std::shared_ptr<WorkspaceEditorModel> model = GetParam().arrange(*this);
    run(model->load());
    GetParam().check(*this, *model);
}

INSTANTIATE_TEST_SUITE_P(
    EditorLoad, EditorLoad,
    ::testing::Values(
        LoadCase{"ANewSceneChangesNothing",
                 [](EditorApplicationsTest& test) {
                     test.runInstalled(kNotes, QStringLiteral("Notes"));
                     return test.makeModel();
                 },
                 [](EditorApplicationsTest&, WorkspaceEditorModel& model) {
                     EXPECT_EQ(model.scanGeneration(), 0u) << "no list built";
                     EXPECT_TRUE(model.fields.choices.value().empty());
                 }},
        LoadCase{"ADeletedSceneChangesNothing",
                 [](EditorApplicationsTest& test) {
                     const WorkspaceDefinition saved = test.saveScene({kNotes}, WorkspaceLocationBinding::unbound());
                     auto model = test.makeModel(saved);
                     // An edit made before the deletion: load() finds no stored Scene to take
                     // over, so this name has to stay.
                     model->setName(QStringLiteral("Edited"));
                     test.run(test.coordinator->deleteWorkspace(saved.workspaceID));
                     return model;
                 },
                 [](EditorApplicationsTest&, WorkspaceEditorModel& model) {
                     EXPECT_EQ(model.name(), QStringLiteral("Edited"));
                     EXPECT_EQ(model.scanGeneration(), 0u);
                 }},
        LoadCase{"TheSceneAsStoredNowAndAnUninstalledApplicationByItsIdentifier",
                 [](EditorApplicationsTest& test) {
                     test.installApp(kNotes, QStringLiteral("Notes"));
                     WorkspaceDefinition saved = test.saveScene({kNotes, kMissing}, WorkspaceLocationBinding::unbound());
                     auto model = test.makeModel(saved);
                     // The stored Scene changes behind the open model, which then gets an edit of
                     // its own. Loading has to let the stored name win over that edit.
                     saved.name = QStringLiteral("Renamed elsewhere");
                     test.run(test.repository->apply(WorkspaceRepositoryRequest{
                         saved.workspaceID, saved.revision, QUuid::createUuid(),
                         WorkspaceRepositoryRequest::Change::update(saved)}));
                     model->setName(QStringLiteral("Edited"));
                     return model;
                 },
                 [](EditorApplicationsTest&, WorkspaceEditorModel& model) {
                     EXPECT_EQ(model.name(), QStringLiteral("Renamed elsewhere"));
                     std::vector<QString> titles;
                     for (const auto& [leaf, application] : model.applications()) {
                         titles.push_back(application.title);
                     }
                     // The map is ordered by leaf identifier, which says nothing about titles.
                     // Sorted, "Notes" comes before "com.example.missing" because capital letters
                     // have the lower character codes.
                     std::sort(titles.begin(), titles.end());
                     EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("Notes"), kMissing}));
                     EXPECT_EQ(model.scanGeneration(), 1u) << "the list was built";
                     EXPECT_FALSE(model.fields.isLoading.value());
                 }},
        LoadCase{"TheSavedScreenHintChoosesTheThirdScreen",
                 [](EditorApplicationsTest& test) {
                     sim::SimDisplay third;
                     third.id = 7;
                     third.uuid = QStringLiteral("DISPLAY-7");
                     third.name = QStringLiteral("Projector");
                     third.frame = WorkspaceRect(3360, 0, 800, 600);
                     third.visibleFrame = third.frame;
                     third.vendorNumber = 17;
                     third.serialNumber = 4711;
                     third.spaces = {sim::SimSpace{9, QStringLiteral("SPACE-9")}};
                     third.currentSpace = 9;
                     WorkspaceDefinition saved = test.saveScene({kNotes}, WorkspaceLocationBinding::unbound());
                     auto model = test.makeModel(saved);
                     // Added once the model exists, so the model cannot have seen this display
                     // when it was made.
                     test.desktop().addDisplay(third);
                     // The Scene is unbound, so the hint decides. Its two numbers equal those of
                     // the new display, the third in the list, hence index 2 counted from 0.
                     saved.placement.screenMatchHint = WorkspaceScreenMatchHint{};
                     saved.placement.screenMatchHint->vendorNumber = 17;
                     saved.placement.screenMatchHint->serialNumber = 4711;
                     test.run(test.repository->apply(WorkspaceRepositoryRequest{
                         saved.workspaceID, saved.revision, QUuid::createUuid(),
                         WorkspaceRepositoryRequest::Change::update(saved)}));
                     return model;
                 },
                 [](EditorApplicationsTest&, WorkspaceEditorModel& model) {
                     EXPECT_EQ(model.fields.screens.value().size(), 3u);
                     EXPECT_EQ(model.fields.screenIndex.value(), 2);
                 }}));

// A migration binds the Scene to another display and keeps the placement it was saved with:
// the editor shows the screen the Scene is on now, not the one of the hint.
TEST_F(EditorApplicationsTest, AMigratedSceneShowsTheScreenItIsNowBoundTo)
{
    const std::vector<platform::Screen> screens = sim().system().screens->screens();
    ASSERT_EQ(screens.size(), 2u);
    WorkspaceDefinition saved = saveScene({kNotes}, WorkspaceLocationBinding::bound(location(1, 1)));
    // The hint is taken from the first screen and stays with the definition through the later
    // updates, in which only the location changes.
    saved.placement = screenPlacement(screens[0], *sim().system().displays);
    // Returns the Scene as read back after the write. The request carries the definition's
    // revision, so a further update starts from the returned copy and not from the one passed in.
    const auto update = [this](WorkspaceDefinition definition) {
        run(repository->apply(WorkspaceRepositoryRequest{definition.workspaceID, definition.revision,
                                                         QUuid::createUuid(),
                                                         WorkspaceRepositoryRequest::Change::update(definition)}));
        return *run(repository->workspace(definition.workspaceID));
    };
    saved = update(saved);
    const auto model = makeModel(saved);
    EXPECT_EQ(model->fields.screenIndex.value(), 0) << "bound where its hint points";

    saved.location = WorkspaceLocationBinding::bound(location(2, 3));
    // The binding now names the second display and the hint still the first, so index 1 below can
    // only come from the binding.
    const WorkspaceDefinition migrated = update(saved);
    run(model->load());
    EXPECT_EQ(model->fields.screenIndex.value(), 1);
    EXPECT_EQ(makeModel(migrated)->fields.screenIndex.value(), 1) << "and so does an editor opened afterwards";

    // Bound to a display no screen shows any more: the hint still finds the saved screen.
    WorkspaceLocationEvidence gone = location(2, 3);
    gone.displayUUID = QStringLiteral("DISPLAY-GONE");
    saved = migrated;
    saved.location = WorkspaceLocationBinding::bound(gone);
    EXPECT_EQ(makeModel(update(saved))->fields.screenIndex.value(), 0);
}

TEST_F(EditorApplicationsTest, ReopeningAClosedEditorGivesAFreshModelOfTheSceneAsSaved)
{
    const WorkspaceDefinition saved = saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    run(coordinator->openEditor(saved.workspaceID));
    ASSERT_EQ(editorModels->models.size(), 1u);
    const std::shared_ptr<WorkspaceEditorModel> first = editorModels->models.back();
    first->setName(QStringLiteral("Unsaved edit"));
    // The cast is not checked at run time: it holds only as long as the fixture's editors are
    // ModelEditorWindow objects.
    const auto window = std::static_pointer_cast<ModelEditorWindow>(coordinator->editors().at(saved.workspaceID));
    // Only the window's own flag changes and the coordinator is not told, so openEditor() has to
    // find out by itself that the editor it has is no longer shown.
    window->visible = false;  // the user closed it

    run(coordinator->openEditor(saved.workspaceID));

    ASSERT_EQ(editorModels->models.size(), 2u);
    EXPECT_NE(editorModels->models.back(), first);
    EXPECT_EQ(editorModels->models.back()->name(), saved.name);
}

} // namespace
} // namespace sorvan::test
