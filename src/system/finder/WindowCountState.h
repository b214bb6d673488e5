#pragma once

#include "foundation/VariantCase.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace sorvan {

// The state of the file-manager window count that the window store publishes.
class WindowCountState {
public:
    struct Ready {
        std::int64_t count = 0;
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    // A refresh is under way; the count known before it, if any.
    struct Refreshing {
        std::optional<std::int64_t> previousValue;
        friend bool operator==(const Refreshing&, const Refreshing&) = default;
    };
    // The count could not be established; the reason is display text.
    struct Degraded {
        QString reason;
        friend bool operator==(const Degraded&, const Degraded&);
    };
    struct NotLoaded {
        friend bool operator==(const NotLoaded&, const NotLoaded&) = default;
    };
    using Case = std::variant<Ready, Refreshing, Degraded, NotLoaded>;

    // Not loaded.
    WindowCountState() : case_(NotLoaded{}) {}
    // One of the cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowCountState(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const WindowCountState&, const WindowCountState&) = default;

private:
    Case case_;
};

} // namespace sorvan
