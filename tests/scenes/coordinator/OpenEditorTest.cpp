/*
 * Checks which editor window the coordinator shows for a Scene or for a new one, and what it is
 * opened with. A visible editor is reused; a closed one is replaced by a new window whose model is
 * built from the catalog and the remembered windows. A Scene that is gone is refused, and one
 * whose Space was deleted is bound elsewhere first unless it is busy. New Scenes share one
 * creation editor with a proposed name, whose numbering the parameterised cases at the end cover.
 */
#include "SceneLifecycleTest.h"

#include "localisation/AppLanguage.h"
#include "localisation/testing/InLanguage.h"

#include <optional>

namespace sorvan::test {
namespace {

class OpenEditor : public SceneLifecycleTest {
protected:
    void SetUp() override
    {
        SceneLifecycleTest::SetUp();
        makeScene(1);
    }
    // An empty id asks for the editor of a new Scene, which is kept in creationEditor() and not in
    // the map of editors by Scene id.
    void open(std::optional<QUuid> id) { run(coordinator->openEditor(id)); }
    FakeEditorWindow& editorWindow(std::size_t i) const { return *editorWindows->windows.at(i); }
};

TEST_F(OpenEditor, AVisibleEditorIsOnlyBroughtForward)
{
    open(definition.workspaceID);
    open(definition.workspaceID);

    ASSERT_EQ(editorWindows->windows.size(), 1u);
    EXPECT_EQ(editorWindows->models.size(), 1u);
    // Opening counts as the first time and the repeated request as the second.
    EXPECT_EQ(editorWindow(0).broughtForward, 2);
    EXPECT_EQ(coordinator->editors().at(definition.workspaceID).get(), &editorWindow(0));
}

TEST_F(OpenEditor, AClosedEditorIsReplacedByOneOverTheCatalogAndTheChosenWindows)
{
    open(definition.workspaceID);
    // Closing is simulated by the flag alone. The fake keeps the old window at index 0, so the
    // replacement is found at index 1.
    editorWindow(0).visible = false;
    const WorkspaceWindowID chosen = token(members[0].app, members[0].window);
    coordinator->rememberWindow(definition.workspaceID, leaf(0), chosen);

    open(definition.workspaceID);

    ASSERT_EQ(editorWindows->windows.size(), 2u);
    EXPECT_EQ(editorWindow(0).broughtForward, 1);
    EXPECT_EQ(editorWindow(1).broughtForward, 1);
    EXPECT_EQ(coordinator->editors().at(definition.workspaceID).get(), &editorWindow(1));
    EXPECT_EQ(editorWindows->models.back()->saved, definition);
    EXPECT_EQ(editorWindows->models.back()->madeWithWindows, (std::map<QUuid, WorkspaceWindowID>{{leaf(0), chosen}}));
}

TEST_F(OpenEditor, ASceneWhoseDesktopWasDeletedIsReboundFirstUnlessItIsBusy)
{
    definition = saveScene({QStringLiteral("com.example.notes")}, WorkspaceLocationBinding::bound(location(1, 2)));
    sim().desktop().removeSpace(2);
    loop.runFor(std::chrono::seconds(5));

    // Opening makes the Scene busy, so its editor gets the definition that still names the deleted
    // Space.
    coordinator->setStatus(definition.workspaceID, WorkspaceRuntimeStatus::opening());
    open(definition.workspaceID);
    EXPECT_EQ(editorWindows->models.back()->saved, definition) << "busy: the definition as read";

    // The first editor must be closed again, or the next request would only bring it forward and
    // build no new model to look at.
    editorWindow(0).visible = false;
    coordinator->setStatus(definition.workspaceID, WorkspaceRuntimeStatus::open());
    open(definition.workspaceID);
    const std::optional<WorkspaceDefinition> shown = editorWindows->models.back()->saved;
    ASSERT_TRUE(shown && shown->location.evidence());
    EXPECT_EQ(shown->location.evidence()->spaceID, 1u);
    EXPECT_EQ(shown, run(repository->workspace(definition.workspaceID))) << "committed before the editor opened";
}

TEST_F(OpenEditor, ASceneDeletedMeanwhileIsNotFoundAndItsEditorStaysBehind)
{
    open(definition.workspaceID);
    run(coordinator->deleteWorkspace(definition.workspaceID));

    const auto refusal = failureOf<WorkspaceLifecycleError>(coordinator->openEditor(definition.workspaceID));

    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, WorkspaceLifecycleError::workspaceNotFound(definition.workspaceID));
    // The editor is still visible, yet its count stays at 1: the Scene is looked up in the catalog
    // before an open editor is considered.
    EXPECT_EQ(editorWindow(0).broughtForward, 1);
    EXPECT_EQ(editorWindows->windows.size(), 1u);
}

TEST_F(OpenEditor, ANewSceneGetsTheFirstFreeDefaultNameAndOneEditorWhileItIsVisible)
{
    const InLanguage english(AppLanguage::english);
    open(std::nullopt);
    open(std::nullopt);
    ASSERT_EQ(editorWindows->windows.size(), 1u);
    EXPECT_EQ(editorWindow(0).broughtForward, 2);
    EXPECT_EQ(coordinator->creationEditor().get(), &editorWindow(0));
    EXPECT_EQ(editorWindows->models[0]->name_, QStringLiteral("scene 2")) << "the saved \"Scene 1\" takes 1";
    EXPECT_FALSE(editorWindows->models[0]->saved);
    EXPECT_TRUE(editorWindows->models[0]->madeWithWindows.empty());

    editorWindow(0).visible = false;
    open(std::nullopt);
    ASSERT_EQ(editorWindows->windows.size(), 2u);
    EXPECT_EQ(coordinator->creationEditor().get(), &editorWindow(1));
    EXPECT_EQ(editorWindows->models[1]->name_, QStringLiteral("scene 2")) << "closed unsaved: the same name again";
}

TEST_F(OpenEditor, ANewScenesProposedNameFollowsTheLanguageUntilThePersonNamesIt)
{
    std::optional<InLanguage> language(std::in_place, AppLanguage::english);
    open(std::nullopt);
    ASSERT_EQ(editorWindows->models[0]->name_, QStringLiteral("scene 2"));

    // emplace() destroys the old language guard before it makes the new one, so the two never
    // overlap. The proposed name is worked out again for the new language, and the saved English
    // name does not match its word.
    language.emplace(AppLanguage::traditionalChinese);
    EXPECT_EQ(editorWindows->models[0]->name_, QStringLiteral("場景 1")) << "the saved \"Scene 1\" takes no number here";

    editorWindows->models[0]->name_ = QStringLiteral("Desk");
    language.emplace(AppLanguage::english);
    EXPECT_EQ(editorWindows->models[0]->name_, QStringLiteral("Desk"));
}

struct NameCase {
    std::string name;
    AppLanguage language;
    std::vector<QString> saved;
    QString expected;
};

// GoogleTest finds this through the parameter's namespace and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefaultSceneName : public ::testing::TestWithParam<NameCase> {};

// The name is a person's word in the language in effect; the numbering is the same in each.
TEST_P(DefaultSceneName, IsTheSmallestNumberNoSavedNameTakes)
{
    const InLanguage language(GetParam().language);
    EXPECT_EQ(WorkspaceCoordinator::defaultSceneName(GetParam().saved), GetParam().expected);
}

// A number is taken only if a saved name equals the whole proposed name, ignoring case. With
// "Scene 2" and "SCENE 1" saved, 1 and 2 are taken and 3 is free; "scene 01" and " scene 1" differ
// from "scene 1" and leave it free.
INSTANTIATE_TEST_SUITE_P(
    Names, DefaultSceneName,
    ::testing::Values(
        NameCase{"NoScenes", AppLanguage::english, {}, QStringLiteral("scene 1")},
        NameCase{"OneAndTwoInAnyCase", AppLanguage::english, {QStringLiteral("Scene 2"), QStringLiteral("SCENE 1")}, QStringLiteral("scene 3")},
        NameCase{"AGapIsFilled", AppLanguage::english, {QStringLiteral("scene 2")}, QStringLiteral("scene 1")},
        NameCase{"ALeadingZeroDoesNotBlock", AppLanguage::english, {QStringLiteral("scene 01")}, QStringLiteral("scene 1")},
        NameCase{"ALeadingBlankDoesNotBlock", AppLanguage::english, {QStringLiteral(" scene 1")}, QStringLiteral("scene 1")},
        NameCase{"InSimplifiedChinese", AppLanguage::simplifiedChinese, {QStringLiteral("场景 1")}, QStringLiteral("场景 2")},
        NameCase{"InGermanACapitalTakesItsNumberInAnyCase", AppLanguage::german,
                 {QStringLiteral("scene 1"), QStringLiteral("SCENE 2")}, QStringLiteral("Scene 3")}),
    CaseName());

} // namespace
} // namespace sorvan::test
