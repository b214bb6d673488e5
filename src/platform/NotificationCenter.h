#pragma once

#include "foundation/Observable.h"
#include "platform/CallbackRegistry.h"

#include <asio/any_io_executor.hpp>

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace sorvan::platform {

// A posted notification. `object` identifies the sender only; it is compared, never read,
// so a handler must not dereference it.
struct Notification {
    QString name;
    const void* object = nullptr;
};

// The process's notification centre: observers register by name (and optionally by sender)
// and are always called on the main executor, whichever thread posts. A post made on the
// main executor delivers at once; a post from elsewhere is queued there.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    explicit NotificationCenter(asio::any_io_executor mainExecutor);
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // `sender` null observes every sender. Removing the token stops delivery, also of posts
    // that were already queued.
    ObservationToken addObserver(const QString& name, const void* sender, Handler handler);

    void post(const QString& name, const void* object = nullptr);
    // How many observers of `name` are registered now: what tells that an owner that went
    // took its registration with it.
    std::size_t observerCount(const QString& name);

    const asio::any_io_executor& mainExecutor() const { return mainExecutor_; }

private:
    using Registry = CallbackRegistry<const Notification&>;

    asio::any_io_executor mainExecutor_;
    std::mutex mutex_;
    std::map<QString, std::shared_ptr<Registry>> registries_;
};

} // namespace sorvan::platform
