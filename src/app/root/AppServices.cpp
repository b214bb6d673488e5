/*
 * Builds the program's whole object graph in one constructor and connects it with callbacks.
 * Window access and the window catalog come first, then the Finder services and the catalog's
 * sources, then the Scene repository with its coordinator, and last the overview store, which
 * takes most of the others. A throw while the repository is being set up is turned into data: the
 * later steps test for a null repository and build a reduced graph. Some callbacks are needed
 * before their targets exist, so they go through shared cells that start empty and are filled
 * later. Changes then travel from the repository, the monitor or the coordinator through the
 * bridge to the store.
 */
#include "app/root/AppServices.h"

#include "app/root/AppEnvironment.h"
#include "app/root/DrawerAlertPresenter.h"
#include "app/root/OverviewStoreBridge.h"
#include "catalog/WindowCatalog.h"
#include "catalog/sources/ApplicationLiveWindowSource.h"
#include "catalog/sources/FinderLiveWindowSource.h"
#include "catalog/sources/FinderVisibilityReader.h"
#include "catalog/sources/SystemRunningApplicationSnapshotProvider.h"
#include "catalog/sources/WindowCatalogRefreshCoordinator.h"
#include "editor/views/WorkspaceApplyOverlay.h"
#include "editor/views/WorkspaceEditorFactory.h"
#include "editor/views/WorkspaceWindowChooserAdapter.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/FileWatch.h"
#include "foundation/SorvanIdentity.h"
#include "foundation/TaskHandle.h"
#include "layout-picker/controller/WindowLayoutController.h"
#include "model/WorkspaceRuntimeSession.h"
#include "overview/CatalogApplicationActivator.h"
#include "overview/CatalogApplicationCloser.h"
#include "overview/OverviewPreviewScheduler.h"
#include "overview/OverviewStore.h"
#include "overview/OverviewWorkspaceCoordinatorAdapter.h"
#include "overview/monitor/WindowNotificationMonitor.h"
#include "platform/ErrorObject.h"
#include "platform/UserDirectories.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceCatalogFollower.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/coordinator/WorkspaceMigrationLiveDriver.h"
#include "scenes/reopen/WorkspaceReopenAdapterRegistry.h"
#include "system/finder/CoreGraphicsScreenCapturePermissionAuthorizer.h"
#include "system/finder/CoreGraphicsWindowInventoryProvider.h"
#include "system/finder/FinderAppleEventWindowCloser.h"
#include "system/finder/FinderAppleEventWindowOpener.h"
#include "system/finder/FinderAppleEventWindowPropertyAccess.h"
#include "system/finder/FinderAppleEventWindowStateController.h"
#include "system/finder/FinderControlEnvironment.h"
#include "system/finder/FinderScriptingBridgeEnumerator.h"
#include "system/finder/FinderVirtualLocationNames.h"
#include "system/finder/RunningFinderProcessResolver.h"
#include "system/finder/ScreenCaptureKitWindowPreviewProvider.h"
#include "system/finder/WindowConsoleStore.h"
#include "system/spaces/FinderWindowScreen.h"
#include "system/spaces/WorkspaceSpaceAccess.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"
#include "system/windows/SystemAccessibilityPermissionAuthorizer.h"
#include "system/windows/WorkspaceConfigurationWindowAccessAdapter.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "system/windows/WorkspaceWindowAccessingAdapter.h"

#include <asio/post.hpp>

#include <QApplication>
#include <QDateTime>
#include <QDir>

#include <chrono>
#include <stdexcept>

namespace sorvan {

namespace {

const QString finderBundleIdentifier = QStringLiteral("com.apple.finder");
// Each Finder state controller made below gets this value, so the minimizer, the maximizer and the
// layout controller work with the same interval.
constexpr std::chrono::milliseconds finderVerificationInterval{100};

// What the repository's construction threw, in the words the drawer gives a person.
WorkspaceCatalogReadFailure readFailureOfCurrentException(const QUrl& workspaceDirectoryURL)
{
    // This storage is constructed just to ask for its file path. The reported path is therefore
    // the JSON storage's path for this directory, whichever storage was being made when the
    // exception came.
    const QString catalogPath = JSONWorkspaceRepositoryStorage(workspaceDirectoryURL).fileURL().toLocalFile();
    try {
        // A bare throw rethrows the exception now being handled. Call this function from inside a
        // catch block: with no exception in flight, the statement ends the program through
        // std::terminate.
        throw;
    } catch (const std::exception& error) {
        return WorkspaceCatalogReadFailure::of(error, catalogPath);
    } catch (...) {
        return WorkspaceCatalogReadFailure::of(std::runtime_error("unknown"), catalogPath);
    }
}

// What the repository's construction threw, as the snapshot the drawer reports.
NSErrorSnapshot snapshotOfCurrentException()
{
    // Like the function above, this needs an exception in flight. The handler for Error stands
    // first, so an Error goes into the snapshot directly instead of being reduced to a type name
    // and a text.
    try {
        throw;
    } catch (const Error& error) {
        return NSErrorSnapshot(error);
    } catch (const std::exception& error) {
        // A standard exception carries no error number, so the snapshot gets its type name, the
        // number 0 and its what() text read as UTF-8.
        return NSErrorSnapshot(platform::ErrorObject(exceptionTypeName(error), 0, QString::fromUtf8(error.what())));
    }
}

// The bridge is taken by value so that the coroutine's frame owns a share of it until the awaited
// refresh ends. A reference would dangle, because the callers hold the bridge in a local that is
// gone once they return.
Task<void> refreshAfterChange(std::shared_ptr<OverviewStoreBridge> bridge)
{
    co_await bridge->refreshAfterChange();
}

// The narrower refresh, used when the repository reloads its catalog. It takes the bridge by value
// for the same reason as the function above.
Task<void> refreshScenes(std::shared_ptr<OverviewStoreBridge> bridge)
{
    co_await bridge->refreshScenes();
}

} // namespace

QUrl AppServices::makeWorkspaceDirectoryURL(const platform::UserDirectories& directories)
{
    const std::vector<QUrl> supportFolders = directories.applicationSupportDirectories();
    const QString support = supportFolders.empty()
        ? directories.homeDirectory().toLocalFile() + QStringLiteral("/Library/Application Support")
        : supportFolders.front().toLocalFile();
    // cleanPath drops a trailing slash, so the slash is added after it; it marks the URL as a
    // directory, and relative names resolve inside it. For example, "/Users/me/Library/Application
    // Support" gives a file URL for "/Users/me/Library/Application Support/Sorvan/".
    return QUrl::fromLocalFile(QDir::cleanPath(support + QStringLiteral("/Sorvan")) + QLatin1Char('/'));
}

QString AppServices::notificationLogPath(const platform::UserDirectories& directories)
{
    // This computes a path and touches no file. A home folder of "/Users/me" gives
    // "/Users/me/Library/Logs/Sorvan/window-notifications.jsonl", and cleanPath removes the
    // doubled slash if the home path ends in one.
    return QDir::cleanPath(directories.homeDirectory().toLocalFile() +
                           QStringLiteral("/Library/Logs/Sorvan/window-notifications.jsonl"));
}

// The order of the statements matters, since each service takes those made before it. The
// callbacks that outlive the constructor capture copies of shared pointers and executors, not
// references into the environment and not this object. The loader, the clock and the user
// directories are dereferenced without a test, so they must not be null.
AppServices::AppServices(const AppEnvironment& environment, QUrl workspaceDirectoryURL)
    : workspaceDirectoryURL_(std::move(workspaceDirectoryURL))
{
    const MainExecutor& mainActor = environment.mainExecutor;
    mainActor.requireCurrent("AppServices");
    const Executor& actors = environment.actorsExecutor;
    const platform::WindowSystem& system = environment.system;
    const std::shared_ptr<Clock>& clock = environment.clock;
    // The native symbols are loaded once here, and the resulting value is passed on to window
    // access, the Finder visibility reader, the coordinator, the notification monitor and the
    // overview store.
    const WorkspaceSpaceAccess spaces(WorkspaceSpaceNativeSymbols::load(*system.loader), system);
    const FinderWindowScreensReader screens = finderWindowScreensReader(mainActor, system.screens);
    const auto virtualLocationNames = std::make_shared<const FinderVirtualLocationNames>(
        system.bundles, system.defaultsSuites, environment.preferredLanguages);

    workspaceWindowAccess_ = WorkspaceWindowAccess::create(
        actors, WorkspaceWindowAccessEnvironment{system.accessibility, system.workspace, spaces, clock, mainActor,
                                                 environment.ownProcessIdentifier});
    windowCatalog_ = std::make_shared<WindowCatalog>(actors, clock);
    // Several providers read the same window list. The first serves the Finder store and both
    // catalog sources, the second serves the enumerator, and a third, made further down, serves
    // the overview store's visibility inventory.
    const auto inventoryA = std::make_shared<CoreGraphicsWindowInventoryProvider>(actors, system.windowList);
    const auto inventoryB = std::make_shared<CoreGraphicsWindowInventoryProvider>(actors, system.windowList);
    // The enumerator, the Finder store and the Finder source share this resolver, so they all find
    // the Finder's process in the same way.
    const auto finderResolver =
        std::make_shared<RunningFinderProcessResolver>(finderBundleIdentifier, system.workspace, mainActor);
    const auto enumerator = std::make_shared<FinderScriptingBridgeEnumerator>(
        actors, FinderScriptingBridgeEnumerator::Environment{system.scripting, system.appleEvents, inventoryB,
                                                             finderResolver, screens, virtualLocationNames});
    const auto previewProvider = std::make_shared<ScreenCaptureKitWindowPreviewProvider>(actors, environment.screenCapture);
    // The common surroundings of the Finder's opener, closer and property access. It carries a
    // factory for enumerators, not the enumerator made above.
    const FinderControlEnvironment finderControl{
        system.workspace, system.appleEvents,
        FinderScriptingBridgeEnumerator::factory(actors, system, mainActor, virtualLocationNames), screens, clock,
        mainActor};
    const auto opener = std::make_shared<FinderAppleEventWindowOpener>(actors, finderControl);
    const auto closer = std::make_shared<FinderAppleEventWindowCloser>(actors, finderControl);
    // Each call makes a new controller with its own property access, so no two users share one.
    // The lambda captures locals by reference and must not be stored beyond this constructor.
    const auto stateController = [&] {
        return std::make_shared<FinderAppleEventWindowStateController>(
            actors, std::make_shared<FinderAppleEventWindowPropertyAccess>(actors, finderControl), screens, clock,
            finderVerificationInterval);
    };
    finderStore_ = std::make_shared<WindowConsoleStore>(
        mainActor, *clock,
        WindowConsoleStoreDependencies{
            .enumerator = enumerator,
            .inventoryProvider = inventoryA,
            .finderProcessResolver = finderResolver,
            .previewCapturer = previewProvider,
            .screenCapturePermissionAuthorizer =
                std::make_shared<CoreGraphicsScreenCapturePermissionAuthorizer>(actors, environment.screenCapture),
            .windowOpener = opener,
            .windowCloser = closer,
            .windowMinimizer = stateController(),
            .windowMaximizer = stateController(),
        });

    // This source reuses the Finder store's enumerator, inventory and resolver, so the catalog and
    // the store read the Finder through the same objects.
    const auto finderSource = std::make_shared<FinderLiveWindowSource>(FinderLiveWindowSource::Environment{
        enumerator, inventoryA, finderResolver, defaultFinderVisibilityReader(spaces, system.workspace, clock),
        FinderCGWindowMapper{}, system.workspace, clock});
    // Sorvan is named here both by process identifier and by bundle identifier, in keeping with
    // the environment's rule that its own process is not catalogued.
    const auto applicationSource = std::make_shared<ApplicationLiveWindowSource>(ApplicationLiveWindowSource::Environment{
        std::make_shared<WorkspaceWindowAccessingAdapter>(workspaceWindowAccess_),
        std::make_shared<SystemRunningApplicationSnapshotProvider>(system.workspace, mainActor), inventoryA,
        environment.ownProcessIdentifier, {sorvanBundleIdentifier}, clock});
    const auto catalogRefresher =
        std::make_shared<WindowCatalogRefreshCoordinator>(actors, windowCatalog_, finderSource, applicationSource);

    // Calling an empty std::function would throw, so it is tested first. Without a maker the
    // session pointer stays null, and users of the accessor must expect that.
    if (environment.makeSessions)
        workspaceSessionControllers_ = environment.makeSessions(workspaceWindowAccess_);
    const auto adapters = std::make_shared<const WorkspaceReopenAdapterRegistry>(system.workspace);
    std::optional<WorkspaceCatalogReadFailure> catalogReadFailure;
    // The drawer, once it is made, hears of every reload of the catalog: a commit that met
    // another writer's file lists that file's Scenes, or shows that it cannot be read. Only the
    // Scenes are read again: waiting for every window's read held the change back for seconds.
    const auto reloadListener = std::make_shared<std::weak_ptr<OverviewStoreBridge>>();
    try {
        // Both ways of making the storage receive the same directory and the same save guard. The
        // default-constructed writer and hook stand in their places so that the guard arrives as
        // the fourth argument.
        std::unique_ptr<WorkspaceRepositoryStorage> storage =
            environment.catalogStorage
            ? environment.catalogStorage(workspaceDirectoryURL_, environment.catalogSaveGuard)
            : std::make_unique<JSONWorkspaceRepositoryStorage>(workspaceDirectoryURL_,
                                                               JSONWorkspaceRepositoryStorage::FileWriter{},
                                                               JSONWorkspaceRepositoryStorage::OpenedHook{},
                                                               environment.catalogSaveGuard);
        workspaceRepository_ =
            std::make_shared<WorkspaceRepository>(actors, std::move(storage), adapters, currentRuntimeSessionID());
        // The listener does its work in a job posted to the main executor, where the constructor
        // also fills the cell. That keeps the weak pointer's reading and writing on one executor.
        // A reload handled before the bridge exists locks nothing and is dropped; the shared cell
        // itself lives as long as the callback does.
        workspaceRepository_->setOnReload([reloadListener, main = mainActor.executor()] {
            asio::post(main, [reloadListener, main] {
                if (const std::shared_ptr<OverviewStoreBridge> bridge = reloadListener->lock())
                    spawn(main, refreshScenes(bridge));
            });
        });
    } catch (...) {
        // Both helpers rethrow the current exception, so they must be called inside this handler.
        // The snapshot has to be set whenever the repository is null, because the overview store's
        // construction below dereferences it without a test.
        repositoryInitializationFailure_ = snapshotOfCurrentException();
        catalogReadFailure = readFailureOfCurrentException(workspaceDirectoryURL_);
    }
    // An editor window shown or hidden marks its Scene's card or clears the mark: set once the
    // drawer's store is there.
    const auto editorShownOrHidden = std::make_shared<std::function<void()>>();
    // The coordinator needs the repository, so after a failed load it stays null too, and the
    // parts below that depend on it are left out.
    if (workspaceRepository_) {
        const WorkspaceApplyOverlayServices overlay{mainActor, clock, system.workspace, environment.screenMapping,
                                                    environment.windowCompositing, environment.globalKeyMonitor,
                                                    environment.reportedGlobally};
        // The coordinator gets the same adapter registry as the repository. The overlay's services
        // are captured by value, since the factory is called after this block has ended, and each
        // call makes a new overlay.
        workspaceCoordinator_ = WorkspaceCoordinator::create(WorkspaceCoordinatorServices{
            mainActor, clock, workspaceRepository_,
            std::make_shared<WorkspaceConfigurationWindowAccessAdapter>(workspaceWindowAccess_), spaces,
            system.workspace, *adapters, nullptr, nullptr,
            [overlay] { return std::make_shared<WorkspaceApplyOverlay>(overlay); },
            std::make_shared<WorkspaceWindowChooserAdapter>(environment.activateApplication),
            std::make_shared<WorkspaceEditorFactory>(
                WorkspaceEditorApplicationScan{
                    actors, ApplicationFolderScanServices{system.folders, system.bundles, system.workspace,
                                                          environment.userDirectories->homeDirectory(),
                                                          sorvanBundleIdentifier}},
                WorkspaceEditorControllerServices{
                    environment.screenMapping, system.screens, environment.defaultNotifications,
                    environment.activateApplication, environment.applicationIcons, environment.workspaceNotifications,
                    [drawerFrame = drawerFrame_]() -> std::optional<WorkspaceRect> {
                        // setDrawerFrame writes into this same shared cell, so editors see a frame
                        // function that is set after construction. Until then the cell holds an
                        // empty function and the answer is no frame.
                        return *drawerFrame ? (*drawerFrame)() : std::nullopt;
                    },
                    [editorShownOrHidden] {
                        // The cell is still empty while the coordinator is being made and is
                        // filled at the end of the constructor. The test keeps an earlier call
                        // from invoking an empty function, which would throw.
                        if (*editorShownOrHidden)
                            (*editorShownOrHidden)();
                    }}),
            liveMigrationDriverFactory(WorkspaceMigrationLiveServices{
                environment.workspaceNotifications,
                [] { return QPointer<QObject>(QApplication::activeWindow()); }})});
    }

    // The layout controller has a state controller and an opener of its own, separate from those
    // given to the Finder store.
    const auto layoutController = std::make_shared<WindowLayoutController>(
        workspaceWindowAccess_,
        stateController(), std::make_shared<FinderAppleEventWindowOpener>(actors, finderControl));
    // Made before the overview store, which takes it as a service. Its event callback needs the
    // bridge, which needs the store, so that is attached further down.
    notificationMonitor_ = std::make_shared<WindowNotificationMonitor>(
        mainActor, *clock, spaces, environment.ownProcessIdentifier,
        notificationLogPath(*environment.userDirectories));
    const auto inventoryC = std::make_shared<CoreGraphicsWindowInventoryProvider>(actors, system.windowList);
    const auto screenCaptureAuthorizer =
        std::make_shared<CoreGraphicsScreenCapturePermissionAuthorizer>(actors, environment.screenCapture);
    alertPresenter_ = std::make_shared<DrawerAlertPresenter>(mainActor, clock);
    // The scheduler shares the preview provider with the Finder store. Its time function captures
    // the clock's shared pointer by value, so the clock lives as long as the function does.
    previewScheduler_ = OverviewPreviewScheduler::create(
        mainActor, previewProvider, std::make_shared<CoreGraphicsScreenCapturePermissionAuthorizer>(actors, environment.screenCapture),
        [clock] { return clock->now(); });
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new entry has to go in its declared place. Two entries depend on the catalog's loading:
    // without a repository the source reports the stored failure, and without a coordinator the
    // adapter is null.
    overviewStore_ = OverviewStore::create(OverviewStoreServices{
        .mainActor = mainActor,
        .clock = clock,
        .spaceAccess = spaces,
        .finderStore = finderStore_,
        .previewScheduler = previewScheduler_,
        .catalog = windowCatalog_,
        .catalogRefresher = catalogRefresher,
        .workspaceSource = workspaceRepository_
            ? OverviewWorkspaceDocumentSource::repository(workspaceRepository_)
            : OverviewWorkspaceDocumentSource::unavailable(*repositoryInitializationFailure_, catalogReadFailure),
        .workspaceDirectoryURL = workspaceDirectoryURL_,
        .applicationActivator = std::make_shared<CatalogApplicationActivator>(windowCatalog_, workspaceWindowAccess_),
        .applicationCloser = std::make_shared<CatalogApplicationCloser>(windowCatalog_, workspaceWindowAccess_),
        .windowLayoutController = layoutController,
        .workspaceCoordinator =
            workspaceCoordinator_ ? std::make_shared<OverviewWorkspaceCoordinatorAdapter>(workspaceCoordinator_) : nullptr,
        .workspaceSnapshotRefresher = nullptr,
        .accessibilityAuthorizer =
            std::make_shared<SystemAccessibilityPermissionAuthorizer>(system.accessibility, system.workspace),
        .screenCapturePermissionAuthorizer = screenCaptureAuthorizer,
        .visibilityInventory = inventoryC,
        .windowNotifications = notificationMonitor_,
        .alertPresenter = alertPresenter_,
    });
    // Filling the cell on the next line connects the repository's reload listener, which was
    // installed before the bridge could exist.
    overviewBridge_ = std::make_shared<OverviewStoreBridge>(overviewStore_);
    *reloadListener = overviewBridge_;

    // The callbacks below hold the bridge weakly, so neither the monitor nor the coordinator keeps
    // it alive. A call that comes after its last owner has gone does nothing.
    const std::weak_ptr<OverviewStoreBridge> weakBridge = overviewBridge_;
    notificationMonitor_->setOnEvent([weakBridge](const WindowNotificationEvent& event) {
        // The bridge can outlive its store, so both are tested before an event is queued.
        if (const auto bridge = weakBridge.lock(); bridge && bridge->store())
            bridge->enqueueWindowNotification(event);
    });
    if (workspaceRepository_) {
        // The repository reads the file only when it is no longer the one it knows, and its
        // reload refreshes the drawer (above).
        catalogFollower_ =
            std::make_shared<WorkspaceCatalogFollower>(workspaceRepository_, mainActor.executor(), clock);
        // The watch holds the follower weakly and tests it on each change. It is also declared
        // after the follower in the class, and members are destroyed in reverse order, so the
        // watch goes first.
        catalogWatch_ = std::make_unique<FileWatch>(
            workspaceRepository_->fileURL().toLocalFile(),
            [follower = std::weak_ptr<WorkspaceCatalogFollower>(catalogFollower_)] {
                if (const std::shared_ptr<WorkspaceCatalogFollower> held = follower.lock())
                    held->changed();
            });
    }
    if (workspaceCoordinator_) {
        // A change in the coordinator and an editor shown or hidden lead to the same full refresh.
        // The second hook is filled in this branch because the editor factory that calls it
        // belongs to the coordinator.
        workspaceCoordinator_->setOnChange([weakBridge] {
            if (const auto bridge = weakBridge.lock())
                scheduleOverviewRefresh(bridge);
        });
        *editorShownOrHidden = [weakBridge] {
            if (const auto bridge = weakBridge.lock())
                scheduleOverviewRefresh(bridge);
        };
    }
}

// Defined here, where FileWatch is a complete type. The header merely declares that class, and the
// unique_ptr to it cannot be destroyed without the full definition.
AppServices::~AppServices() = default;

void AppServices::scheduleOverviewRefresh(const std::shared_ptr<OverviewStoreBridge>& bridge)
{
    // The local shared pointer keeps the store alive while its executor is read and the task is
    // spawned. The task itself holds the bridge, not this pointer.
    const std::shared_ptr<OverviewStore> store = bridge->store();
    if (!store)
        return;
    spawn(store->mainActor().executor(), refreshAfterChange(bridge));
}

} // namespace sorvan
