/*
 * Checks the text, rows and buttons a migration panel shows for a journalled operation, and the
 * order in which the tasks behind those buttons work. A test calls open() first, since that saves
 * the Scene whose id the others use, then writes to the journal, and load() brings the result into
 * the coordinator the panel was built over. Later changes are made on the coordinator directly.
 * The last tests run whole moves and restarts and read two logs: the host's, for the editor's
 * reload and refresh, and the test world's, where "acquire" marks that a move has begun.
 */
#include "MigrationTest.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorMigrationTasks.h"
#include "editor/views/WorkspaceEditorSectionHost.h"
#include "editor/views/WorkspaceMigrationPanel.h"
#include "foundation/TaskHandle.h"
#include "model/WorkspaceRuntimeSession.h"
#include "system/spaces/views/WorkspaceLocationBadge.h"
#include "views/testing/ViewTest.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include <ostream>

namespace sorvan::test {
namespace {

// The editor view's part as the panel sees it: its location state, its draft flag and a log
// of its own steps.
class RecordingHost final : public WorkspaceEditorSectionHost {
public:
    explicit RecordingHost(Executor executor) : executor_(std::move(executor)) {}

    const WorkspaceLocationContext& locationContext() const override { return context; }
    const std::optional<WorkspaceSpaceTopology>& locationTopology() const override { return topology; }
    void refreshLocationContext() override { steps.append(QStringLiteral("refresh")); }
    // Logged as "reload". The entry is added before the callback runs, so a failing check inside
    // onReload still leaves the step in the log.
    void takeSelectionSnapshot() override
    {
        steps.append(QStringLiteral("reload"));
        if (onReload)
            onReload();
    }
    // Fixed at false, so every state below is that of an editor without unsaved edits.
    bool hasUnsavedChanges() const override { return false; }
    bool isEditingMigrationDraft() const override { return editing; }
    void setEditingMigrationDraft(bool value) override { editing = value; }
    // The task's handle is not kept. The task moves on when the test runs the loop, which is why a
    // click is followed by settle().
    void startTask(Task<void> task) override { spawn(executor_, std::move(task)); }

    // Plain fields that give no notice of a change. A test either sets them before the panel is
    // made, or calls panel->refresh() afterwards.
    WorkspaceLocationContext context;
    std::optional<WorkspaceSpaceTopology> topology;
    bool editing = false;
    QStringList steps;
    // Called in the middle of the task under test, so its checks see the engine as it is at the
    // moment of the reload and not as it is when everything is over. May be left empty.
    std::function<void()> onReload;

private:
    Executor executor_;
};

// The panel over a real migration engine and journal, for a saved Scene of `members` members
// shown in an editor model of its own.
class MigrationPanel : public MigrationTest {
protected:
    // Qt allows widgets only once an application object exists, so the view environment is set up
    // before the first fixture of the suite is built.
    static void SetUpTestSuite() { views::ViewEnvironment::ensure(); }

    void TearDown() override
    {
        // The panel is built over the base fixture's coordinator. It goes first, so that it is not
        // there to react while the base takes its own parts down.
        panel.reset();
        MigrationTest::TearDown();
    }

public:
    // The state cases below rely on the default: they expect two rows and a count out of 2.
    void open(int members = 2)
    {
        saved = saveScene(members);
        showIn(saved);
    }
    // The editor shows `definition` as its saved Scene.
    void showIn(const WorkspaceDefinition& definition)
    {
        // May be called again with another definition. `saved` stays as it was, so load() and
        // isPresent() go on asking about the Scene the operation was begun for.
        model = WorkspaceEditorModel::create({}, definition, {}, WorkspaceEditorApplicationScan{loop.executor(), {}});
        panel = std::make_unique<WorkspaceMigrationPanel>(coordinator, model, host);
        panel->resize(600, 400);
    }
    // Comes after begin(), cancel() or record() when the panel is to show what they wrote.
    void load() { run(coordinator->loadPendingOperation(saved.workspaceID)); }
    // Runs the work that is ready now and lets no virtual time pass.
    void settle() { loop.runFor(VirtualClock::Duration::zero()); }

    QStringList actions() const
    {
        QStringList titles;
        for (const QPushButton* button : panel->actionButtons())
            titles.append(button->text());
        return titles;
    }
    // The texts of one member row's labels, in order.
    QStringList rowTexts(std::size_t row) const
    {
        QStringList texts;
        // Direct children only, so that labels inside a nested widget such as a location badge do
        // not shift the positions. The tests count on the name being at 0 and the phase at 1.
        for (const QLabel* label : panel->memberRows().at(row)->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            texts.append(label->text());
        return texts;
    }
    // Writes one progress record for the member at that index straight into the journal, with no
    // move behind it.
    void record(const WorkspaceMigrationOperation& operation, std::size_t member, WorkspaceMigrationMemberPhase phase,
                std::uint64_t sequence, std::vector<WorkspaceMigrationDiagnostic> diagnostics = {})
    {
        WorkspaceMigrationMemberProgress progress;
        progress.memberID = operation.intent.members.at(member).memberID;
        // Read from the journal and not from `operation`: after a resume the caller's copy is out
        // of date, and a record made with its version would count as one of an earlier version.
        progress.operationVersion = stored(operation.id()).operationVersion;
        progress.runtimeSessionID = currentRuntimeSessionID();
        progress.sequence = sequence;
        progress.phase = phase;
        // The recorded place is the source whatever the phase, so it differs from the target place
        // that the tests use for a live observation.
        progress.observedPosition = sourcePlace();
        progress.diagnostics = std::move(diagnostics);
        progress.observedAt = clock->now();
        run(repository->recordMigrationProgress(operation.id(), progress));
    }

    // Declared before the panel that is built over it, and so destroyed after it.
    RecordingHost host{loop.executor()};
    WorkspaceDefinition saved;
    std::shared_ptr<WorkspaceEditorModel> model;
    std::unique_ptr<WorkspaceMigrationPanel> panel;
};

// What the panel offers in each state of the engine.

struct StateCase {
    // Also becomes the last part of the test's name, where GoogleTest takes only letters, digits
    // and underscores and wants no duplicates.
    const char* name;
    // A plain function pointer, so the lambdas below capture nothing and reach the fixture through
    // their argument. That is why the helpers they call are public.
    void (*arrange)(MigrationPanel&);
    bool hasMemberRows;
    // The button texts from first to last. The order counts, since other tests click a button by
    // its index.
    QStringList actions;
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails, where
// it would otherwise print the raw bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class MigrationPanelStates : public MigrationPanel, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MigrationPanelStates, OffersThePendingOperationsActions)
{
    GetParam().arrange(*this);
    ASSERT_TRUE(WorkspaceMigrationPanel::isPresent(*coordinator, saved));
    // The panel is never shown in this test, which would make isVisible() false for each of its
    // children. isHidden() tells whether the toggle itself was hidden.
    EXPECT_EQ(!panel->membersToggle()->isHidden(), GetParam().hasMemberRows);
    EXPECT_EQ(panel->memberRows().size(), GetParam().hasMemberRows ? 2u : 0u);
    EXPECT_EQ(actions(), GetParam().actions);
    EXPECT_FALSE(panel->phaseLabel()->text().isEmpty());
    // None of the cases records progress for a single member, so an operation that is not
    // completed reads 0/2. The completed one reads 2/2.
    EXPECT_EQ(panel->progressLabel()->text(), QStringLiteral("进度记录：已核验 %1/2").arg(
                                                  coordinator->operation().value()->status
                                                          == WorkspaceMigrationStatus::completed
                                                      ? 2
                                                      : 0));
    EXPECT_FALSE(panel->targetRow()->isHidden());
}

// Each case brings the journal and the coordinator into one state. In Running, beginRun() marks a
// run as going without starting a move, so nothing ends it before the test has looked. In
// SceneChangedSince just the revision is raised: the unchanged id keeps the operation this
// Scene's. In Completed, the coordinator loaded the operation while it was still active, so the
// stored result and the phase are set on it by hand. EditingTheDraft sets its flag before open(),
// as the host would not announce it later.
INSTANTIATE_TEST_SUITE_P(
    EditorMigrationPanel, MigrationPanelStates,
    ::testing::Values(
        StateCase{"Running",
                  [](MigrationPanel& s) {
                      s.open();
                      s.begin(s.saved.workspaceID);
                      s.load();
                      s.coordinator->beginRun(s.saved.workspaceID, s.targetPlace());
                  },
                  true, {"停止后续迁移"}},
        StateCase{"ActivePending",
                  [](MigrationPanel& s) {
                      s.open();
                      s.begin(s.saved.workspaceID);
                      s.load();
                  },
                  true, {"继续迁移", "调整布局并继续", "取消未完成操作"}},
        StateCase{"Cancelled",
                  [](MigrationPanel& s) {
                      s.open();
                      s.cancel(s.begin(s.saved.workspaceID));
                      s.load();
                  },
                  true, {"继续迁移", "调整布局并继续"}},
        // The Scene saved again since: continuing would be refused, and so would a draft.
        StateCase{"SceneChangedSince",
                  [](MigrationPanel& s) {
                      s.open();
                      s.begin(s.saved.workspaceID);
                      s.load();
                      WorkspaceDefinition newer = s.saved;
                      newer.revision += 1;
                      s.showIn(newer);
                  },
                  true, {"按最新配置迁移（2 个成员）", "取消未完成操作"}},
        StateCase{"Completed",
                  [](MigrationPanel& s) {
                      s.open();
                      const WorkspaceMigrationOperation operation = s.begin(s.saved.workspaceID);
                      s.load();
                      s.complete(operation);
                      s.coordinator->operation().set(s.stored(operation.id()));
                      s.coordinator->phase().set(WorkspaceMigrationPhase::completed);
                  },
                  false, {}},
        StateCase{"EditingTheDraft",
                  [](MigrationPanel& s) {
                      s.host.editing = true;
                      s.open();
                      s.begin(s.saved.workspaceID);
                      s.load();
                  },
                  true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MigrationPanel, ThereIsNoPanelWithoutWorkForThisScene)
{
    open();
    // isPresent() is asked about a coordinator and a definition, not about a panel. Nothing has
    // been begun or loaded here, so there is no operation to show.
    EXPECT_FALSE(WorkspaceMigrationPanel::isPresent(*coordinator, saved)) << "idle";
    begin(saved.workspaceID);
    load();
    EXPECT_TRUE(WorkspaceMigrationPanel::isPresent(*coordinator, saved));
    WorkspaceDefinition other = saved;
    // A copy that differs in its id alone: the operation is matched to the Scene by workspaceID,
    // not by its content.
    other.workspaceID = QUuid::createUuid();
    EXPECT_FALSE(WorkspaceMigrationPanel::isPresent(*coordinator, other));
    EXPECT_FALSE(WorkspaceMigrationPanel::isPresent(*coordinator, std::nullopt));
}

TEST_F(MigrationPanel, StopAsksTheRunToStopOnlyWhileItRuns)
{
    open();
    begin(saved.workspaceID);
    load();
    coordinator->beginRun(saved.workspaceID, targetPlace());
    ASSERT_EQ(actions(), QStringList{"停止后续迁移"});

    // The request is made within the click itself, so no settle() is needed before the checks.
    panel->actionButtons().front()->click();
    EXPECT_TRUE(coordinator->cancellationRequested());
    EXPECT_EQ(panel->messageLabel()->text(), QStringLiteral("正在等待已发出的调用返回；已移动的窗口保留当前位置。"));

    // Ends the run by hand and takes back what the click left behind. With the message cleared,
    // one set by the next call would be noticed.
    coordinator->finishRun();
    coordinator->setCancellationRequested(false);
    coordinator->messageContent().set(std::nullopt);
    // Called directly, because the stop button is not offered once the run has ended. This is the
    // stop that comes a moment too late.
    panel->stopMigration();
    EXPECT_FALSE(coordinator->cancellationRequested()) << "the run had ended";
    EXPECT_TRUE(panel->messageLabel()->isHidden());
}

TEST_F(MigrationPanel, ProgressCountsOnlyTheCurrentVersionsVerifiedMembers)
{
    open(5);
    const WorkspaceMigrationOperation operation = begin(saved.workspaceID);
    record(operation, 0, WorkspaceMigrationMemberPhase::verified, 1);
    // Resuming starts a new version of the operation. Member 0 was verified under the old one and
    // drops out of the count; members 1 and 2 are verified under the new one, member 3 has only
    // moved and member 4 has no record, which gives 2/5.
    resume(stored(operation.id()));
    record(operation, 1, WorkspaceMigrationMemberPhase::verified, 1);
    record(operation, 2, WorkspaceMigrationMemberPhase::verified, 1);
    record(operation, 3, WorkspaceMigrationMemberPhase::movedAwaitingLayout, 1);
    load();

    EXPECT_EQ(panel->progressLabel()->text(), QStringLiteral("进度记录：已核验 2/5"));
    EXPECT_EQ(rowTexts(0).at(1), QStringLiteral("已核验")) << "its record, though of an older version";
    EXPECT_EQ(rowTexts(3).at(1), QStringLiteral("已移动，布局待完成"));
    // The names count from 1, so index 4 is app5. Comparing the whole list also proves that there
    // is no third label.
    EXPECT_EQ(rowTexts(4), (QStringList{"com.example.app5", "尚未开始"})) << "no record, no place";
}

TEST_F(MigrationPanel, AWindowSeenInThisRunShowsItsLivePlaceOverTheRecordedOne)
{
    open();
    const WorkspaceMigrationOperation operation = begin(saved.workspaceID);
    record(operation, 0, WorkspaceMigrationMemberPhase::movedAwaitingLayout, 1);
    record(operation, 1, WorkspaceMigrationMemberPhase::movedAwaitingLayout, 1);
    load();
    coordinator->beginRun(saved.workspaceID, targetPlace());
    // Both members have the same record, and just the first is observed in the run, so any
    // difference between the two rows comes from this call.
    coordinator->setLatestObservation(operation.intent.members[0].memberID,
                                      {MigrationWorld::standardWindow(1), targetPlace()});

    const QStringList live = rowTexts(0);
    const QStringList recorded = rowTexts(1);
    EXPECT_FALSE(live.contains(QStringLiteral("上次读取的位置，仅作记录")));
    EXPECT_TRUE(recorded.contains(QStringLiteral("上次读取的位置，仅作记录")));
    // One badge in each row: the live place stands instead of the recorded one, not next to it.
    EXPECT_EQ(panel->memberRows()[0]->findChildren<WorkspaceLocationBadge*>().size(), 1u);
    EXPECT_EQ(panel->memberRows()[1]->findChildren<WorkspaceLocationBadge*>().size(), 1u);
}

TEST_F(MigrationPanel, EachDiagnosticIsASelectableLineAndAMissingMemberIsNamedMember)
{
    open();
    const WorkspaceMigrationOperation operation = begin(saved.workspaceID);
    std::vector<WorkspaceMigrationDiagnostic> diagnostics(3);
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        diagnostics[i].operation = QStringLiteral("move");
        diagnostics[i].domain = QStringLiteral("test");
        diagnostics[i].message = QStringLiteral("failure %1").arg(i + 1);
    }
    record(operation, 0, WorkspaceMigrationMemberPhase::failed, 1, diagnostics);
    WorkspaceDefinition withoutSecond = saved;
    // The operation was begun with both members and keeps them. The second row therefore stays,
    // but the definition shown no longer has a name for it.
    withoutSecond.members.pop_back();
    showIn(withoutSecond);
    load();

    const QList<QLabel*> labels =
        panel->memberRows()[0]->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Collects the lines a user can select. The exact comparison below also shows that the name
    // and the phase are not among them, and that the diagnostics keep their order without being
    // merged.
    QStringList selectable;
    for (const QLabel* label : labels)
        if (label->textInteractionFlags() & Qt::TextSelectableByMouse)
            selectable.append(label->text());
    EXPECT_EQ(selectable, (QStringList{"failure 1", "failure 2", "failure 3"}));
    EXPECT_EQ(rowTexts(0).at(1), QStringLiteral("未完成"));
    EXPECT_EQ(rowTexts(1).front(), QStringLiteral("成员"));
}

TEST_F(MigrationPanel, TheMemberRowsOpenOnlyWhenAsked)
{
    open();
    begin(saved.workspaceID);
    load();
    // Needed for isVisible() to mean anything: inside a panel that is not shown the rows would
    // count as invisible whether collapsed or not.
    panel->show();
    ASSERT_FALSE(panel->memberRows().front()->isVisible()) << "collapsed when made";
    panel->membersToggle()->click();
    EXPECT_TRUE(panel->memberRows().front()->isVisible());
}

// Looks, light and dark: a run under way (one window already seen at the target) and the
// operation it left paused, the member rows open.

class Screenshots final : public views::ViewTest {
public:
    // Test::TestBody() is pure virtual. The empty body lets a test of another fixture make this
    // object just for its screenshot functions, which the using lines make public.
    void TestBody() override {}
    using ViewTest::screenshot;
    using ViewTest::show;
};

struct LookCase {
    // Names the test and its screenshot, so two cases with the same name would clash twice.
    const char* name;
    bool running;
    views::Appearance appearance;
};

void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << c.name;
}

class MigrationPanelLooks : public MigrationPanel, public ::testing::WithParamInterface<LookCase> {};

TEST_P(MigrationPanelLooks, WithItsMembersOpen)
{
    // With three members a running look has one row of each kind: a recorded place, a live place
    // and no record at all. The paused look has no live one.
    open(3);
    const WorkspaceMigrationOperation operation = begin(saved.workspaceID);
    record(operation, 0, WorkspaceMigrationMemberPhase::movedAwaitingLayout, 1);
    load();
    if (GetParam().running) {
        coordinator->beginRun(saved.workspaceID, targetPlace());
        coordinator->setLatestObservation(operation.intent.members[1].memberID,
                                          {MigrationWorld::standardWindow(2), targetPlace()});
    }
    // Both displays known, with their desktops, as the editor's last read has them.
    host.context.displays = {{"DISPLAY-A", "Built-in", {0, 0, 1440, 900}, {1}, 1},
                             {"DISPLAY-B", "External", {1440, -180, 1920, 1080}, {2, 3}, 3}};
    // The ids 1, 2 and 3 are those listed with the displays above: 1 on DISPLAY-A, 2 and 3 on
    // DISPLAY-B.
    host.context.spaces = {{1, WorkspaceLocationSpace::Kind::desktop, "SPACE-1", 0},
                           {2, WorkspaceLocationSpace::Kind::desktop, "SPACE-2", 0},
                           {3, WorkspaceLocationSpace::Kind::desktop, "SPACE-3", 1}};
    host.context.currentStateIsVerified = true;
    // The context was changed behind the panel's back, so it has to be told to read it again.
    panel->refresh();
    panel->membersToggle()->setChecked(true);
    // Inside the editor's migration area, padded as there.
    QWidget area;
    auto* padding = new QVBoxLayout(&area);
    padding->setContentsMargins(16, 16, 16, 16);
    panel->setParent(&area);
    padding->addWidget(panel.get());
    Screenshots shots;
    // Just the width matters. A height of 10 is less than the 32 of padding alone, so the layout's
    // minimum decides how tall the area gets.
    area.resize(600, 10);
    Screenshots::show(area, GetParam().appearance);
    EXPECT_EQ(actions().size(), GetParam().running ? 1 : 3);
    EXPECT_FALSE(shots.screenshot(area, QString::fromUtf8(GetParam().name)).isNull());
    // A Qt parent deletes its children. Without this the area would delete the panel at the end of
    // the body, and the unique_ptr would delete it again in TearDown(). The checks above are
    // EXPECTs, which do not return early and skip this line.
    panel->setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(EditorMigrationPanel, MigrationPanelLooks,
                         ::testing::Values(LookCase{"RunningLight", true, views::Appearance::light},
                                           LookCase{"RunningDark", true, views::Appearance::dark},
                                           LookCase{"PausedLight", false, views::Appearance::light},
                                           LookCase{"PausedDark", false, views::Appearance::dark}),
                         [](const auto& info) { return std::string(info.param.name); });

// The row of actions lives where the editor placed it: whichever of its new parent and the
// panel goes first takes it, and the other goes on without it.
TEST_F(MigrationPanel, ItsActionsRowPlacedElsewhereMayGoBeforeThePanel)
{
    open();
    begin(saved.workspaceID);
    load();
    auto elsewhere = std::make_unique<QWidget>();
    (new QVBoxLayout(elsewhere.get()))->addWidget(panel->takeActionsRow());
    // The panel still reaches its buttons after the layout has given the row a new parent.
    ASSERT_EQ(actions().size(), 3);

    // Deletes the row together with its new parent while the panel lives on. The panel must not
    // keep using the old button pointers.
    elsewhere.reset();
    EXPECT_TRUE(panel->actionButtons().empty());
    // The engine changes what the panel would offer: it draws on without its row, and goes.
    coordinator->beginRun(saved.workspaceID, targetPlace());
    EXPECT_TRUE(panel->actionButtons().empty());
    EXPECT_FALSE(panel->membersToggle()->isHidden());
    // Done here and not left to TearDown(), as deleting the panel after its row is part of what is
    // tested.
    panel.reset();
}

TEST_F(MigrationPanel, ItsActionsRowPlacedElsewhereGoesWithThePanel)
{
    open();
    begin(saved.workspaceID);
    load();
    QWidget elsewhere;
    // A QPointer becomes null when its widget is deleted, so the check after the reset does not
    // touch freed memory.
    const QPointer<QWidget> row = panel->takeActionsRow();
    (new QVBoxLayout(&elsewhere))->addWidget(row);

    panel.reset();
    EXPECT_TRUE(row.isNull()) << "no buttons of a gone panel stay on show";
    EXPECT_TRUE(elsewhere.findChildren<QPushButton*>().isEmpty());
}

// The order of the steps after a call, seen from the editor's side.

TEST_F(MigrationPanel, AMoveReloadsAndRefreshesAfterTheRunEnded)
{
    open();
    host.onReload = [this] {
        EXPECT_TRUE(world->calls.contains(QStringLiteral("acquire"))) << "the move had begun";
        EXPECT_FALSE(coordinator->isRunning().value()) << "and ended";
    };
    auto section = std::make_unique<QWidget>();
    run(moveWorkspace({coordinator, model, section.get(), &host}, saved.workspaceID, targetPlace()));
    EXPECT_TRUE(world->calls.contains(QStringLiteral("acquire")));
    // Also proves that the callback ran. Had there been no reload, its checks would have passed
    // unseen.
    EXPECT_EQ(host.steps, (QStringList{"reload", "refresh"}));
}

TEST_F(MigrationPanel, TheEditorsOwnStepsAreSkippedOnceItIsGone)
{
    open();
    auto section = std::make_unique<QWidget>();
    WorkspaceEditorMigrationContext context{coordinator, model, section.get(), &host};
    // The context is made while the section lives and used after it has gone. The host is still
    // there and still logs, so an empty log can only come from the missing section.
    section.reset();
    run(moveWorkspace(context, saved.workspaceID, targetPlace()));
    EXPECT_TRUE(world->calls.contains(QStringLiteral("acquire"))) << "the engine's part goes on";
    EXPECT_TRUE(host.steps.isEmpty());
}

TEST_F(MigrationPanel, TheLatestConfigurationStartsOnlyAfterACancelThatTook)
{
    open();
    const WorkspaceMigrationOperation paused = begin(saved.workspaceID);
    load();
    // At the reload the old operation must already be cancelled and the new move begun. `paused`
    // is captured by reference, which holds because run() finishes inside this body.
    host.onReload = [this, &paused] {
        EXPECT_EQ(stored(paused.id()).status, WorkspaceMigrationStatus::cancelled);
        EXPECT_TRUE(world->calls.contains(QStringLiteral("acquire"))) << "a new move had begun";
    };
    auto section = std::make_unique<QWidget>();
    run(restartWithLatestConfiguration({coordinator, model, section.get(), &host}, paused, saved));
    EXPECT_EQ(host.steps, (QStringList{"reload", "refresh"}));
}

TEST_F(MigrationPanel, TheLatestConfigurationDoesNotStartWhileTheRunGoesOn)
{
    open();
    const WorkspaceMigrationOperation paused = begin(saved.workspaceID);
    load();
    // With a run going, the cancel only asks it to stop.
    coordinator->beginRun(saved.workspaceID, targetPlace());
    auto section = std::make_unique<QWidget>();
    run(restartWithLatestConfiguration({coordinator, model, section.get(), &host}, paused, saved));
    EXPECT_TRUE(coordinator->cancellationRequested());
    // Still active means that the cancel did not take, so no new move may begin and the editor has
    // nothing to reload.
    EXPECT_EQ(stored(paused.id()).status, WorkspaceMigrationStatus::active);
    EXPECT_FALSE(world->calls.contains(QStringLiteral("acquire")));
    EXPECT_TRUE(host.steps.isEmpty());
}

TEST_F(MigrationPanel, ContinueAndCancelReachTheEngine)
{
    open();
    const WorkspaceMigrationOperation paused = begin(saved.workspaceID);
    load();
    // Index 2 is "取消未完成操作" in the row of a paused operation. Once that is done the row offers two
    // actions, and the buttons are fetched anew for the next click.
    panel->actionButtons().at(2)->click();
    settle();
    EXPECT_EQ(stored(paused.id()).status, WorkspaceMigrationStatus::cancelled);
    EXPECT_EQ(actions(), (QStringList{"继续迁移", "调整布局并继续"}));

    panel->actionButtons().front()->click();
    settle();
    EXPECT_TRUE(world->calls.contains(QStringLiteral("acquire")));
    // The log covers both clicks, so a single pair means that cancelling and continuing reload the
    // editor once between them.
    EXPECT_EQ(host.steps, (QStringList{"reload", "refresh"}));
}

} // namespace
} // namespace sorvan::test
