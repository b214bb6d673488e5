/*
 * Builds the overview store from its services and takes it down again. Creation checks the main
 * actor and the required services before the constructor runs, since the constructor already calls
 * one of them. The constructor then starts the store's observation of its own failure and card
 * fields, and the destructor cancels two tasks and releases the callers still waiting for a
 * refresh.
 */
#include "overview/OverviewStore.h"

#include "foundation/Gate.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

#include <stdexcept>

namespace sorvan {

namespace {

// The text completes a sentence: "a clock" gives "OverviewStore needs a clock".
void require(bool present, const char* service)
{
    if (!present)
        throw std::invalid_argument(std::string("OverviewStore needs ") + service);
}

} // namespace

// Only the pointers the store can't do without are checked. The closer, the layout controller, the
// coordinator, the picture refresher and the notification monitor may be null, so code that uses
// them has to test them.
std::shared_ptr<OverviewStore> OverviewStore::create(OverviewStoreServices services)
{
    services.mainActor.requireCurrent("OverviewStore::create");
    require(services.clock != nullptr, "a clock");
    require(services.finderStore != nullptr, "the file-manager window store");
    require(services.previewScheduler != nullptr, "the preview scheduler");
    require(services.catalog != nullptr, "the live window catalog");
    require(services.catalogRefresher != nullptr, "the catalog refresher");
    require(services.applicationActivator != nullptr, "the application activator");
    require(services.accessibilityAuthorizer != nullptr, "the accessibility authorizer");
    require(services.screenCapturePermissionAuthorizer != nullptr, "the screen-capture authorizer");
    require(services.visibilityInventory != nullptr, "the visibility inventory");
    require(services.alertPresenter != nullptr, "the alert presenter");
    // Uses new because the constructor is private and std::make_shared couldn't reach it.
    return std::shared_ptr<OverviewStore>(new OverviewStore(std::move(services)));
}

// Members are initialised in the order of their declaration. The trust is read from the authorizer
// before that pointer is moved into its own member further down; declaring the two the other way
// round would call through an emptied pointer.
OverviewStore::OverviewStore(OverviewStoreServices services)
    : isAccessibilityAuthorized(services.accessibilityAuthorizer->isAccessibilityTrusted())
    , mainActor_(std::move(services.mainActor))
    , clock_(std::move(services.clock))
    , spaceAccess_(std::move(services.spaceAccess))
    , finderStore_(std::move(services.finderStore))
    , previewScheduler_(std::move(services.previewScheduler))
    , catalog_(std::move(services.catalog))
    , catalogRefresher_(std::move(services.catalogRefresher))
    , workspaceSource_(std::move(services.workspaceSource))
    , workspaceDirectoryURL_(std::move(services.workspaceDirectoryURL))
    , applicationActivator_(std::move(services.applicationActivator))
    , applicationCloser_(std::move(services.applicationCloser))
    , windowLayoutController_(std::move(services.windowLayoutController))
    , workspaceCoordinator_(std::move(services.workspaceCoordinator))
    , workspaceSnapshotRefresher_(std::move(services.workspaceSnapshotRefresher))
    , accessibilityAuthorizer_(std::move(services.accessibilityAuthorizer))
    , screenCapturePermissionAuthorizer_(std::move(services.screenCapturePermissionAuthorizer))
    , visibilityInventory_(std::move(services.visibilityInventory))
    , windowNotifications_(std::move(services.windowNotifications))
    , alertPresenter_(std::move(services.alertPresenter))
{
    // The callbacks hold a plain pointer to the store, so their tokens are kept in its last
    // declared member, which is destroyed first, before the bounds the callbacks work on.
    failureMarkObservations_.push_back(lastActionFailures.observe([this](const auto&) { recordFailureBounds(); }));
    failureMarkObservations_.push_back(layoutFailures.observe([this](const auto&) { recordFailureBounds(); }));
    failureMarkObservations_.push_back(allApplicationCards.observe([this](const auto&) { settleFailureMarks(); }));
}

OverviewStore::~OverviewStore()
{
    // Destroying the handles would not stop these tasks, so they are cancelled explicitly.
    messageDismissTask_.cancel();
    workspaceSnapshotRefreshTask_.cancel();
    // Nobody may stay suspended on a store that is gone.
    for (const auto& waiter : refreshCompletionWaiters_)
        waiter->open();
}

void OverviewStore::requireMainActor(const char* operation) const
{
    mainActor_.requireCurrent(operation);
}

// Keeps one callback at a time; a later call replaces the earlier one.
void OverviewStore::setOnWindowLayoutActivityChange(std::function<void(bool)> callback)
{
    requireMainActor("OverviewStore::setOnWindowLayoutActivityChange");
    onWindowLayoutActivityChange_ = std::move(callback);
}

void OverviewStore::setOnWorkspacePresentation(std::function<void()> callback)
{
    requireMainActor("OverviewStore::setOnWorkspacePresentation");
    onWorkspacePresentation_ = std::move(callback);
}

} // namespace sorvan
