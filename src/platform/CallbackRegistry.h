#pragma once

#include "foundation/Observable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace sorvan::platform {

// A set of callbacks that can be called from a snapshot while registrations come and go.
// Once a token is cancelled its callback never starts again, even from a snapshot taken
// earlier; a cancel from another thread waits for a call already running to end.
template <typename... Args>
class CallbackRegistry {
    struct Entry {
        std::recursive_mutex mutex;
        bool active = true;
        std::function<void(Args...)> callback;
    };

public:
    // One registered callback as it stood when the snapshot was taken.
    class Handle {
    public:
        explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        void operator()(Args... args) const
        {
            // Recursive so that a callback may cancel its own token while it runs.
            std::lock_guard guard(entry_->mutex);
            if (entry_->active)
                entry_->callback(args...);
        }

    private:
        std::shared_ptr<Entry> entry_;
    };

    CallbackRegistry() : state_(std::make_shared<State>()) {}

    ObservationToken add(std::function<void(Args...)> callback)
    {
        auto entry = std::make_shared<Entry>();
        entry->callback = std::move(callback);
        std::uint64_t id = 0;
        {
            std::lock_guard guard(state_->mutex);
            id = state_->nextID++;
            state_->entries.emplace(id, entry);
        }
        std::weak_ptr<State> weakState = state_;
        return ObservationToken([weakState, id, weakEntry = std::weak_ptr<Entry>(entry)] {
            if (auto state = weakState.lock()) {
                std::lock_guard guard(state->mutex);
                state->entries.erase(id);
            }
            if (auto entry = weakEntry.lock()) {
                std::lock_guard guard(entry->mutex);
                entry->active = false;
            }
        });
    }

    // The callbacks registered now, in registration order.
    std::vector<Handle> snapshot() const
    {
        std::lock_guard guard(state_->mutex);
        std::vector<Handle> handles;
        handles.reserve(state_->entries.size());
        for (const auto& [id, entry] : state_->entries)
            handles.emplace_back(entry);
        return handles;
    }

    void callAll(Args... args) const
    {
        for (const auto& handle : snapshot())
            handle(args...);
    }

private:
    struct State {
        std::mutex mutex;
        std::uint64_t nextID = 0;
        std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> state_;
};

} // namespace sorvan::platform
