#include "CoordinatorTest.h"
#include "EditorScan.h"
#include "foundation/SorvanIdentity.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorController.h"
#include "editor/views/WorkspaceEditorLayoutSlot.h"
#include "editor/views/WorkspaceEditorLayoutSlots.h"
#include "editor/views/WorkspaceEditorView.h"
#include "editor/views/WorkspaceMigrationPanel.h"
#include "model/WorkspaceRuntimeSession.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace sorvan::test {
namespace {

// The editor of a saved two-member Scene over a real coordinator, with a migration of it begun
// and loaded as pending, and the view adjusting that migration's layout.
class EditorViewMigration : public CoordinatorTest {
public:
    void SetUp() override
    {
        views::ViewEnvironment::ensure();
        CoordinatorTest::SetUp();
        saved = saveScene({QStringLiteral("com.example.mail"), QStringLiteral("com.example.notes")},
                          WorkspaceLocationBinding::bound(location(1, 1)));
        model = WorkspaceEditorModel::create(coordinator, saved, {}, editorScan(loop.executor(), sim().system()));
        view = std::make_unique<WorkspaceEditorView>(model, WorkspaceEditorViewServices{});
        migration = model->migrationCoordinator();
        operation = begin();
        run(migration->loadPendingOperation(saved.workspaceID));
        view->setEditingMigrationDraft(true);
        // The user's adjustment: three columns instead of two.
        model->changeTemplate(WorkspaceLayoutTemplate::threeColumns);
    }

    WorkspaceMigrationOperation begin()
    {
        WorkspaceMigrationIntent intent;
        intent.operationID = QUuid::createUuid();
        intent.workspaceID = saved.workspaceID;
        intent.baseWorkspaceRevision = saved.revision;
        intent.source = saved.location;
        intent.target = location(2, 3);
        for (const WorkspaceMemberDefinition& member : saved.members)
            intent.members.push_back({member.memberID, member.layoutLeafID, location(1, 1)});
        intent.initialDraft = {saved.layout, saved.placement};
        const WorkspaceLocationEvidence shown = location(1, 1);
        intent.initialViewpoint = {currentRuntimeSessionID(),
                                   {{shown.displayUUID, shown.spaceID, shown.spaceUUID}},
                                   sorvanBundleIdentifier,
                                   clock->now()};
        intent.createdAt = clock->now();
        return run(repository->beginMigration(intent));
    }

    // What the engine and the view did, in order, while they are watched.
    void watch()
    {
        tokens.push_back(migration->isRunning().observe([this](bool running) {
            if (running)
                steps << QStringLiteral("resume");
        }));
        tokens.push_back(model->fields.isLoading.observe([this](bool loading) {
            if (loading && !steps.contains(QStringLiteral("reload")))
                steps << QStringLiteral("reload");
        }));
        QObject::connect(view.get(), &WorkspaceEditorView::locationContextChanged,
                         [this] { steps << QStringLiteral("refresh"); });
    }

    WorkspaceDefinition saved;
    std::shared_ptr<WorkspaceEditorModel> model;
    std::unique_ptr<WorkspaceEditorView> view;
    std::shared_ptr<WorkspaceMigrationCoordinator> migration;
    WorkspaceMigrationOperation operation;
    std::vector<ObservationToken> tokens;
    QStringList steps;
    bool resumed = false;
};

TEST_F(EditorViewMigration, AStoredDraftResumesTheMigrationThenReloadsTheSceneThenReadsTheSpaces)
{
    watch();
    const WorkspaceLayoutDefinition adjusted = model->layout();

    run(view->saveMigrationDraftAndContinue(migration, operation));

    EXPECT_FALSE(view->isEditingMigrationDraft());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("resume"), QStringLiteral("reload"), QStringLiteral("refresh")}));
    const auto stored = run(repository->migrationOperation(operation.id()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->draft.layout, adjusted);
    EXPECT_EQ(stored->draft.placement, operation.draft.placement);
}

struct Refusal {
    const char* name;
    // Sets up what makes the engine not take exactly this draft as a newer version of the
    // operation; returns the operation the button hands over.
    std::function<WorkspaceMigrationOperation(EditorViewMigration&)> arrange;
};

void PrintTo(const Refusal& refusal, std::ostream* os)
{
    *os << refusal.name;
}

class EditorViewDraftRefusal : public EditorViewMigration, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EditorViewDraftRefusal, LeavesTheViewInDraftEditingWithoutResuming)
{
    const WorkspaceMigrationOperation handed = GetParam().arrange(*this);
    watch();

    run(view->saveMigrationDraftAndContinue(migration, handed));

    EXPECT_TRUE(view->isEditingMigrationDraft());
    EXPECT_TRUE(steps.isEmpty()) << steps.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Draft, EditorViewDraftRefusal,
    ::testing::Values(
        Refusal{"NoOperation",
                [](EditorViewMigration& fixture) {
                    // The engine shows none, and the operation handed over is not stored.
                    fixture.migration->operation().set(std::nullopt);
                    WorkspaceMigrationOperation unknown = fixture.operation;
                    unknown.intent.operationID = QUuid::createUuid();
                    return unknown;
                }},
        Refusal{"AnotherOperation",
                [](EditorViewMigration& fixture) {
                    WorkspaceMigrationOperation other = fixture.operation;
                    other.intent.operationID = QUuid::createUuid();
                    return other;
                }},
        Refusal{"NoNewerVersion",
                [](EditorViewMigration& fixture) {
                    // A run under way: the engine refuses to store the draft.
                    fixture.migration->isRunning().set(true);
                    return fixture.operation;
                }},
        Refusal{"AnotherLayout",
                [](EditorViewMigration& fixture) {
                    // The layout changes again while the draft is being stored.
                    fixture.tokens.push_back(fixture.migration->operation().observe([&fixture](const auto&) {
                        fixture.model->changeTemplate(WorkspaceLayoutTemplate::fourEqual);
                    }));
                    return fixture.operation;
                }}),
    [](const auto& info) { return info.param.name; });

// A move under way sets the Scene's place itself and finishes from its journal: closing the
// editor (or quitting) then asks only about what the person changed, the name or the layout.
TEST_F(EditorViewMigration, AMoveUnderWayIsNoEditToAskAbout)
{
    model->fields.layout.set(saved.layout);
    model->fields.location.set(WorkspaceLocationBinding::bound(location(2, 3)));
    EXPECT_FALSE(view->holdsUnsavedEdit()) << "the place of a move the journal holds";
    const std::optional<WorkspaceMigrationOperation> pending = migration->operation().value();
    migration->operation().set(std::nullopt);
    ASSERT_TRUE(view->holdsUnsavedEdit()) << "a place chosen and not moved to is an edit";

    migration->isRunning().set(true);
    EXPECT_FALSE(view->holdsUnsavedEdit()) << "the place of the move under way";
    migration->operation().set(pending);
    model->setName(saved.name + QStringLiteral(" 2"));
    EXPECT_TRUE(view->holdsUnsavedEdit()) << "a name typed is the person's";
    model->setName(saved.name);
    model->changeTemplate(WorkspaceLayoutTemplate::threeColumns);
    EXPECT_TRUE(view->holdsUnsavedEdit()) << "a layout chosen is the person's";
}

// The coordinator may replace a hidden editor while its draft task waits: the engine and the
// model are still served, the view is not touched.
TEST_F(EditorViewMigration, AViewGoneWhileItsDraftIsStoredIsNotTouched)
{
    Task<void> task = view->saveMigrationDraftAndContinue(migration, operation);
    tokens.push_back(migration->operation().observe([this](const auto&) { view.reset(); }));
    tokens.push_back(migration->isRunning().observe([this](bool running) {
        if (running)
            resumed = true;
    }));
    const std::uint64_t scans = model->scanGeneration();

    run(std::move(task));

    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(resumed);
    EXPECT_GT(model->scanGeneration(), scans) << "the Scene is reloaded all the same";
}

// A migration left unfinished locks the Scene's editing; the greyed Save buttons say how to go on.
TEST_F(EditorViewMigration, AnUnfinishedMigrationGreysBothSaveButtonsAndSaysHowToGoOn)
{
    view->setEditingMigrationDraft(false);
    const QString continueFirst =
        QStringLiteral("此 Scene 有未完成的迁移：请先在迁移区域继续迁移或取消未完成操作，再保存");
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_FALSE(view->saveAndApplyButton()->isEnabled());
    EXPECT_EQ(view->saveButton()->toolTip(), continueFirst);
    EXPECT_EQ(view->saveAndApplyButton()->toolTip(), continueFirst);

    run(migration->cancel(operation.id()));

    ASSERT_EQ(migration->operation().value()->status, WorkspaceMigrationStatus::cancelled);
    EXPECT_TRUE(view->saveButton()->isEnabled()) << "a cancelled migration locks nothing";
    EXPECT_EQ(view->saveButton()->toolTip(), QString());
    EXPECT_EQ(view->saveAndApplyButton()->toolTip(), QString());
}

TEST_F(EditorViewMigration, AViewGoneBeforeItsAppearTaskRunsLeavesTheLoadToTheModel)
{
    migration->operation().set(std::nullopt);
    const std::uint64_t scans = model->scanGeneration();
    view->show();
    view.reset();

    loop.runUntilIdle();

    EXPECT_GT(model->scanGeneration(), scans) << "the applications were read";
    ASSERT_TRUE(migration->operation().value().has_value()) << "the pending migration was loaded";
    EXPECT_EQ(migration->operation().value()->id(), operation.id());
}

// "调整布局并继续" opens the paused operation's draft on the screen of its target display, or
// on none when that display is not connected; the footer's draft button continues then.
class EditorViewAdjustLayout : public EditorViewMigration, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorViewAdjustLayout, OpensTheDraftOnTheTargetsScreenOrNoneWhenItIsGone)
{
    const bool connected = GetParam();
    view->setEditingMigrationDraft(false);
    model->fields.layout.set(WorkspaceLayoutDefinition{});
    std::vector<platform::Screen> screens = model->fields.screens.value();
    ASSERT_EQ(screens.size(), 2u) << "fixture: both displays";
    if (!connected)
        screens.pop_back();
    model->fields.screens.set(screens);
    WorkspaceMigrationPanel& panel = *view->migrationPanel();
    const auto adjust = std::find_if(panel.actionButtons().begin(), panel.actionButtons().end(),
                                     [](const QPushButton* button) { return button->text() == QStringLiteral("调整布局并继续"); });
    ASSERT_NE(adjust, panel.actionButtons().end());

    (*adjust)->click();

    EXPECT_EQ(model->fields.layout.value(), operation.draft.layout);
    EXPECT_EQ(model->fields.screenIndex.value(), connected ? 1 : -1) << "the target is display 2";
    EXPECT_EQ(model->selectedScreen().has_value(), connected);
    EXPECT_TRUE(view->isEditingMigrationDraft());
    EXPECT_TRUE(panel.actionButtons().empty()) << "the footer's draft button continues";
    EXPECT_TRUE(view->draftButton()->isVisibleTo(view.get()));
}

INSTANTIATE_TEST_SUITE_P(Draft, EditorViewAdjustLayout, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "TargetConnected" : "TargetGone"; });

// Opening "成员位置与进度" grows the migration area at once to show the rows.
TEST_F(EditorViewMigration, OpeningTheMemberRowsGrowsTheMigrationArea)
{
    view->setEditingMigrationDraft(false);
    migration->messageContent().set(std::nullopt);
    // Tall enough that the three-column diagram leaves the area its highest.
    view->resize(1080, 900);
    view->show();
    loop.runUntilIdle();
    QApplication::processEvents();
    WorkspaceMigrationPanel& panel = *view->migrationPanel();
    ASSERT_TRUE(view->migrationArea()->isVisible());
    const int closed = view->migrationArea()->minimumHeight();
    ASSERT_LT(closed, view->migrationArea()->maximumHeight()) << "fixture: room to grow";

    panel.membersToggle()->click();
    QApplication::processEvents();

    EXPECT_GT(view->migrationArea()->minimumHeight(), closed);
    EXPECT_EQ(view->migrationArea()->minimumHeight(),
              std::min(view->migrationArea()->maximumHeight(),
                       panel.sizeHint().height() + view->migrationPanelLayout()->contentsMargins().top()
                           + view->migrationPanelLayout()->contentsMargins().bottom()));
}

// The editor at its first size with the migration panel open, its member rows too: the
// layout diagram keeps tiles in which a member's name reads, and the panel scrolls instead.
TEST_F(EditorViewMigration, WithThePanelOpenTheLayoutDiagramStaysReadable)
{
    view->setEditingMigrationDraft(false);
    model->changeTemplate(WorkspaceLayoutTemplate::twoColumns);
    view->resize(QSizeF(WorkspaceEditorController::initialSize.width, WorkspaceEditorController::initialSize.height)
                     .toSize());
    view->show();
    loop.runUntilIdle();
    QApplication::processEvents();
    view->migrationPanel()->membersToggle()->click();
    QApplication::processEvents();

    ASSERT_TRUE(view->migrationArea()->isVisible());
    EXPECT_GE(view->migrationArea()->height(), std::min(view->migrationPanel()->sizeHint().height(),
                                                        WorkspaceEditorView::migrationAreaLowest));
    const std::vector<WorkspaceEditorLayoutSlot*> slots = view->layoutSlots()->slotWidgets();
    ASSERT_EQ(slots.size(), 2u);
    const QSize readable = WorkspaceEditorLayoutSlot::readableSize();
    for (const WorkspaceEditorLayoutSlot* slot : slots) {
        EXPECT_GE(slot->width(), readable.width());
        EXPECT_GE(slot->height(), readable.height());
        EXPECT_TRUE(slot->titleLabel()->isVisible());
        EXPECT_TRUE(slot->detailLabel()->isVisible()) << "the note's line too";
    }
}

} // namespace
} // namespace sorvan::test
