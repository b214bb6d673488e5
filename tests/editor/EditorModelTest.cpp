/*
 * Sets up the fixture for tests of real editor models over a coordinator on a simulated desktop.
 * SetUp puts a recording factory in place before it builds the coordinator, so editors the
 * coordinator opens leave their models where a test can reach them. makeModel skips that factory,
 * so its models are not recorded.
 */
#include "EditorModelTest.h"

#include "ListedWindow.h"
#include "foundation/SorvanIdentity.h"

namespace sorvan::test {

void EditorModelTest::SetUp()
{
    CoordinatorTest::SetUp();
    editorModels = std::make_shared<EditorModelFactory>(applicationScan());
    // Both members share one factory: the coordinator's side makes models through it, and tests
    // read them from editorModels->models.
    editorWindowFactory = editorModels;
    buildCoordinator();
}

std::shared_ptr<WorkspaceEditorModel> EditorModelTest::makeModel(std::optional<WorkspaceDefinition> definition,
                                                                 std::map<QUuid, WorkspaceWindowID> selectedWindows)
{
    return WorkspaceEditorModel::create(coordinator, std::move(definition), std::move(selectedWindows),
                                        applicationScan());
}

WorkspaceEditorApplicationScan EditorModelTest::applicationScan()
{
    return {loop.executor(), ApplicationFolderScanServices{sim().system().folders, sim().system().bundles,
                                                           sim().system().workspace,
                                                           QUrl::fromLocalFile(QStringLiteral("/Users/tester")),
                                                           sorvanBundleIdentifier}};
}

WorkspaceApplicationChoice EditorModelTest::choice(const QString& bundleIdentifier, const QString& title)
{
    return {WorkspaceApplication{bundleIdentifier, title},
            QUrl::fromLocalFile(QStringLiteral("/Applications/%1.app").arg(title))};
}

WorkspaceEditorWindowRow EditorModelTest::row(const QString& bundleIdentifier, std::int32_t windowID)
{
    // The identifier doubles as the title and 100 is fixed, so rows of one application differ only
    // by windowID.
    const WorkspaceWindowID id{WorkspaceApplication{bundleIdentifier, bundleIdentifier}, 100, windowID, std::nullopt};
    return WorkspaceEditorWindowRow{windowOf(id), std::nullopt, std::nullopt};
}

WorkspaceWindow EditorModelTest::windowOf(const WorkspaceWindowID& id)
{
    return listedWindow(id);
}

} // namespace sorvan::test
