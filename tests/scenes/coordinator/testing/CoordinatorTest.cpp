/*
 * Puts a coordinator on top of a simulated desktop and gives tests short ways to fill that desktop
 * and the catalog. SetUp creates the services in the order they depend on each other, all on one
 * test loop and its clock, and ends by building the coordinator. The other helpers act on the
 * simulator or wait for a task with run, so a test reads as plain sequential steps. Fakes and
 * counters are kept as members, where tests can change them or look at what was recorded.
 */
#include "CoordinatorTest.h"

#include "localisation/L10n.h"
#include "model/WorkspaceDesktopLabel.h"
#include "model/WorkspaceRuntimeSession.h"
#include "platform/sim/testing/SimDesktopBuilder.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"
#include "system/windows/WorkspaceConfigurationWindowAccessAdapter.h"

namespace sorvan::test {

void CoordinatorTest::SetUp()
{
    SimDesktopTest::SetUp();
    // The simulator is put on the loop's clock for its blocked calls as well as its ordinary time,
    // so that it and the services agree on what time it is.
    sim().passBlockedTimeOn(loop.clock());
    sim().useClock(loop.clock());
    // Owned by the loop: the pointer only lends it to the services.
    clock = std::shared_ptr<Clock>(std::shared_ptr<void>(), &loop.clock());
    const MainExecutor mainActor(loop.executor());
    // Comes before the window access and the coordinator, which both dereference spaces. In the
    // same way, adapters must be filled before the repository copies its registry.
    spaces.emplace(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system());
    windowControl = WorkspaceWindowAccess::create(
        loop.executor(), WorkspaceWindowAccessEnvironment{sim().system().accessibility, sim().system().workspace, *spaces,
                                                          clock, mainActor});
    windowAccess = std::make_shared<WorkspaceConfigurationWindowAccessAdapter>(windowControl);
    adapters.emplace(sim().system().workspace);
    auto storage = std::make_unique<InMemoryCatalogStorage>();
    // The raw pointer is taken before ownership moves to the repository, so it may be used only
    // while the repository keeps its storage.
    catalogStorage = storage.get();
    repository = std::make_shared<WorkspaceRepository>(loop.executor(), std::move(storage),
                                                       std::make_shared<const WorkspaceReopenAdapterRegistry>(*adapters),
                                                       currentRuntimeSessionID());
    chooser = std::make_shared<ScriptedWindowChooser>();
    editorWindows = std::make_shared<FakeEditorWindowFactory>();
    // Gives an empty driver and counts how often one is asked for. buildCoordinator hands this
    // member over, so a replacement takes effect only with the next build.
    makeMigrationDriver = [this](const std::shared_ptr<WorkspaceCoordinator>&) {
        ++migrationDriversMade;
        return WorkspaceMigrationDriver{};
    };
    buildCoordinator();
}

// Reads the service members as they stand at the call. Calling it again replaces the coordinator
// but keeps the repository, so the new one starts from the same catalog, and the counters and
// recorded presentations carry on.
void CoordinatorTest::buildCoordinator()
{
    auto makePresentation = [this] {
        presentations.push_back(std::make_shared<RecordingApplyPresentation>());
        // onPaneState is looked up at each state change rather than copied, so a test can set or
        // clear it after the presentation was made.
        presentations.back()->onState = [this](const QUuid& tile, WorkspaceApplyPaneState state) {
            if (onPaneState) {
                onPaneState(tile, state);
            }
        };
        return std::shared_ptr<WorkspaceApplyPresenting>(presentations.back());
    };
    coordinator = WorkspaceCoordinator::create(WorkspaceCoordinatorServices{
        MainExecutor(loop.executor()), clock, repository, windowAccess, *spaces, sim().system().workspace, *adapters,
        nullptr, nullptr, makePresentation, chooser,
        editorWindowFactory ? editorWindowFactory : std::shared_ptr<WorkspaceEditorWindowFactory>(editorWindows),
        makeMigrationDriver});
    coordinator->setOnChange([this] { ++changes; });
}

void CoordinatorTest::TearDown()
{
    // Removes any blocking hook a test has set, so that the desktop cannot call into the test's
    // objects while they are being destroyed.
    sim().desktop().setBlocking(nullptr);
}

sim::SimProcess CoordinatorTest::launchApp(const QString& bundleIdentifier)
{
    return sim().launchApp(bundleIdentifier);
}

sim::SimWindow CoordinatorTest::openWindow(const sim::SimProcess& app, const WorkspaceRect& frame,
                                           std::optional<std::uint64_t> space)
{
    sim::SimWindow window = sim().openWindow(app, frame);
    if (space) {
        // The window in hand is a copy, so the Space is set on the desktop and again in the
        // returned value. Without a given Space, the window stays where the simulator opened it.
        sim().desktop().setWindowSpaces(window.number, {*space});
        window.spaces = {*space};
    }
    return window;
}

// Derives the bundle's names from one: "Notes" gives the path /Applications/Notes.app, the display
// name "Notes.app" and the process name "Notes". Each frame becomes a window titled with that
// name, and an empty list means that no windows are set to open.
sim::SimInstalledApplication CoordinatorTest::installApp(const QString& bundleIdentifier, const QString& name,
                                                         std::vector<WorkspaceRect> windowsOnOpen,
                                                         std::chrono::nanoseconds delay)
{
    sim::SimInstalledApplication app;
    app.bundleIdentifier = bundleIdentifier;
    app.path = QStringLiteral("/Applications/%1.app").arg(name);
    app.displayName = name + QStringLiteral(".app");
    app.processName = name;
    for (const WorkspaceRect& frame : windowsOnOpen) {
        sim::SimWindow window;
        window.bounds = frame;
        window.title = name;
        app.windowsOnOpen.push_back(window);
    }
    app.windowDelay = delay;
    sim().desktop().installApplication(app);
    return app;
}

WorkspaceWindowID CoordinatorTest::token(const sim::SimProcess& app, const sim::SimWindow& window)
{
    const platform::AccessibilityElement element = sim().windowElement(window);
    const WorkspaceApplication application{app.bundleIdentifier, app.name};
    // The window access is reached only through isolated. Capturing by reference works because run
    // finishes the task before these locals go out of scope.
    return run(windowControl->isolated(
        [&](WorkspaceWindowAccess& access) { return access.windowID(element, application, app.pid); }));
}

// Builds the evidence for a Space as the simulator holds it now. Both the display and the Space
// must exist, and the Space must belong to that display; otherwise it throws, so a mistake in a
// test's setup shows at once.
WorkspaceLocationEvidence CoordinatorTest::location(std::uint32_t display, std::uint64_t space)
{
    const std::optional<sim::SimDisplay> found = sim().desktop().display(display);
    if (!found) {
        throw std::invalid_argument("location: no such display");
    }
    for (std::size_t i = 0; i < found->spaces.size(); ++i) {
        if (found->spaces[i].id == space) {
            // The label comes from the Space's zero-based position on its display, not from its
            // id. A display without a UUID is recorded with an empty string.
            return WorkspaceLocationEvidence{currentRuntimeSessionID(),
                                             found->uuid.value_or(QString()),
                                             space,
                                             found->spaces[i].uuid,
                                             found->name,
                                             workspaceDesktopLabel(static_cast<std::int64_t>(i)),
                                             clock->now()};
        }
    }
    throw std::invalid_argument("location: the display has no such Space");
}

WorkspaceDefinition CoordinatorTest::saveScene(const std::vector<QString>& bundleIdentifiers,
                                               WorkspaceLocationBinding location)
{
    WorkspaceDefinition definition;
    definition.workspaceID = QUuid::createUuid();
    definition.name = QStringLiteral("Scene %1").arg(bundleIdentifiers.size());
    std::vector<QUuid> leaves;
    for (const QString& bundleIdentifier : bundleIdentifiers) {
        // The same new id goes into leaves and into the member, which is what ties a member to its
        // tile in the layout tree.
        leaves.push_back(QUuid::createUuid());
        definition.members.push_back(WorkspaceMemberDefinition{
            QUuid::createUuid(), bundleIdentifier,
            ReopenDescriptor{QStringLiteral("application-launch"), 1, bundleIdentifier,
                             WorkspaceApplicationLaunchPayload{bundleIdentifier}.encoded(),
                             QStringLiteral("launch-application-only")},
            leaves.back(), std::nullopt});
    }
    // Right to left: each split gives its first column an equal share of what is left.
    std::optional<WorkspaceLayoutNodeDefinition> root;
    // Counting down with i-- > 0 stops correctly for an unsigned index and leaves the root absent
    // when there are no leaves. With three leaves, the last becomes the root, the second is split
    // off with 1/2 of the rest and the first with 1/3 of the whole, so each column ends up a third
    // wide.
    for (std::size_t i = leaves.size(); i-- > 0;) {
        const WorkspaceLayoutNodeDefinition leaf = WorkspaceLayoutNodeDefinition::member(leaves[i]);
        root = root ? WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), WorkspaceAxis::columns,
                                                           1.0 / static_cast<double>(leaves.size() - i), leaf, *root)
                    : leaf;
    }
    definition.layout.root = root;
    // Taken from the first display whatever location was passed in, so the desktop needs at least
    // one display.
    const WorkspaceRect visible = sim().desktop().snapshot().displays.front().visibleFrame;
    definition.placement.containerSize = visible.size;
    definition.placement.capturedVisibleFrame = visible;
    definition.location = std::move(location);
    definition.createdAt = clock->now();
    definition.updatedAt = definition.createdAt;
    const WorkspaceRepositoryRequest request{definition.workspaceID, std::nullopt, QUuid::createUuid(),
                                             WorkspaceRepositoryRequest::Change::create(definition)};
    run(repository->apply(request));
    // Returns the definition as the repository now holds it, not the local one. The dereference
    // relies on the create above having stored it.
    return *run(repository->workspace(definition.workspaceID));
}

} // namespace sorvan::test
