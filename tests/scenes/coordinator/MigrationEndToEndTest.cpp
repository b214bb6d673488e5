// Whole migrations of a Scene on the simulated desktop: the Scene coordinator's engine with the
// live driver, the catalog in a file, and the desktop's own workspace notifications.

#include "CoordinatorTest.h"

#include "localisation/L10n.h"
#include "model/WorkspaceMigrationStatus.h"
#include "model/WorkspaceRuntimeSession.h"
#include "model/WorkspaceScreenFitting.h"
#include "platform/NotificationCenter.h"
#include "platform/sim/SimWorkspaceNotifications.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceRepositoryRequest.h"
#include "scenes/coordinator/WorkspaceMigrationLiveDriver.h"

#include <QFile>
#include <QTemporaryDir>

#include <utility>

namespace sorvan::test {

namespace {

// Two applications (notes and mail), each with one window side by side on Space 1 of display
// 1, saved as a Scene there; another application (the editor) is frontmost. The catalog is a
// file in a temporary folder; the engine's driver is the live one, with every frame it is
// asked to set logged.
class MigrationEndToEnd : public CoordinatorTest {
protected:
    // The catalog and the coordinator are made after the driver hook is set, so the coordinator
    // under test works on the file in `directory` and its engines get the logging driver.
    // openRepository() comes before buildCoordinator(), and restart() keeps the same order.
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        ASSERT_TRUE(directory.isValid());
        center = std::make_shared<platform::NotificationCenter>(loop.executor());
        notifications.emplace(sim().desktop().shared_from_this(), center);
        makeMigrationDriver = [this](const std::shared_ptr<WorkspaceCoordinator>& made) {
            WorkspaceMigrationDriver driver = liveMigrationDriverFactory({center, nullptr})(made);
            // The capture copies the live setFrame before the assignment replaces it, so `inner`
            // is the live call; looking up driver.setFrame inside the body would not give that.
            // The frame is logged before `id` is moved from, and the log holds what was asked for,
            // not the size the window took.
            driver.setFrame = [this, inner = driver.setFrame](WorkspaceWindowID id, WorkspaceRect frame,
                                                             WorkspaceCheckpoint checkpoint) {
                requests.emplace_back(id, frame);
                return inner(std::move(id), frame, std::move(checkpoint));
            };
            return driver;
        };
        openRepository();
        buildCoordinator();

        const sim::SimProcess editor = launchApp(QStringLiteral("com.example.editor"));
        // The frontmost application is no member of the Scene, so a run that brought notes or mail
        // to the front would show in expectViewpointUnchanged().
        sim().desktop().setFrontmostApplication(editor.pid);
        notes = openWindow(launchApp(QStringLiteral("com.example.notes")), WorkspaceRect(40, 60, 640, 400));
        mail = openWindow(launchApp(QStringLiteral("com.example.mail")), WorkspaceRect(720, 60, 640, 400));
    }

    void TearDown() override
    {
        // The observer's callback captures the test and, in the cancelling test, an engine too. It
        // is released before the base class takes down what those depend on.
        changesSeen.reset();
        CoordinatorTest::TearDown();
    }

    // The folder belongs to the test and outlives the repository, so a second call opens the same
    // catalog again. Each repository gets its own copy of the adapter registry.
    void openRepository()
    {
        repository = std::make_shared<WorkspaceRepository>(
            loop.executor(), QUrl::fromLocalFile(directory.path()),
            std::make_shared<const WorkspaceReopenAdapterRegistry>(*adapters), currentRuntimeSessionID());
    }

    // The program quits and starts again: every service goes, the catalog file stays, written
    // by what is now an earlier run; the windows stay where they are.
    void restart()
    {
        // The coordinator goes before the repository it works with. The loop then runs until idle,
        // so that work still queued is done before the file is read and cannot overwrite the
        // edited text later.
        coordinator.reset();
        repository.reset();
        loop.runUntilIdle();
        const QString path = directory.filePath(QString::fromLatin1(JSONWorkspaceRepositoryStorage::fileName));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        // A restart within one process keeps the same runtime session id, so the operation would
        // still seem to belong to the present run. Replacing that id throughout the file with a
        // random one makes it an earlier run's. The byte search is case-sensitive, hence the
        // second replacement in capitals.
        const QUuid earlierRun = QUuid::createUuid();
        for (const QUuid::StringFormat format : {QUuid::WithoutBraces, QUuid::WithBraces}) {
            const QByteArray now = currentRuntimeSessionID().toString(format).toUtf8();
            const QByteArray earlier = earlierRun.toString(format).toUtf8();
            text.replace(now, earlier);
            text.replace(now.toUpper(), earlier.toUpper());
        }
        ASSERT_FALSE(text.contains(currentRuntimeSessionID().toString(QUuid::WithoutBraces).toUtf8()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        openRepository();
        buildCoordinator();
    }

    // The members follow the order of the list: members[0] is notes, members[1] is mail. The tests
    // act when notes lands, at which point mail has not been moved. Space 1 of display 1 is the
    // location that must stay stored until a run commits.
    WorkspaceDefinition notesAndMail() { return saveScene({notes_, mail_}, WorkspaceLocationBinding::bound(location(1, 1))); }
    std::shared_ptr<WorkspaceMigrationCoordinator> migration(const WorkspaceDefinition& scene)
    {
        return coordinator->migrationCoordinator(scene.workspaceID);
    }
    // Reads from the catalog instead of the engine, so a check through it sees what was saved. The
    // Scene must exist, because the optional is dereferenced directly.
    WorkspaceDefinition stored(const WorkspaceDefinition& scene) { return *run(repository->workspace(scene.workspaceID)); }
    WorkspaceMigrationOperation storedOperation(const QUuid& operationID)
    {
        return *run(repository->migrationOperation(operationID));
    }
    // Once, when the window first shows on `space`, right after the window server moved it.
    void whenLanding(const sim::SimWindow& window, std::uint64_t space, std::function<void()> then)
    {
        // The window must be on `space` alone, so a change that leaves it on its old Space, or on
        // both, does not count. `done` is set before `then` runs because `then` may change the
        // desktop, which calls this observer again while the window still satisfies the condition.
        // The observation lasts while `changesSeen` holds the token, so a later call replaces an
        // earlier one.
        changesSeen = sim().desktop().observeChanges(
            [this, number = window.number, space, then = std::move(then), done = false]() mutable {
                const std::optional<sim::SimWindow> now = sim().desktop().window(number);
                if (done || !now || now->spaces != std::set<std::uint64_t>{space})
                    return;
                done = true;
                then();
            });
    }
    sim::SimWindow live(const sim::SimWindow& window) { return *sim().desktop().window(window.number); }
    QString displayUUID(std::uint32_t display) { return *sim().desktop().display(display)->uuid; }
    // The frames asked of one window, in order.
    std::vector<double> requestedWidths(const WorkspaceWindowID& window) const
    {
        std::vector<double> widths;
        for (const auto& [id, frame] : requests) {
            if (id == window)
                widths.push_back(frame.size.width);
        }
        return widths;
    }
    // Space 1 on display 1 and Space 3 on display 2 are what the displays show at the start. Space
    // 3 is also the target of the runs that use this check, so no display has to switch for the
    // windows to arrive. The caller reads the frontmost process before it starts the run.
    void expectViewpointUnchanged(std::int32_t frontmost)
    {
        EXPECT_EQ(sim().desktop().display(1)->currentSpace, 1u);
        EXPECT_EQ(sim().desktop().display(2)->currentSpace, 3u);
        EXPECT_EQ(sim().desktop().snapshot().frontmostPID, frontmost);
    }

    const QString notes_ = QStringLiteral("com.example.notes");
    const QString mail_ = QStringLiteral("com.example.mail");
    QTemporaryDir directory;
    std::shared_ptr<platform::NotificationCenter> center;
    std::optional<sim::SimWorkspaceNotifications> notifications;
    ObservationToken changesSeen;
    std::vector<std::pair<WorkspaceWindowID, WorkspaceRect>> requests;
    sim::SimWindow notes;
    sim::SimWindow mail;
};

TEST_F(MigrationEndToEnd, MovesTheSceneToAnotherDisplayAndSpaceVerifiesAndCommitsIt)
{
    const WorkspaceDefinition scene = notesAndMail();
    const std::int32_t frontmost = sim().desktop().snapshot().frontmostPID;
    const auto engine = migration(scene);
    run(engine->start(scene.workspaceID, location(2, 3)));

    EXPECT_EQ(engine->phase().value(), WorkspaceMigrationPhase::completed);
    EXPECT_EQ(engine->message(), QStringLiteral("全部 2 个窗口的位置、布局和视角已核验，Scene 新位置已保存。"));
    const WorkspaceRect visible = sim().desktop().display(2)->visibleFrame;
    // The saved layout is two equal columns. Both windows start as 640 by 400 on display 1, so
    // matching these bounds takes a resize as well as a move: notes fills the left half of the
    // visible frame, and mail starts at the origin plus `half`.
    const double half = visible.size.width / 2;
    EXPECT_EQ(live(notes).spaces, std::set<std::uint64_t>{3});
    EXPECT_EQ(live(mail).spaces, std::set<std::uint64_t>{3});
    EXPECT_EQ(live(notes).bounds, WorkspaceRect(visible.origin.x, visible.origin.y, half, visible.size.height));
    EXPECT_EQ(live(mail).bounds, WorkspaceRect(visible.origin.x + half, visible.origin.y, half, visible.size.height));
    expectViewpointUnchanged(frontmost);

    const WorkspaceLocationEvidence saved = *stored(scene).location.evidence();
    EXPECT_EQ(saved.displayUUID, displayUUID(2));
    EXPECT_EQ(saved.spaceID, 3u);
    const WorkspaceMigrationOperation operation = storedOperation(engine->operation().value()->intent.operationID);
    EXPECT_EQ(operation.status, WorkspaceMigrationStatus::completed);
    EXPECT_EQ(engine->verifiedMemberCount(), 2u);
    EXPECT_FALSE(coordinator->isBusy(scene.workspaceID));
    EXPECT_EQ(coordinator->status(scene.workspaceID), WorkspaceRuntimeStatus::open()) << "applied at its new place";
    EXPECT_FALSE(engine->isRunning().value());
}

TEST_F(MigrationEndToEnd, AWindowMovedAwayPausesTheRunAndAResumeAfterARestartCompletesIt)
{
    const WorkspaceDefinition scene = notesAndMail();
    const std::int32_t frontmost = sim().desktop().snapshot().frontmostPID;
    // The user puts the mail window on Space 2 while the notes window is being moved.
    whenLanding(notes, 3, [this] { sim().desktop().setWindowSpaces(mail.number, {2}); });
    const auto engine = migration(scene);
    run(engine->start(scene.workspaceID, location(2, 3)));

    EXPECT_EQ(engine->phase().value(), WorkspaceMigrationPhase::paused);
    EXPECT_EQ(engine->message(), QStringLiteral("窗口在预检后被移动，已停止后续迁移；继续时会重新核验。"));
    const QUuid operationID = engine->operation().value()->intent.operationID;
    const WorkspaceMigrationOperation paused = storedOperation(operationID);
    // Paused is a phase of the engine only; the stored operation stays active. That is what lets
    // an engine made after the restart find it again and resume it.
    EXPECT_EQ(paused.status, WorkspaceMigrationStatus::active);
    const auto failed = paused.latestProgress(scene.members[1].memberID);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->phase, WorkspaceMigrationMemberPhase::failed);
    ASSERT_EQ(failed->diagnostics.size(), 1u);
    EXPECT_EQ(failed->diagnostics[0].systemVersion, sim().desktop().snapshot().osVersion);
    EXPECT_EQ(live(notes).spaces, std::set<std::uint64_t>{3}) << "kept where the run put it";
    EXPECT_EQ(live(mail).spaces, std::set<std::uint64_t>{2});
    // The stored location changes only with the commit. Even with notes already on display 2, a
    // paused run leaves the Scene bound to display 1.
    EXPECT_EQ(stored(scene).location.evidence()->displayUUID, displayUUID(1));
    EXPECT_FALSE(coordinator->isBusy(scene.workspaceID));
    EXPECT_EQ(coordinator->status(scene.workspaceID), WorkspaceRuntimeStatus::unconfirmed()) << "half moved";
    changesSeen.reset();

    restart();
    // This engine is new and has run nothing, so it must load the pending operation before
    // resume() can be given its id. The execution session differs from the current one because
    // restart() rewrote it in the file, and the loading alone does not take the operation over.
    const auto resumed = migration(scene);
    run(resumed->loadPendingOperation(scene.workspaceID));
    ASSERT_TRUE(resumed->operation().value());
    EXPECT_EQ(resumed->operation().value()->intent.operationID, operationID);
    EXPECT_NE(resumed->operation().value()->executionSessionID, currentRuntimeSessionID());
    EXPECT_EQ(resumed->phase().value(), WorkspaceMigrationPhase::paused);

    run(resumed->resume(operationID));
    EXPECT_EQ(resumed->phase().value(), WorkspaceMigrationPhase::completed) << resumed->message().value_or(QString()).toStdString();
    const WorkspaceMigrationOperation completed = storedOperation(operationID);
    EXPECT_EQ(completed.status, WorkspaceMigrationStatus::completed);
    EXPECT_EQ(completed.executionSessionID, currentRuntimeSessionID());
    // The resumed run takes the operation over for the current session and completes it, and all
    // of that raises the version by exactly one from the paused record.
    EXPECT_EQ(completed.operationVersion, paused.operationVersion + 1);
    EXPECT_EQ(live(notes).spaces, std::set<std::uint64_t>{3});
    EXPECT_EQ(live(mail).spaces, std::set<std::uint64_t>{3});
    const WorkspaceLocationEvidence saved = *stored(scene).location.evidence();
    EXPECT_EQ(saved.displayUUID, displayUUID(2));
    EXPECT_EQ(saved.spaceID, 3u);
    expectViewpointUnchanged(frontmost);
}

TEST_F(MigrationEndToEnd, StopDuringARunCancelsItAfterTheMoveUnderWayAndKeepsWhatMoved)
{
    const WorkspaceDefinition scene = notesAndMail();
    const auto engine = migration(scene);
    // The callback runs inside run(engine->start(...)), with the loop already turning, so the
    // cancellation is spawned on the executor and not waited for here. The operation id is read at
    // landing time because no operation exists before start(). This is also why the engine is made
    // before the observer.
    whenLanding(notes, 3, [this, engine] {
        spawn(loop.executor(), engine->cancel(engine->operation().value()->intent.operationID));
    });
    run(engine->start(scene.workspaceID, location(2, 3)));

    EXPECT_EQ(engine->phase().value(), WorkspaceMigrationPhase::cancelled);
    EXPECT_EQ(storedOperation(engine->operation().value()->intent.operationID).status,
              WorkspaceMigrationStatus::cancelled);
    EXPECT_EQ(live(notes).spaces, std::set<std::uint64_t>{3}) << "never moved back";
    // Notes had landed when the stop was asked for and stays on Space 3, while mail is still on
    // Space 1. Unlike a pause, the stop ends the stored operation as cancelled.
    EXPECT_EQ(live(mail).spaces, std::set<std::uint64_t>{1}) << "nothing after the stop";
    EXPECT_EQ(stored(scene).location.evidence()->displayUUID, displayUUID(1));
    EXPECT_FALSE(coordinator->isBusy(scene.workspaceID));
}

TEST_F(MigrationEndToEnd, TheUserSwitchingDesktopsDuringARunPausesItWithoutSwitchingBack)
{
    const WorkspaceDefinition scene = notesAndMail();
    // Only the view changes here: display 1 goes from Space 1 to Space 2 while both windows are
    // left alone. The run must notice this between members, so mail is never moved.
    whenLanding(notes, 3, [this] { sim().desktop().setCurrentSpace(1, 2); });
    const auto engine = migration(scene);
    run(engine->start(scene.workspaceID, location(2, 3)));

    EXPECT_EQ(engine->phase().value(), WorkspaceMigrationPhase::paused);
    EXPECT_EQ(engine->message(), QStringLiteral("观察到桌面或前台应用发生变化，已停止后续步骤；无法判断是用户切换还是应用"
                                                "副作用，未切回原视角。"));
    EXPECT_EQ(sim().desktop().display(1)->currentSpace, 2u) << "the user's choice stays";
    EXPECT_EQ(live(mail).spaces, std::set<std::uint64_t>{1});
    EXPECT_EQ(stored(scene).location.evidence()->displayUUID, displayUUID(1));
}

TEST_F(MigrationEndToEnd, ADraftSavedTwiceDuringAPauseIsTheLayoutTheResumeApplies)
{
    const WorkspaceDefinition scene = notesAndMail();
    whenLanding(notes, 3, [this] { sim().desktop().setWindowSpaces(mail.number, {2}); });
    const auto engine = migration(scene);
    run(engine->start(scene.workspaceID, location(2, 3)));
    ASSERT_EQ(engine->phase().value(), WorkspaceMigrationPhase::paused);
    changesSeen.reset();
    const WorkspaceMigrationOperation paused = *engine->operation().value();
    const QUuid operationID = paused.intent.operationID;

    // Holds the completion id of the paused operation and then the one after each save. Each save
    // must give a new id, so the commit of the resumed run cannot be mistaken for one prepared
    // with an older layout.
    std::vector<QUuid> completions{paused.completionOperationID};
    for (const double ratio : {0.25, 0.75}) {
        // Each round starts from the engine's current draft, so the second save builds on the
        // first. The split keeps its id and both children and only the ratio changes, which leaves
        // the members' leaves as they were.
        WorkspaceMigrationDraft draft = engine->operation().value()->draft;
        draft.layout.root = WorkspaceLayoutNodeDefinition::split(draft.layout.root->asSplit()->id,
                                                                 WorkspaceAxis::columns, ratio,
                                                                 draft.layout.root->asSplit()->first(),
                                                                 draft.layout.root->asSplit()->second());
        run(engine->saveLayoutDraft(operationID, draft));
        completions.push_back(storedOperation(operationID).completionOperationID);
    }
    const WorkspaceMigrationOperation drafted = storedOperation(operationID);
    EXPECT_EQ(drafted.operationVersion, paused.operationVersion + 2);
    EXPECT_NE(completions[1], completions[0]);
    EXPECT_NE(completions[2], completions[1]);
    EXPECT_EQ(engine->operation().value(), drafted);

    run(engine->resume(operationID));
    EXPECT_EQ(engine->phase().value(), WorkspaceMigrationPhase::completed) << engine->message().value_or(QString()).toStdString();
    const WorkspaceRect visible = sim().desktop().display(2)->visibleFrame;
    // The last ratio saved, 0.75, decides the result, not 0.25 or the saved half. With a visible
    // width of 1000, notes would get 750 and mail the remaining 250. Notes had already moved
    // before the pause and still has to take the new layout.
    const double first = visible.size.width * 0.75;
    EXPECT_EQ(live(notes).bounds, WorkspaceRect(visible.origin.x, visible.origin.y, first, visible.size.height));
    EXPECT_EQ(live(mail).bounds, WorkspaceRect(visible.origin.x + first, visible.origin.y,
                                               visible.size.width - first, visible.size.height));
}

// Three windows that cannot be narrower than 640 pt, laid out as (A | B) | C on a display whose
// visible frame is 1880 pt wide: A's tile is 600, B's and C's 640. Each window that learns its
// minimum takes 40 pt from the next tile, so each compensation comes one attempt later, with
// the overshoot counted twice as much: A at attempt 0, B at attempt 1, C at attempt 2. Then
// the three minimums no longer fit.
TEST_F(MigrationEndToEnd, TheFitLoopCompensatesLaterAttemptsMoreUntilTheLearnedMinimumsNoLongerFit)
{
    sim::SimDisplay wide;
    wide.id = 3;
    wide.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    wide.name = QStringLiteral("Wide");
    wide.frame = WorkspaceRect(3360, 0, 1880, 1000);
    // The whole frame is visible, so nothing is taken off the 1880 pt and the tile widths below
    // come out exactly. The display has one Space, which is already the current one.
    wide.visibleFrame = wide.frame;
    wide.spaces = {sim::SimSpace{10, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()}};
    wide.currentSpace = 10;
    sim().desktop().addDisplay(wide);

    const sim::SimWindow third = openWindow(launchApp(QStringLiteral("com.example.music")), WorkspaceRect(80, 300, 640, 400));
    for (const sim::SimWindow& window : {notes, mail, third})
        sim().desktop().updateWindow(window.number,
                                     [](sim::SimWindow& made) { made.minimumSize = WorkspaceSize{640, 100}; });
    WorkspaceDefinition scene = saveScene({notes_, mail_, QStringLiteral("com.example.music")},
                                          WorkspaceLocationBinding::bound(location(1, 1)));
    const auto leaf = [&](int index) {
        return WorkspaceLayoutNodeDefinition::member(scene.members[static_cast<std::size_t>(index)].layoutLeafID);
    };
    // The outer split gives the left pair 1240 of 1880 and leaves C 640; the inner one gives A 600
    // of those 1240 and B the other 640. The leaves reuse the members' own leaf ids, which tie
    // each tile to its window.
    scene.layout.root = WorkspaceLayoutNodeDefinition::split(
        QUuid::createUuid(), WorkspaceAxis::columns, 1240.0 / 1880.0,
        WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), WorkspaceAxis::columns, 600.0 / 1240.0, leaf(0), leaf(1)),
        leaf(2));
    // The request carries the revision the Scene was read at. Storing the new layout is a change
    // of its own, so the Scene is read back before the migration uses it.
    run(repository->apply(WorkspaceRepositoryRequest{scene.workspaceID, scene.revision, QUuid::createUuid(),
                                                     WorkspaceRepositoryRequest::Change::update(scene)}));
    scene = stored(scene);

    const auto engine = migration(scene);
    run(engine->start(scene.workspaceID, location(3, 10)));

    // Index 0 is A (notes), 1 is B (mail) and 2 is C (music). The selections are still there after
    // the run has paused, and at() throws if a member was given no window.
    const auto windowOf = [&](int index) {
        return engine->runSelections().at(scene.members[static_cast<std::size_t>(index)].memberID);
    };
    // Placement, then the compensated request, then each re-placement at a new tile.
    EXPECT_EQ(requestedWidths(windowOf(0)), (std::vector<double>{600, 560, 640}));
    // Each window asked for 600 stays at 640, 40 too wide. A is then asked for 600 - 40 = 560, B
    // one attempt later for 600 - 80 = 520, and C after that for 600 - 160 = 440. The 640 that
    // ends A's and B's lists is the tile sized to the learned minimum.
    EXPECT_EQ(requestedWidths(windowOf(1)), (std::vector<double>{640, 600, 520, 640}));
    EXPECT_EQ(requestedWidths(windowOf(2)), (std::vector<double>{640, 600, 440}));
    EXPECT_EQ(engine->phase().value(), WorkspaceMigrationPhase::paused);
    // Three minimums of 640 make 1920, which is 40 more than the 1880 available. The needed height
    // is 0 because only widths were held back: the windows may be as low as 100 and their tiles
    // are 1000 high.
    EXPECT_EQ(engine->message(),
              L10n::text(WorkspaceScreenFitting::InsufficientSpace({1920, 0}, {1880, 1000}).localizedDescription()));
    EXPECT_EQ(stored(scene).location.evidence()->displayUUID, displayUUID(1)) << "nothing committed";
}

} // namespace

} // namespace sorvan::test
