#pragma once

#include "CoordinatorFakes.h"
#include "CoordinatorTestSupport.h"
#include "EditorFakes.h"

#include "foundation/VirtualLoop.h"
#include "model/WorkspaceLifecycleError.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {

// A Scene coordinator over a fresh simulated desktop, with everything the program would give
// it: window control, the Space access, a repository (in memory), the reopen adapters over the
// desktop's installed applications, a recording apply presentation and a scripted window
// chooser. The desktop is the harness's two displays: display 1 (1440 x 900, menu bar 25 pt)
// with Spaces 1 (current) and 2, display 2 (1920 x 1080) to its right with Space 3. Time is
// the loop's virtual clock, which is also the desktop's; the loop is the main actor and the
// base of every actor. Simplified Chinese is in effect.
class CoordinatorTest : public sim::SimDesktopTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A new coordinator over the services above (repository and driver factory as they are now).
    void buildCoordinator();

    // The desktop.

    // A running application named after the last part of its bundle identifier.
    sim::SimProcess launchApp(const QString& bundleIdentifier);
    // A window of the application; on `space` when given, else on the current Space of the
    // display it overlaps most.
    sim::SimWindow openWindow(const sim::SimProcess& app, const WorkspaceRect& frame,
                              std::optional<std::uint64_t> space = std::nullopt);
    // An installed application, "<Name>.app" under /Applications, showing one window per frame
    // `delay` after each time it is opened while it has none.
    sim::SimInstalledApplication installApp(const QString& bundleIdentifier, const QString& name,
                                            std::vector<WorkspaceRect> windowsOnOpen = {},
                                            std::chrono::nanoseconds delay = {});
    // The token window control issues for the window, as the catalog would hand it over.
    WorkspaceWindowID token(const sim::SimProcess& app, const sim::SimWindow& window);
    // A display's Space as a Scene location of this run, observed now.
    WorkspaceLocationEvidence location(std::uint32_t display, std::uint64_t space);

    // Scenes.

    // A Scene whose members (one per bundle identifier) sit side by side in equal columns,
    // saved in the repository at `location`; returns it as stored.
    WorkspaceDefinition saveScene(const std::vector<QString>& bundleIdentifiers, WorkspaceLocationBinding location);

    // Running.

    template <class T>
    T run(Task<T> task)
    {
        return loop.runTask(std::move(task));
    }
    // The error of type E the task ends with; fails the test when it ends otherwise.
    template <class E, class T>
    std::optional<E> failureOf(Task<T> task)
    {
        try {
            loop.runTask(std::move(task));
            ADD_FAILURE() << "no error";
        } catch (const E& error) {
            return error;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "another error: " << other.what();
        }
        return std::nullopt;
    }
    int calls(const QString& function) { return sim().desktop().callCount(function); }

    VirtualLoop loop;
    std::shared_ptr<Clock> clock;  // the loop's clock, not owned
    std::shared_ptr<WorkspaceWindowAccess> windowControl;
    std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess;
    std::optional<WorkspaceSpaceAccess> spaces;
    std::shared_ptr<WorkspaceRepository> repository;
    InMemoryCatalogStorage* catalogStorage = nullptr;  // the repository's
    std::optional<WorkspaceReopenAdapterRegistry> adapters;
    std::vector<std::shared_ptr<RecordingApplyPresentation>> presentations;  // every one made, in order
    // Called on every pane state any of them records.
    std::function<void(const QUuid&, WorkspaceApplyPaneState)> onPaneState;
    std::shared_ptr<ScriptedWindowChooser> chooser;
    std::shared_ptr<FakeEditorWindowFactory> editorWindows;
    // Set before buildCoordinator: the coordinator makes its editors with it instead.
    std::shared_ptr<WorkspaceEditorWindowFactory> editorWindowFactory;
    int migrationDriversMade = 0;
    WorkspaceMigrationDriverFactory makeMigrationDriver;  // counts its drivers, which do nothing
    std::shared_ptr<WorkspaceCoordinator> coordinator;
    int changes = 0;  // calls of the coordinator's onChange
};

} // namespace sorvan::test
