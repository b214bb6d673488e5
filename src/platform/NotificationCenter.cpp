/*
 * Routes named notifications to observers through one registry per name, created by the first
 * addObserver() and kept from then on. post() takes a snapshot of the registry and hands it to the
 * main executor. The mutex guards only the map and is released before a registry is used or a
 * handler runs, so handlers can post or register without deadlocking on it.
 */
#include "platform/NotificationCenter.h"

#include <asio/dispatch.hpp>

namespace sorvan::platform {

NotificationCenter::NotificationCenter(asio::any_io_executor mainExecutor)
    : mainExecutor_(std::move(mainExecutor))
{
}

ObservationToken NotificationCenter::addObserver(const QString& name, const void* sender, Handler handler)
{
    std::shared_ptr<Registry> registry;
    {
        std::lock_guard guard(mutex_);
        auto& slot = registries_[name];
        if (!slot)
            slot = std::make_shared<Registry>();
        registry = slot;
    }
    // The sender filter runs at delivery, so an observer of another sender is still counted and
    // still part of the snapshot.
    return registry->add([sender, handler = std::move(handler)](const Notification& notification) {
        if (sender == nullptr || sender == notification.object)
            handler(notification);
    });
}

std::size_t NotificationCenter::observerCount(const QString& name)
{
    std::shared_ptr<Registry> registry;
    {
        std::lock_guard guard(mutex_);
        const auto found = registries_.find(name);
        if (found == registries_.end())
            return 0;
        registry = found->second;
    }
    return registry->snapshot().size();
}

void NotificationCenter::post(const QString& name, const void* object)
{
    std::shared_ptr<Registry> registry;
    {
        std::lock_guard guard(mutex_);
        const auto found = registries_.find(name);
        if (found == registries_.end())
            return;
        registry = found->second;
    }
    // The observers are those registered at the moment of posting, as with the system's centre.
    auto handles = registry->snapshot();
    if (handles.empty())
        return;
    // dispatch may run the lambda before post() returns when already on the executor.
    asio::dispatch(mainExecutor_, [handles = std::move(handles), notification = Notification{name, object}] {
        for (const auto& handle : handles)
            handle(notification);
    });
}

} // namespace sorvan::platform
