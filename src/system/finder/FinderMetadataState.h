/*
 * Holds either a property's value or the failure met while reading it, so that one unreadable
 * property need not cost the rest of a window's data. Values are made through the two named
 * factories and read through the case variant or the pointer accessor.
 */
#pragma once

#include "foundation/Unicode.h"
#include "system/finder/FinderEnumerationFailure.h"

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

namespace sorvan {

// One scripted property of a file-manager window: its value, or the failure that kept it
// unread.
template <class T>
class FinderMetadataState {
public:
    struct Available {
        T value;
        // Text compares by canonical equivalence: an "é" stored as one code point equals an "e"
        // followed by a combining accent. Other types use their own equality.
        friend bool operator==(const Available& a, const Available& b)
        {
            if constexpr (std::is_same_v<T, QString>)
                return canonicallyEqual(a.value, b.value);
            else
                return a.value == b.value;
        }
    };
    struct Unavailable {
        FinderEnumerationFailure failure;
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    using Case = std::variant<Available, Unavailable>;

    static FinderMetadataState available(T value) { return FinderMetadataState(Available{std::move(value)}); }
    static FinderMetadataState unavailable(FinderEnumerationFailure failure)
    {
        return FinderMetadataState(Unavailable{std::move(failure)});
    }

    const Case& cases() const { return case_; }
    // The value, or null when the property is unavailable.
    const T* value() const
    {
        // The pointer leads into this object, so it must not be used after the object is destroyed
        // or assigned to.
        const auto* available = std::get_if<Available>(&case_);
        return available ? &available->value : nullptr;
    }

    friend bool operator==(const FinderMetadataState&, const FinderMetadataState&) = default;

private:
    explicit FinderMetadataState(Available value) : case_(std::in_place_type<Available>, std::move(value)) {}
    explicit FinderMetadataState(Unavailable value) : case_(std::in_place_type<Unavailable>, std::move(value)) {}

    Case case_;
};

} // namespace sorvan
