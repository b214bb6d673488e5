// An editor open on a Scene that is deleted meanwhile, here or by another copy of the program
// sharing the catalog file: the save says so in words, keeps the edit, and saving again keeps
// the person's work as a Scene.
#include "EditorSharedCatalogTest.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"

#include <functional>

namespace sorvan::test {
namespace {

struct DeletionCase {
    const char* name;
    // Deletes the saved Scene while its editor is open.
    std::function<void(class EditorSaveOfADeletedScene&, const WorkspaceDefinition& saved)> deleteScene;
    // The names another copy keeps in the catalog besides the edited Scene's.
    QStringList othersKept;
};

void PrintTo(const DeletionCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorSaveOfADeletedScene : public EditorSharedCatalogTest,
                                  public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(EditorSaveOfADeletedScene, SaysSoKeepsTheEditAndSavingAgainKeepsItAsAScene)
{
    const WorkspaceDefinition saved = *model->savedDefinition();
    GetParam().deleteScene(*this, saved);
    model->setName(QStringLiteral("Desk, renamed"));

    {
        const LogCapture log;
        run(model->saveAndApply(false));
        const QString shown = model->message().value_or(QString());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("未能保存场景。\n这个 Scene 在编辑期间已被删除，可能是由另一个程序或另一个 "
                                                    "Sorvan 副本删除的。\n")))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("编辑器中的内容已保留；再次保存即可将它重新保存为 Scene。")))
            << shown.toStdString();
        EXPECT_EQ(log.texts(lcWorkspaceEditor()).filter(QStringLiteral("scene issue code=SCENE-109")).size(), 1);
    }
    EXPECT_EQ(editorWindow->closes, 0);
    EXPECT_EQ(model->name(), QStringLiteral("Desk, renamed")) << "the edit stays";
    EXPECT_EQ(scenesOnDisk().count(saved.workspaceID), 0u) << "nothing written yet";

    // Saving again keeps the work as a Scene under its ID, beside what the other copy kept.
    run(model->saveAndApply(false));
    EXPECT_EQ(model->message(), std::nullopt) << model->message().value_or(QString()).toStdString();
    EXPECT_EQ(editorWindow->closes, 1);
    std::map<QUuid, QString> onDisk = scenesOnDisk();
    QStringList others;
    for (const auto& [id, name] : onDisk) {
        if (id != saved.workspaceID) {
            others.append(name);
        }
    }
    EXPECT_EQ(others, GetParam().othersKept);
    EXPECT_EQ(onDisk.count(saved.workspaceID), 1u);
    EXPECT_EQ(onDisk[saved.workspaceID], QStringLiteral("Desk, renamed"));

    // The Scene saved again is the editor's saved Scene: the next save updates it.
    model->setName(QStringLiteral("Desk, again"));
    run(model->saveAndApply(false));
    EXPECT_EQ(model->message(), std::nullopt) << model->message().value_or(QString()).toStdString();
    EXPECT_EQ(scenesOnDisk()[saved.workspaceID], QStringLiteral("Desk, again"));
}

INSTANTIATE_TEST_SUITE_P(
    EditorSave, EditorSaveOfADeletedScene,
    ::testing::Values(
        DeletionCase{"ByAnotherCopy",
                     [](EditorSaveOfADeletedScene& test, const WorkspaceDefinition& saved) {
                         const std::shared_ptr<WorkspaceRepository> other = test.openCopy();
                         test.run(other->apply({saved.workspaceID, saved.revision, QUuid::createUuid(),
                                                WorkspaceRepositoryRequest::Change::deleteWorkspace()}));
                         WorkspaceDefinition theirs = saved;
                         theirs.workspaceID = QUuid::createUuid();
                         theirs.name = QStringLiteral("The other copy's");
                         theirs.revision = 0;
                         test.run(other->apply({theirs.workspaceID, std::nullopt, QUuid::createUuid(),
                                                WorkspaceRepositoryRequest::Change::create(theirs)}));
                     },
                     QStringList{QStringLiteral("The other copy's")}},
        DeletionCase{"HereWhileItsEditorIsOpen",
                     [](EditorSaveOfADeletedScene& test, const WorkspaceDefinition& saved) {
                         test.run(test.coordinator->deleteWorkspace(saved.workspaceID));
                     },
                     QStringList{}}),
    [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
