#include "CoordinatorTest.h"
#include "EditorScan.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorApplicationList.h"
#include "editor/views/WorkspaceEditorApplicationRow.h"
#include "editor/views/WorkspaceEditorLocationSection.h"
#include "editor/views/WorkspaceEditorView.h"
#include "foundation/TaskHandle.h"
#include "views/ElidingLabel.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

namespace sorvan::test {
namespace {

// A person's click, for a fixture that is no view test itself.
class Clicks final : public views::ViewTest {
public:
    void TestBody() override {}
    using ViewTest::click;
};

// The editor of a saved two-member Scene bound to display 1's first desktop, over a real
// coordinator, both members' applications running with a window there.
class EditorViewOverCoordinator : public CoordinatorTest {
public:
    void SetUp() override
    {
        views::ViewEnvironment::ensure();
        CoordinatorTest::SetUp();
        for (const QString& bundle : {QStringLiteral("com.example.mail"), QStringLiteral("com.example.notes")}) {
            // Installed, so that the application list offers it.
            installApp(bundle, bundle.section(QLatin1Char('.'), -1));
            const sim::SimProcess app = launchApp(bundle);
            windows.push_back(openWindow(app, {100 + 40.0 * windows.size(), 120, 300, 200}, 1));
        }
        saved = saveScene({QStringLiteral("com.example.mail"), QStringLiteral("com.example.notes")},
                          WorkspaceLocationBinding::bound(location(1, 1)));
        model = WorkspaceEditorModel::create(coordinator, saved, {}, editorScan(loop.executor(), sim().system()));
        view = std::make_unique<WorkspaceEditorView>(model, WorkspaceEditorViewServices{});
        view->resize(1080, 700);
        view->show();
        loop.runUntilIdle();
    }

    void TearDown() override
    {
        view.reset();
        model.reset();
        CoordinatorTest::TearDown();
    }

    QPushButton& moveMembersBack() const { return *view->locationSection()->moveMembersBackButton(); }

    std::vector<sim::SimWindow> windows;
    WorkspaceDefinition saved;
    std::shared_ptr<WorkspaceEditorModel> model;
    std::unique_ptr<WorkspaceEditorView> view;
};

// The apply finds the second member's window gone to another desktop: the open editor offers
// to move the members back at once, and stops offering it once an apply finds them in place.
TEST_F(EditorViewOverCoordinator, AnApplyThatFindsAMemberAwayShowsMoveMembersBackAtOnce)
{
    ASSERT_FALSE(moveMembersBack().isVisibleTo(view.get()));
    bool moved = false;
    onPaneState = [&](const QUuid&, WorkspaceApplyPaneState state) {
        if (state == WorkspaceApplyPaneState::verifying && !moved) {
            moved = true;
            sim().desktop().setWindowSpaces(windows[1].number, {2});
        }
    };

    const std::vector<QString> failures = run(coordinator->apply(saved.workspaceID, std::nullopt, nullptr, {}));

    ASSERT_FALSE(failures.empty()) << "fixture: the apply stopped at the stray window";
    ASSERT_EQ(coordinator->locationMismatchWorkspaceIDs().count(saved.workspaceID), 1u);
    EXPECT_TRUE(moveMembersBack().isVisibleTo(view.get()));

    onPaneState = nullptr;
    sim().desktop().setWindowSpaces(windows[1].number, {1});
    EXPECT_TRUE(run(coordinator->apply(saved.workspaceID, std::nullopt, nullptr, {})).empty());
    EXPECT_FALSE(moveMembersBack().isVisibleTo(view.get()));
}

// A click on a row of the application list fills the selected position, and nothing without one.
TEST_F(EditorViewOverCoordinator, AClickOnAListRowFillsTheSelectedPositionAndNothingWithoutOne)
{
    const std::vector<QUuid> leaves = model->layout().root->leafIDs();
    const auto notesRow = [this]() -> WorkspaceEditorApplicationRow* {
        for (WorkspaceEditorApplicationRow* row : view->applicationList()->windowRows())
            if (row->content().dragPayload.contains(QStringLiteral("com.example.notes")))
                return row;
        return nullptr;
    };
    ASSERT_NE(notesRow(), nullptr) << "fixture: Notes' window listed";
    const std::map<QUuid, WorkspaceApplication> before = model->applications();

    model->fields.selectedPane.set(std::nullopt);
    Clicks::click(*notesRow());
    loop.runUntilIdle();
    EXPECT_EQ(model->applications(), before);
    EXPECT_TRUE(model->selectedWindows().empty());
    EXPECT_EQ(model->message(), std::nullopt);

    model->fields.selectedPane.set(leaves[0]);
    Clicks::click(*notesRow());
    loop.runUntilIdle();
    ASSERT_EQ(model->applications().count(leaves[0]), 1u);
    EXPECT_EQ(model->applications().at(leaves[0]).rawValue, QStringLiteral("com.example.notes"));
    ASSERT_EQ(model->selectedWindows().count(leaves[0]), 1u) << model->message().value_or(QString()).toStdString();
    EXPECT_EQ(model->selectedWindows().at(leaves[0]).application.rawValue, QStringLiteral("com.example.notes"));
}

// The drawer applies the Scene while its editor is open: Save and Save and Apply are greyed
// with the reason beside them until that apply ends, and neither a click nor Return starts a
// save or a second apply, nor says anything went wrong.
TEST_F(EditorViewOverCoordinator, AnApplyUnderWayElsewhereGreysSaveUntilItEndsAndStartsNothing)
{
    model->fields.name.set(QStringLiteral("晚间"));
    loop.runUntilIdle();
    ASSERT_TRUE(view->saveAndApplyButton()->isEnabled()) << "fixture: an edit to save";
    const QString members = view->progressLabel()->wholeText();
    const QString reason = QStringLiteral("正在应用这个 Scene：应用结束后即可保存");
    bool seen = false;
    TaskHandle<void> pressed;
    onPaneState = [&](const QUuid&, WorkspaceApplyPaneState) {
        if (seen)
            return;
        seen = true;
        EXPECT_FALSE(view->saveButton()->isEnabled());
        EXPECT_FALSE(view->saveAndApplyButton()->isEnabled());
        EXPECT_EQ(view->progressLabel()->wholeText(), reason);
        EXPECT_EQ(view->saveAndApplyButton()->toolTip(), reason);
        EXPECT_EQ(view->saveButton()->toolTip(), reason);
        QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &returnKey);
        // The model's own entry, as a press that came before the grey would reach it.
        pressed = spawn(loop.executor(), model->saveAndApply(true));
    };

    EXPECT_TRUE(run(coordinator->apply(saved.workspaceID, std::nullopt, nullptr, {})).empty());
    loop.runUntilIdle();

    ASSERT_TRUE(seen) << "fixture: the apply showed its panes";
    EXPECT_EQ(model->message(), std::nullopt);
    const std::optional<WorkspaceDefinition> stored = run(coordinator->repository()->workspace(saved.workspaceID));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, saved.name) << "nothing was saved";
    EXPECT_TRUE(view->saveAndApplyButton()->isEnabled());
    EXPECT_TRUE(view->saveButton()->isEnabled());
    EXPECT_EQ(view->progressLabel()->wholeText(), members);
}

// The Scene turns busy elsewhere (a migration, the update of its location) as the person saves,
// after the press but before the save reaches the coordinator: the save is refused, and the
// editor says that nothing was saved, why, and when to save again; the edit is kept. While the
// Scene stays busy, the greyed Save says the same cause.
struct BusyAtTheSave {
    const char* name;
    bool rebind;  // else a migration takes the Scene
    const char* message;
    const char* footer;
};

void PrintTo(const BusyAtTheSave& c, std::ostream* os)
{
    *os << c.name;
}

class EditorViewSavingIntoABusyScene : public EditorViewOverCoordinator,
                                       public ::testing::WithParamInterface<BusyAtTheSave> {};

TEST_P(EditorViewSavingIntoABusyScene, SaysNothingWasSavedAndWhy)
{
    const BusyAtTheSave& c = GetParam();
    model->fields.name.set(QStringLiteral("晚间"));
    loop.runUntilIdle();
    const QString members = view->progressLabel()->wholeText();
    std::optional<WorkspaceCoordinator::RebindingMark> mark;
    bool taken = false;
    const ObservationToken saving = model->fields.progress.observe([&](const std::optional<L10n::Message>& progress) {
        if (taken || !progress)
            return;
        taken = true;
        if (c.rebind)
            mark.emplace(coordinator->markRebinding(saved.workspaceID, QStringLiteral("更新 Scene 位置")));
        else
            coordinator->acquireWorkspace(saved.workspaceID, QStringLiteral("后台迁移"));
    });

    const TaskHandle<void> pressed = spawn(loop.executor(), model->saveAndApply(true));
    loop.runUntilIdle();

    ASSERT_TRUE(taken) << "fixture: the save started";
    ASSERT_TRUE(pressed.isFinished());
    EXPECT_EQ(model->message(), QString::fromUtf8(c.message));
    const std::optional<WorkspaceDefinition> stored = run(coordinator->repository()->workspace(saved.workspaceID));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, saved.name) << "nothing was saved";
    EXPECT_EQ(model->fields.name.value(), QStringLiteral("晚间")) << "the edit is kept";
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_EQ(view->progressLabel()->wholeText(), QString::fromUtf8(c.footer));

    if (c.rebind)
        mark.reset();
    else
        coordinator->releaseWorkspace(saved.workspaceID);
    loop.runUntilIdle();
    EXPECT_TRUE(view->saveButton()->isEnabled()) << "Save comes back as the Scene comes to rest";
    EXPECT_EQ(view->progressLabel()->wholeText(), members);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EditorViewSavingIntoABusyScene,
    ::testing::Values(BusyAtTheSave{"ItsLocationUpdated", true,
                                    "未保存：这个 Scene 正在更新位置。更新结束后再保存即可，修改仍保留在这里。",
                                    "正在更新这个 Scene 的位置：更新结束后即可保存"},
                      BusyAtTheSave{"Migrating", false,
                                    "未保存：这个 Scene 正在迁移。迁移结束后再保存即可，修改仍保留在这里。",
                                    "正在迁移这个 Scene：迁移结束后即可保存"}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawer's apply begins while the editor's save is under way: the save holds, the apply
// under way goes on and tells its own end, and the editor shows no failure for the apply it
// did not start.
TEST_F(EditorViewOverCoordinator, AnApplyBegunElsewhereDuringTheSaveIsLeftToTellItsOwnEnd)
{
    model->fields.name.set(QStringLiteral("晚间"));
    loop.runUntilIdle();
    const TaskHandle<void> editor = spawn(loop.executor(), model->saveAndApply(true));
    const TaskHandle<std::vector<QString>> drawer =
        spawn(loop.executor(), coordinator->apply(saved.workspaceID, std::nullopt, nullptr, {}));
    loop.runUntilIdle();

    ASSERT_TRUE(editor.isFinished());
    ASSERT_TRUE(drawer.isFinished());
    const std::optional<WorkspaceDefinition> stored = run(coordinator->repository()->workspace(saved.workspaceID));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("晚间"));
    EXPECT_EQ(model->message(), std::nullopt);
    EXPECT_EQ(model->fields.progress.value(), std::nullopt);
}

// Save and Apply whose apply leaves a member unplaced (its application is not installed): the
// edit is saved, so Close asks nothing about it; only what the person changes afterwards is
// unsaved again.
struct AfterAPartialApply {
    const char* name;
    std::function<void(WorkspaceEditorModel&)> changeAfterwards;
    bool asks;
};

void PrintTo(const AfterAPartialApply& c, std::ostream* os)
{
    *os << c.name;
}

class EditorViewClosingAfterAPartialApply : public EditorViewOverCoordinator,
                                            public ::testing::WithParamInterface<AfterAPartialApply> {};

TEST_P(EditorViewClosingAfterAPartialApply, AsksOnlyAboutWhatChangedSinceTheSave)
{
    const std::vector<QUuid> leaves = model->layout().root->leafIDs();
    model->setName(QStringLiteral("Desk"));
    model->fields.applications.modify([&](auto& applications) {
        applications[leaves[1]] = WorkspaceApplication{QStringLiteral("com.example.missing"), {}};
    });
    ASSERT_TRUE(view->holdsUnsavedEdit()) << "fixture: an edit before the save";

    Clicks::click(*view->saveAndApplyButton());
    loop.runUntilIdle();
    ASSERT_TRUE(view->messageLabel()->text().startsWith(QStringLiteral("配置已保存，但场景未能完整应用。")))
        << view->messageLabel()->text().toStdString();
    ASSERT_EQ(run(repository->latestDocument()).workspaces.at(0).name, QStringLiteral("Desk"));

    if (GetParam().changeAfterwards)
        GetParam().changeAfterwards(*model);
    loop.runUntilIdle();
    EXPECT_EQ(view->holdsUnsavedEdit(), GetParam().asks);
    view->closeWindow();
    EXPECT_EQ(view->discardQuestion() != nullptr, GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(
    EditorView, EditorViewClosingAfterAPartialApply,
    ::testing::Values(AfterAPartialApply{"NothingChanged", nullptr, false},
                      AfterAPartialApply{"RenamedAfterwards",
                                         [](WorkspaceEditorModel& edited) { edited.setName(QStringLiteral("Desk 2")); },
                                         true},
                      AfterAPartialApply{"AMemberRemovedAfterwards",
                                         [](WorkspaceEditorModel& edited) {
                                             edited.removeMember(edited.layout().root->leafIDs().at(0));
                                         },
                                         true}),
    [](const ::testing::TestParamInfo<AfterAPartialApply>& info) { return std::string(info.param.name); });

// Another copy of the program renames the Scene while its editor is open: the editor's Save says
// so in words and offers both versions, and the person's click on either is honoured.
struct VersionChoice {
    const char* name;
    QPushButton* (WorkspaceEditorView::*button)() const;
    QString editorName;   // in the name field afterwards
    QStringList onDisk;   // the catalog's Scene names, sorted
};

void PrintTo(const VersionChoice& c, std::ostream* os)
{
    *os << c.name;
}

class EditorViewChoosingAVersion : public EditorViewOverCoordinator,
                                   public ::testing::WithParamInterface<VersionChoice> {
public:
    // The other copy's commit: the Scene renamed, its revision and the catalog's moved on.
    void renameElsewhere(const QString& name)
    {
        WorkspaceCatalogDocument theirs = WorkspaceRepository::decodeDocument(catalogStorage->load().value());
        ++theirs.catalogRevision;
        ++theirs.workspaces.at(0).revision;
        theirs.workspaces.at(0).name = name;
        catalogStorage->writeFromOutside(WorkspaceRepository::encode(theirs.toJson()));
    }
    QStringList namesOnDisk()
    {
        QStringList names;
        for (const WorkspaceDefinition& scene : run(repository->latestDocument()).workspaces)
            names.append(scene.name);
        names.sort();
        return names;
    }
};

TEST_P(EditorViewChoosingAVersion, SaysTheSceneChangedElsewhereAndHonoursTheClickedVersion)
{
    ASSERT_EQ(saved.name, QStringLiteral("Scene 2")) << "fixture";
    ASSERT_FALSE(view->keepMineButton()->isVisibleTo(view.get()));
    renameElsewhere(QStringLiteral("Theirs"));
    model->setName(QStringLiteral("Mine"));
    loop.runUntilIdle();

    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        Clicks::click(*view->saveButton());
        loop.runUntilIdle();
        const QString shown = view->messageLabel()->text();
        EXPECT_TRUE(shown.contains(QStringLiteral("另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("SCENE-199"))) << shown.toStdString();
        EXPECT_TRUE(view->keepMineButton()->isVisibleTo(view.get()));
        EXPECT_TRUE(view->useOtherButton()->isVisibleTo(view.get()));
        EXPECT_TRUE(view->keepMineButton()->isEnabled());
        EXPECT_EQ(model->name(), QStringLiteral("Mine"));
        EXPECT_EQ(namesOnDisk(), QStringList{QStringLiteral("Theirs")});
    }

    Clicks::click(*(view.get()->*GetParam().button)());
    loop.runUntilIdle();

    EXPECT_EQ(namesOnDisk(), GetParam().onDisk);
    EXPECT_EQ(model->name(), GetParam().editorName);
    EXPECT_EQ(view->messageLabel()->text(), QString());
    EXPECT_FALSE(view->keepMineButton()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->useOtherButton()->isVisibleTo(view.get()));
}

INSTANTIATE_TEST_SUITE_P(
    EditorView, EditorViewChoosingAVersion,
    ::testing::Values(VersionChoice{"KeepMine", &WorkspaceEditorView::keepMineButton, QStringLiteral("Mine"),
                                    QStringList{QStringLiteral("Mine"), QStringLiteral("Theirs（另一版本）")}},
                      VersionChoice{"UseTheirs", &WorkspaceEditorView::useOtherButton, QStringLiteral("Theirs"),
                                    QStringList{QStringLiteral("Theirs")}}),
    [](const ::testing::TestParamInfo<VersionChoice>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
