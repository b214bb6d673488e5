// Quit while the catalog's disk holds an editor's save: the quit asks, naming the Scene, and
// waits for the disk by default, keeping the change; a person who quits anyway, and a signal,
// leave the change's loss in the log.
#include "RootTestSupport.h"

#include "app/root/AppServices.h"
#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorController.h"
#include "editor/views/WorkspaceEditorView.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <asio/io_context.hpp>

#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The disk outlives the delegate, whose actors run on it: a base declared before RootFixture
// is destroyed after it.
struct HeldDisk {
    asio::io_context disk;
};

// The program over a catalog whose disk answers only when the test lets it: the actors' work
// waits in `disk` until answer() runs it. A new Scene's editor, "Evening" with Notes on its
// first tile, saved while the disk holds the save.
class QuitWithASaveUnderWay : protected HeldDisk, public RootFixture {
protected:
    void SetUp() override
    {
        AppEnvironment env = environment();
        env.actorsExecutor = disk.get_executor();
        delegate = AppDelegate::create(std::move(env));
        delegate->applicationDidFinishLaunching();
        answer();
        coordinator = delegate->services()->workspaceCoordinator();
        ASSERT_NE(coordinator, nullptr);
        spawn(loop.executor(), coordinator->openEditor(std::nullopt));
        answer();
        editor = std::dynamic_pointer_cast<WorkspaceEditorController>(coordinator->creationEditor());
        ASSERT_NE(editor, nullptr);
        model = std::dynamic_pointer_cast<WorkspaceEditorModel>(editor->model());
        ASSERT_NE(model, nullptr);
        view = editor->windowWidget()->findChild<WorkspaceEditorView*>();
        ASSERT_NE(view, nullptr);
        model->setName(QStringLiteral("Evening"));
        model->fields.applications.modify([&](auto& applications) {
            applications[model->layout().root->leafIDs().front()] =
                WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
        });
        ASSERT_TRUE(model->canSave());
    }

    void TearDown() override
    {
        answer();
        view = nullptr;
        model.reset();
        editor.reset();
        coordinator.reset();
    }

    // The disk answers: its work and what follows from it run until neither has more to do.
    void answer()
    {
        for (std::size_t handled = 1; handled != 0;) {
            loop.runUntilIdle();
            disk.restart();
            handled = disk.poll();
        }
        loop.runUntilIdle();
    }

    // Save, held by the disk past the bound the editor tells it by; then Close.
    void saveHeldThenClose()
    {
        view->saveButton()->click();
        loop.runFor(WorkspaceEditorModel::saveAnswerBound + std::chrono::seconds(1));
        ASSERT_TRUE(model->fields.saveUnanswered.value());
        view->closeButton()->click();
        loop.runUntilIdle();
        ASSERT_FALSE(editor->isOpen());
    }

    // The question Quit asks about the saves under way, when it shows.
    static QMessageBox* savesQuestion()
    {
        for (QWidget* window : QApplication::allWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible() && box->text() == text("要等待磁盘保存更改后再退出吗？"))
                return box;
        }
        return nullptr;
    }

    bool catalogHolds(const QString& name) const
    {
        QFile file(home.path() + QStringLiteral("/Library/Application Support/Sorvan/workspaces-v2.json"));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(name.toUtf8());
    }

    std::shared_ptr<WorkspaceCoordinator> coordinator;
    std::shared_ptr<WorkspaceEditorController> editor;
    std::shared_ptr<WorkspaceEditorModel> model;
    WorkspaceEditorView* view = nullptr;
};

enum class Answer { wait, quitAnyway, diskAnswersWhileAsking };

struct AnswerCase {
    const char* name;
    Answer answer;
    // What the catalog holds in the end, and whether the log says the change is lost.
    bool saved;
    bool lossLogged;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuitAfterClosingAHeldSave : public QuitWithASaveUnderWay, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(QuitAfterClosingAHeldSave, AsksNamingTheSceneAndKeepsTheChangeWhenThePersonWaits)
{
    const AnswerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(saveHeldThenClose());
    ASSERT_FALSE(editor->holdsUnsavedEdit()) << "fixture: the editor is closed";
    const LogCapture log(LogPrivacy::reveal);

    delegate->terminate();
    loop.runUntilIdle();
    QMessageBox* question = savesQuestion();
    ASSERT_NE(question, nullptr) << "Quit did not ask about the save the disk holds";
    EXPECT_EQ(terminations, 0) << "quit before the person answered";
    EXPECT_TRUE(question->informativeText().contains(QStringLiteral("Evening"))) << question->informativeText().toStdString();
    ASSERT_NE(question->defaultButton(), nullptr);
    EXPECT_EQ(question->defaultButton()->text(), text("等待磁盘"));
    EXPECT_EQ(question->escapeButton(), question->defaultButton());

    switch (c.answer) {
    case Answer::wait:
        question->defaultButton()->click();
        loop.runFor(std::chrono::seconds(30));
        EXPECT_EQ(terminations, 0) << "quit while the disk still held the save";
        EXPECT_EQ(savesQuestion(), nullptr);
        break;
    case Answer::quitAnyway:
        for (QAbstractButton* button : question->buttons()) {
            if (button->text() == text("退出并丢失更改"))
                button->click();
        }
        loop.runUntilIdle();
        EXPECT_EQ(terminations, 1);
        break;
    case Answer::diskAnswersWhileAsking:
        break;
    }
    if (c.answer != Answer::quitAnyway)
        answer();

    EXPECT_EQ(savesQuestion(), nullptr);
    EXPECT_EQ(terminations, 1) << "the quit did not go on";
    EXPECT_EQ(catalogHolds(QStringLiteral("Evening")), c.saved);
    EXPECT_EQ(log.texts(lcStatusItem())
                  .filter(QStringLiteral("event=quit reason=menu note=the change a save waits to write is lost unless "
                                         "the catalog's disk answers before the program ends scene=new name=Evening"))
                  .size(),
              c.lossLogged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitAfterClosingAHeldSave,
    ::testing::Values(AnswerCase{"WaitForTheDisk", Answer::wait, true, false},
                      AnswerCase{"QuitAndLoseTheChange", Answer::quitAnyway, false, true},
                      AnswerCase{"TheDiskAnswersWhileQuitAsks", Answer::diskAnswersWhileAsking, true, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Quit while the editor still shows "Saving…": the question says that a save waits on the disk,
// not that the changes would be discarded.
TEST_F(QuitWithASaveUnderWay, QuitWhileTheEditorSavesSaysASaveWaitsOnTheDisk)
{
    view->saveButton()->click();
    loop.runUntilIdle();
    ASSERT_TRUE(model->fields.isBusy.value());

    delegate->terminate();
    loop.runUntilIdle();
    EXPECT_NE(savesQuestion(), nullptr);
    EXPECT_EQ(view->discardQuestion(), nullptr) << "asked to discard the changes a save is writing";
    EXPECT_EQ(terminations, 0);
}

// A signal asks nothing: the log names the Scene whose change the disk still holds.
TEST_F(QuitWithASaveUnderWay, ASignalLogsTheChangeLost)
{
    ASSERT_NO_FATAL_FAILURE(saveHeldThenClose());
    const LogCapture log(LogPrivacy::reveal);
    delegate->discardEditsForQuit(QStringLiteral("signal"));
    EXPECT_EQ(log.texts(lcStatusItem())
                  .filter(QStringLiteral("event=quit reason=signal note=the change a save waits to write is lost unless "
                                         "the catalog's disk answers before the program ends scene=new name=Evening"))
                  .size(),
              1);
}

} // namespace
} // namespace sorvan::test
