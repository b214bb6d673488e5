/*
 * Scripts the raise, close and place calls a store makes, so that a test can hold, fail and count
 * them. Each capability notes its argument and then goes through the shared perform, which counts
 * the call, waits at the gate and then throws the failure, if either is set. listLive seeds the
 * catalog and copies the catalog's own record into the store's location data, so both know the
 * window under the same ID.
 */
#include "WindowActionFixture.h"

#include "catalog/WindowCatalog.h"
#include "foundation/Gate.h"

namespace sorvan::test {

Task<void> ScriptedWindowCapability::perform()
{
    ++calls;
    // The copy keeps the gate alive while the call waits, even if the test clears or replaces the
    // member meanwhile.
    if (const std::shared_ptr<Gate> held = gate)
        co_await held->wait();
    // Looked at after the wait, so a failure set while the call is held still reaches the caller.
    if (failure)
        std::rethrow_exception(failure);
}

Task<void> ScriptedActivator::activate(LiveWindowID windowID)
{
    windows.push_back(windowID);
    co_await perform();
}

Task<void> ScriptedCloser::close(LiveWindowID windowID)
{
    windows.push_back(windowID);
    co_await perform();
}

Task<WorkspaceRect> ScriptedLayoutController::place(WindowLayoutSelection, WindowLayoutTarget target)
{
    targets.push_back(target);
    co_await perform();
    co_return reached;
}

std::optional<WorkspaceRect> FrameReadingMonitor::readBounds(const WindowNotificationEvent& event)
{
    ++reads;
    // An event without a number is treated like an unknown number; both count as a read.
    const auto frame = event.windowID ? frames.find(*event.windowID) : frames.end();
    if (frame == frames.end())
        return std::nullopt;
    return frame->second;
}

WindowActionFixture::WindowActionFixture()
{
    services.applicationActivator = activator;
    services.windowNotifications = frameMonitor;
    makeStore();
}

void WindowActionFixture::makeStore(bool withCloser, bool withLayoutController)
{
    services.applicationCloser = withCloser ? closer : nullptr;
    services.windowLayoutController = withLayoutController ? layoutController : nullptr;
    RefreshFixture::makeStore();
}

LiveWindow WindowActionFixture::listLive(const LiveWindowObservation& observation)
{
    const WindowCatalogSourceID source = observation.window.kind == LiveWindowKind::finder
        ? WindowCatalogSourceID::finder()
        : WindowCatalogSourceID::application(observation.window.process);
    const std::uint64_t generation = loop.runTask(services.catalog->latestGeneration());
    loop.runTask(services.catalog->apply(LiveWindowSourceResult::snapshot({observation}), source, generation));
    for (const WindowCatalogDisplayEntry& entry : loop.runTask(services.catalog->displayEntries())) {
        if (entry.window.windowServerIdentity == observation.window.windowServerIdentity) {
            store->locationWindows.modify([&](auto& windows) { windows.insert_or_assign(entry.window.id, entry.window); });
            return entry.window;
        }
    }
    throw std::logic_error("the catalog did not take the window in");
}

std::optional<LiveWindow> WindowActionFixture::catalogued(const LiveWindowID& id)
{
    return loop.runTask(services.catalog->window(id));
}

} // namespace sorvan::test
