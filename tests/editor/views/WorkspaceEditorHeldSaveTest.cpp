#include "CoordinatorTest.h"
#include "EditorScan.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorController.h"
#include "editor/views/WorkspaceEditorView.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "model/WorkspaceRuntimeSession.h"
#include "views/testing/ViewTest.h"

#include <QLabel>
#include <QPushButton>

#include <asio/io_context.hpp>

#include <memory>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");
const QString kWaiting = QStringLiteral(
    "磁盘没有响应，Scene 还未保存。你可以关闭编辑器：磁盘响应后会保存你的更改；如果保存失败，编辑器会重新打开并保留你的更改。");

// The disk outlives the fixture's repository, whose actor runs on it: a base declared before
// CoordinatorTest is destroyed after it.
struct HeldDisk {
    asio::io_context disk;
};

// A new Scene's editor window, named "Evening" with Notes on its first tile, over a real
// coordinator whose catalog lies on a disk that answers only when the test lets it: the
// repository's work waits in `disk` until answer() runs it.
class EditorHeldSave : protected HeldDisk, public CoordinatorTest {
public:
    void SetUp() override
    {
        views::ViewEnvironment::ensure();
        CoordinatorTest::SetUp();
        auto storage = std::make_unique<InMemoryCatalogStorage>();
        catalogStorage = storage.get();
        repository = std::make_shared<WorkspaceRepository>(disk.get_executor(), std::move(storage),
                                                           std::make_shared<const WorkspaceReopenAdapterRegistry>(*adapters),
                                                           currentRuntimeSessionID());
        buildCoordinator();
        installApp(kNotes, QStringLiteral("Notes"));
        model = WorkspaceEditorModel::create(coordinator, std::nullopt, {}, editorScan(loop.executor(), sim().system()));
        model->setName(QStringLiteral("Evening"));
        model->fields.applications.modify([&](auto& applications) {
            applications[model->layout().root->leafIDs().front()] = WorkspaceApplication{kNotes, QStringLiteral("Notes")};
        });
        controller = WorkspaceEditorController::create(model, WorkspaceEditorControllerServices{});
        controller->bringForward();
        view = controller->windowWidget()->findChild<WorkspaceEditorView*>();
        ASSERT_NE(view, nullptr);
        loop.runUntilIdle();
    }

    void TearDown() override
    {
        answer();
        controller.reset();
        model.reset();
        CoordinatorTest::TearDown();
    }

    // The disk answers: its work and what follows from it run until neither has more to do.
    void answer()
    {
        for (std::size_t handled = 1; handled != 0;) {
            disk.restart();
            handled = disk.poll();
            loop.runUntilIdle();
        }
    }
    std::size_t scenesOnDisk() const
    {
        const std::optional<QByteArray> bytes = catalogStorage->load();
        return bytes ? WorkspaceRepository::decodeDocument(*bytes).workspaces.size() : 0;
    }

    std::shared_ptr<WorkspaceEditorModel> model;
    std::shared_ptr<WorkspaceEditorController> controller;
    WorkspaceEditorView* view = nullptr;
};

struct HeldSaveCase {
    const char* name;
    bool apply;
    // The person closes the editor while the save waits.
    bool closes;
    bool diskFails;
    // What the person finds once the disk answered.
    std::size_t scenesSaved;
    bool editorShown;
    // The first line of the editor's message then; empty: none.
    QString message;
    const char* logged;
};

void PrintTo(const HeldSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorHeldSaveFate : public EditorHeldSave, public ::testing::WithParamInterface<HeldSaveCase> {};

// The disk holds the save: past the bound the editor says so in words and in the log, and
// offers Close alone; the edit's fate is then what the words said.
TEST_P(EditorHeldSaveFate, SaysTheDiskDoesNotAnswerAndKeepsTheEditAsSaid)
{
    const HeldSaveCase& c = GetParam();
    const LogCapture log;
    (c.apply ? view->saveAndApplyButton() : view->saveButton())->click();
    loop.runFor(WorkspaceEditorModel::saveAnswerBound - std::chrono::seconds(1));
    ASSERT_EQ(model->message(), std::nullopt) << "a save within its bound only says it saves";
    ASSERT_FALSE(view->closeButton()->isEnabled());

    loop.runFor(std::chrono::seconds(2));
    EXPECT_EQ(view->messageLabel()->text(), kWaiting);
    EXPECT_TRUE(view->messageLabel()->isVisibleTo(view));
    EXPECT_TRUE(view->closeButton()->isEnabled());
    EXPECT_TRUE(controller->shouldClose()) << "the window's own close is refused";
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_FALSE(view->saveAndApplyButton()->isEnabled());
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).filter(QStringLiteral("event=saveUnanswered waitedSeconds=5")).size(), 1);

    if (c.closes) {
        view->closeButton()->click();
        ASSERT_EQ(view->discardQuestion(), nullptr) << "closing drops nothing: the save goes on";
        ASSERT_FALSE(controller->isOpen());
    }
    // The save outlives its editor where a quit finds it.
    const std::vector<WorkspaceSaveUnderWay> underWay{{QUuid(), QStringLiteral("Evening")}};
    EXPECT_EQ(coordinator->savesUnderWay()->saves(), underWay);
    catalogStorage->failSaves = c.diskFails;
    answer();
    EXPECT_TRUE(coordinator->savesUnderWay()->empty());

    EXPECT_EQ(scenesOnDisk(), c.scenesSaved);
    EXPECT_EQ(controller->isOpen(), c.editorShown);
    EXPECT_EQ(model->message().value_or(QString()).section(QLatin1Char('\n'), 0, 0), c.message);
    EXPECT_FALSE(model->fields.saveUnanswered.value());
    EXPECT_EQ(model->name(), QStringLiteral("Evening"));
    EXPECT_EQ(model->applications().size(), 1u);
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).filter(QString::fromUtf8(c.logged)).size(), 1) << c.logged;
    if (c.apply && c.closes)
        EXPECT_TRUE(presentations.empty() || presentations.back()->presented.empty()) << "applied with no editor on show";
}

INSTANTIATE_TEST_SUITE_P(
    EditorHeldSave, EditorHeldSaveFate,
    ::testing::Values(
        HeldSaveCase{"ClosedThenSaved", false, true, false, 1, false, {}, "event=saveAnswered outcome=saved"},
        HeldSaveCase{"ClosedThenFailedComesBackWithTheEdit", false, true, true, 0, true,
                     QStringLiteral("未能保存场景。"), "event=saveAnswered outcome=failed"},
        HeldSaveCase{"LeftOpenThenSavedClosesAsAnySave", false, false, false, 1, false, {},
                     "event=saveAnswered outcome=saved"},
        HeldSaveCase{"SaveAndApplyClosedThenSavedButNotApplied", true, true, false, 1, false, {},
                     "event=applySkipped"}),
    [](const ::testing::TestParamInfo<HeldSaveCase>& info) { return std::string(info.param.name); });

// "Keep My Version" reads the catalog again before its save, and the disk holds those reads:
// past the bound the editor says so and may be closed, as for any save, and the save still
// keeps the edit once the disk answers.
TEST_F(EditorHeldSave, KeepMyVersionHeldSaysSoAndTheEditorCloses)
{
    view->saveButton()->click();
    loop.runUntilIdle();
    answer();
    ASSERT_EQ(scenesOnDisk(), 1u) << "fixture: the Scene saved";
    // Another writer's version met by a save, as the editor holds it for the person's choice.
    const std::optional<WorkspaceDefinition> theirs = model->savedDefinition();
    ASSERT_TRUE(theirs);
    controller->bringForward();
    model->setName(QStringLiteral("Mine"));
    model->fields.conflictingDefinition.set(theirs);
    loop.runUntilIdle();
    const LogCapture log;

    view->keepMineButton()->click();
    loop.runFor(WorkspaceEditorModel::saveAnswerBound + std::chrono::seconds(1));
    EXPECT_EQ(view->messageLabel()->text(), kWaiting);
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).filter(QStringLiteral("event=saveUnanswered waitedSeconds=5")).size(), 1);
    ASSERT_TRUE(view->closeButton()->isEnabled()) << "the held save's editor cannot be closed";
    EXPECT_EQ(coordinator->savesUnderWay()->saves().size(), 1u);
    view->closeButton()->click();
    ASSERT_FALSE(controller->isOpen()) << "Close refused";

    answer();
    EXPECT_EQ(scenesOnDisk(), 2u) << "the edit and the other version, kept as a Scene of its own";
    EXPECT_FALSE(controller->isOpen());
    EXPECT_EQ(model->savedDefinition()->name, QStringLiteral("Mine"));
    EXPECT_TRUE(coordinator->savesUnderWay()->empty());
}

} // namespace
} // namespace sorvan::test
