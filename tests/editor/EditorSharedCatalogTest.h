#pragma once

#include "EditorApplicationsTest.h"

#include "foundation/AtomicFile.h"
#include "model/WorkspaceRuntimeSession.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"

#include <QPointer>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace sorvan::test {

class RecordingEditorWindow final : public WorkspaceEditorWindowing {
public:
    void close() override { ++closes; }
    void bringToFront() override {}
    QPointer<QObject> chooserParent() const override { return {}; }
    bool isShown() const override { return true; }

    int closes = 0;
};

// The coordinator's repository over a catalog file in a temporary folder, which another copy
// of the program may share, and a Scene "Desk" of Notes' window saved there from its editor,
// which stays open.
class EditorSharedCatalogTest : public EditorApplicationsTest {
protected:
    void SetUp() override
    {
        EditorApplicationsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        catalogStorage = nullptr;
        // The program's own copy: its writes fail while `refuseWrite` says so of their bytes.
        repository = openCopy([this](const QString& path, const QByteArray& bytes, AtomicFileWritten* written) {
            if (refuseWrite && refuseWrite(bytes)) {
                return std::optional<AtomicFileFailure>(AtomicFileFailure{ENOSPC, path, QString::fromLocal8Bit(std::strerror(ENOSPC))});
            }
            return writeFileAtomically(path, bytes, written);
        });
        buildCoordinator();
        const sim::SimProcess notes = runInstalled(notesID(), QStringLiteral("Notes"));
        const sim::SimWindow window = openWindow(notes, WorkspaceRect{{100, 100}, {600, 400}});
        model = makeModel();
        model->setName(QStringLiteral("Desk"));
        model->setWindow(editorWindow);
        reload(*model);
        const std::vector<QUuid> leaves = model->layout().root->leafIDs();
        run(model->assignWindow(notesID(), leaves[0], listed(*model, notesID(), window)));
        run(model->saveAndApply(false));
        ASSERT_TRUE(model->savedDefinition());
        editorWindow->closes = 0;
    }

public:
    static QString notesID() { return QStringLiteral("com.example.notes"); }
    // Another copy of the program over the same catalog file, writing it with `writer`.
    std::shared_ptr<WorkspaceRepository> openCopy(JSONWorkspaceRepositoryStorage::FileWriter writer = {})
    {
        return std::make_shared<WorkspaceRepository>(
            loop.executor(),
            std::make_unique<JSONWorkspaceRepositoryStorage>(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Sorvan"))),
                                                             std::move(writer)),
            std::make_shared<const WorkspaceReopenAdapterRegistry>(*adapters), currentRuntimeSessionID());
    }
    // The Scenes in the file, by ID, as a fresh start would read them.
    std::map<QUuid, QString> scenesOnDisk()
    {
        std::map<QUuid, QString> names;
        for (const WorkspaceDefinition& scene : run(openCopy()->latestDocument()).workspaces) {
            names.emplace(scene.workspaceID, scene.name);
        }
        return names;
    }

    QTemporaryDir folder;
    // Whether the program's copy fails the write of these bytes, as a full disk would.
    std::function<bool(const QByteArray&)> refuseWrite;
    std::shared_ptr<WorkspaceEditorModel> model;
    std::shared_ptr<RecordingEditorWindow> editorWindow = std::make_shared<RecordingEditorWindow>();
};

} // namespace sorvan::test
