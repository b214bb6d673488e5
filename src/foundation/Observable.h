#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace sorvan {

// Keeps one observer registered; destroying (or reset()) removes it, so its callback never
// runs after the owner of the token is gone, not even later in a notification under way.
class ObservationToken {
public:
    ObservationToken() = default;
    explicit ObservationToken(std::function<void()> remove) : remove_(std::move(remove)) {}
    ~ObservationToken() { reset(); }

    ObservationToken(ObservationToken&& other) noexcept : remove_(std::exchange(other.remove_, {})) {}
    ObservationToken& operator=(ObservationToken&& other) noexcept
    {
        if (this != &other) {
            reset();
            remove_ = std::exchange(other.remove_, {});
        }
        return *this;
    }
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;

    bool isActive() const { return static_cast<bool>(remove_); }

    void reset()
    {
        if (auto remove = std::exchange(remove_, {}))
            remove();
    }

private:
    std::function<void()> remove_;
};

// A value of a main-actor model that views observe. set() and update() notify only when the
// value changed; modify() changes it in place and always notifies, edit() when it says so.
// Observers are called in the order they registered, with the current value, and not when
// they register.
// Main actor only: no locking.
template <typename T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;

    Observable()
        requires std::default_initializable<T>
    = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}

    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& value() const { return value_; }

    // Returns whether the value changed.
    bool set(T newValue)
        requires std::equality_comparable<T>
    {
        if (value_ == newValue)
            return false;
        value_ = std::move(newValue);
        notify();
        return true;
    }

    template <typename Change>
        requires std::invocable<Change, T&>
    void modify(Change&& change)
    {
        std::invoke(std::forward<Change>(change), value_);
        notify();
    }

    // Changes a copy and keeps it as set() would: views redraw nothing for a change that was
    // already made (a category marked loaded twice). Returns whether the value changed.
    template <typename Change>
        requires std::invocable<Change, T&> && std::equality_comparable<T>
    bool update(Change&& change)
    {
        T changed = value_;
        std::invoke(std::forward<Change>(change), changed);
        return set(std::move(changed));
    }

    // Changes the value in place and notifies only when `change` returns true, saying it made
    // a difference: a few entries of a large value change without copying the rest. Returns
    // what `change` returned.
    template <typename Change>
        requires std::is_invocable_r_v<bool, Change, T&>
    bool edit(Change&& change)
    {
        const bool changed = std::invoke(std::forward<Change>(change), value_);
        if (changed)
            notify();
        return changed;
    }

    [[nodiscard]] ObservationToken observe(Observer observer)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(observer), true});
        observers_->push_back(entry);
        return ObservationToken([list = std::weak_ptr<List>(observers_), weakEntry = std::weak_ptr<Entry>(entry)] {
            const auto entry = weakEntry.lock();
            if (!entry)
                return;
            entry->active = false;
            if (const auto observers = list.lock())
                std::erase(*observers, entry);
        });
    }

private:
    struct Entry {
        Observer callback;
        bool active;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    void notify()
    {
        // The copy keeps each callback alive while it runs, even if it removes itself; the
        // weak list tells whether a callback destroyed this observable.
        const List snapshot = *observers_;
        const std::weak_ptr<List> alive = observers_;
        for (const auto& entry : snapshot) {
            if (alive.expired())
                return;
            if (entry->active)
                entry->callback(value_);
        }
    }

    T value_{};
    std::shared_ptr<List> observers_ = std::make_shared<List>();
};

} // namespace sorvan
