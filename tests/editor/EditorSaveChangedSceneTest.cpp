// An editor open on a Scene that another copy of the program sharing the catalog file changes
// meanwhile: every save says so in words and keeps the edit, until the person keeps their
// version (the other one kept as a Scene of its own) or takes the other one.
#include "EditorSharedCatalogTest.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace sorvan::test {
namespace {

const QString kRefused = QStringLiteral("未能保存场景。\n另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。\n");
const QString kChoice = QStringLiteral("编辑器中的内容已保留。点按「保留我的版本」保存它，另一版本会另存为一个单独的 Scene；或点按「使用另一版本」"
                                       "载入另一版本，放弃编辑器中的更改。");

class EditorSaveOfASceneChangedElsewhere : public EditorSharedCatalogTest {
public:
    // The other copy renames the saved Scene, moving its revision and the catalog's on.
    void renameElsewhere(const QString& name)
    {
        const std::shared_ptr<WorkspaceRepository> other = openCopy();
        WorkspaceDefinition theirs = *run(other->workspace(savedID));
        const std::uint64_t revision = theirs.revision;
        theirs.name = name;
        run(other->apply({savedID, revision, QUuid::createUuid(), WorkspaceRepositoryRequest::Change::update(theirs)}));
    }
    // Saves and checks that the save was refused in words, with the edit kept.
    void expectRefusedInWords(const QString& edit)
    {
        const LogCapture log;
        run(model->saveAndApply(false));
        const QString shown = model->message().value_or(QString());
        EXPECT_TRUE(shown.startsWith(kRefused)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(kChoice)) << shown.toStdString();
        EXPECT_EQ(log.texts(lcWorkspaceEditor()).filter(QStringLiteral("scene issue code=SCENE-112")).size(), 1);
        EXPECT_EQ(model->name(), edit) << "the edit stays";
        EXPECT_EQ(editorWindow->closes, 0);
    }
    // The names of the Scenes in the file, sorted.
    QStringList namesOnDisk()
    {
        QStringList names;
        for (const auto& [id, name] : scenesOnDisk()) {
            names.append(name);
        }
        names.sort();
        return names;
    }

    QUuid savedID;
};

TEST_F(EditorSaveOfASceneChangedElsewhere, SaysSoOnEverySaveKeepingTheEditAndWritingNothing)
{
    savedID = model->savedDefinition()->workspaceID;
    renameElsewhere(QStringLiteral("Theirs"));
    model->setName(QStringLiteral("Mine"));

    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        expectRefusedInWords(QStringLiteral("Mine"));
        ASSERT_TRUE(model->fields.conflictingDefinition.value());
        EXPECT_EQ(model->fields.conflictingDefinition.value()->name, QStringLiteral("Theirs"));
        EXPECT_EQ(namesOnDisk(), QStringList{QStringLiteral("Theirs")}) << "nothing written over theirs";
    }
}

// The disk refuses the commit that keeps their version and saves the edit: neither is written,
// the edit and the choice stay, and the choice made again keeps each once.
TEST_F(EditorSaveOfASceneChangedElsewhere, KeepingMineLosesNothingWhenItsCommitFails)
{
    savedID = model->savedDefinition()->workspaceID;
    renameElsewhere(QStringLiteral("Theirs"));
    model->setName(QStringLiteral("Mine"));
    expectRefusedInWords(QStringLiteral("Mine"));

    // Any write that carries the edit.
    refuseWrite = [](const QByteArray& bytes) { return bytes.contains("\"Mine\""); };
    run(model->keepEditedVersion());

    EXPECT_NE(model->message(), std::nullopt) << "the failure is said";
    EXPECT_EQ(namesOnDisk(), QStringList{QStringLiteral("Theirs")}) << "neither their copy nor the edit alone";
    EXPECT_EQ(model->name(), QStringLiteral("Mine"));
    ASSERT_TRUE(model->fields.conflictingDefinition.value()) << "the choice is still to make";
    EXPECT_EQ(model->fields.conflictingDefinition.value()->name, QStringLiteral("Theirs"));
    EXPECT_EQ(editorWindow->closes, 0);

    refuseWrite = nullptr;
    run(model->keepEditedVersion());

    EXPECT_EQ(model->message(), std::nullopt) << model->message().value_or(QString()).toStdString();
    EXPECT_EQ(namesOnDisk(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Theirs（另一版本）")}));
    EXPECT_EQ(scenesOnDisk()[savedID], QStringLiteral("Mine"));
    EXPECT_EQ(editorWindow->closes, 1);
}

struct ChoiceCase {
    const char* name;
    // Makes the person's choice once the save met the other copy's change.
    std::function<void(EditorSaveOfASceneChangedElsewhere&)> choose;
    QString editorName;         // what the editor shows afterwards
    int closes;                 // the editor closes once its Scene is saved
    QStringList namesOnDisk;    // sorted
    QString savedSceneName;     // the saved Scene's name in the file
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorChoiceAfterAChangeElsewhere : public EditorSaveOfASceneChangedElsewhere,
                                          public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(EditorChoiceAfterAChangeElsewhere, IsHonouredAndLosesNothingItDidNotChoose)
{
    savedID = model->savedDefinition()->workspaceID;
    renameElsewhere(QStringLiteral("Theirs"));
    model->setName(QStringLiteral("Mine"));
    expectRefusedInWords(QStringLiteral("Mine"));

    GetParam().choose(*this);

    EXPECT_EQ(model->message(), std::nullopt) << model->message().value_or(QString()).toStdString();
    EXPECT_EQ(model->fields.conflictingDefinition.value(), std::nullopt);
    EXPECT_EQ(model->name(), GetParam().editorName);
    EXPECT_EQ(editorWindow->closes, GetParam().closes);
    EXPECT_EQ(namesOnDisk(), GetParam().namesOnDisk);
    EXPECT_EQ(scenesOnDisk()[savedID], GetParam().savedSceneName);
    // Every Scene in the file keeps Notes' window in its tile.
    for (const WorkspaceDefinition& scene : run(openCopy()->latestDocument()).workspaces) {
        ASSERT_EQ(scene.members.size(), 1u) << scene.name.toStdString();
        EXPECT_EQ(scene.members[0].applicationBundleIdentifier, notesID());
    }
}

INSTANTIATE_TEST_SUITE_P(
    EditorSave, EditorChoiceAfterAChangeElsewhere,
    ::testing::Values(
        ChoiceCase{"KeepMine",
                   [](EditorSaveOfASceneChangedElsewhere& test) { test.run(test.model->keepEditedVersion()); },
                   QStringLiteral("Mine"), 1, QStringList{QStringLiteral("Mine"), QStringLiteral("Theirs（另一版本）")},
                   QStringLiteral("Mine")},
        ChoiceCase{"UseTheirs",
                   [](EditorSaveOfASceneChangedElsewhere& test) {
                       test.run(test.model->useOtherVersion());
                       // Saving now saves theirs, as the editor shows it.
                       EXPECT_EQ(test.model->message(), std::nullopt);
                       test.run(test.model->saveAndApply(false));
                   },
                   QStringLiteral("Theirs"), 1, QStringList{QStringLiteral("Theirs")}, QStringLiteral("Theirs")},
        // A third change arrives before the person keeps their version: the version kept is the
        // one the catalog holds at the click, at once; the one it replaced is not revived.
        ChoiceCase{"KeepMineAfterAnotherChange",
                   [](EditorSaveOfASceneChangedElsewhere& test) {
                       test.renameElsewhere(QStringLiteral("Theirs, again"));
                       test.run(test.model->keepEditedVersion());
                   },
                   QStringLiteral("Mine"), 1,
                   QStringList{QStringLiteral("Mine"), QStringLiteral("Theirs, again（另一版本）")},
                   QStringLiteral("Mine")}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
