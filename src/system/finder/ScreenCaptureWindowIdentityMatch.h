#pragma once

#include "foundation/VariantCase.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace sorvan {

// Which listed window of the screen-capture service is a requested identity.
class ScreenCaptureWindowIdentityMatch {
public:
    // Exactly one listed window has the number and the owner; its position.
    struct Matched {
        std::int64_t index = 0;
        friend bool operator==(const Matched&, const Matched&) = default;
    };
    // Listed windows have the number, none the owner: their owners in list order.
    struct OwnerPIDMismatch {
        std::vector<std::optional<std::int32_t>> actualOwnerPIDs;
        friend bool operator==(const OwnerPIDMismatch&, const OwnerPIDMismatch&) = default;
    };
    // Several listed windows have both: their positions, ascending.
    struct DuplicateIdentity {
        std::vector<std::int64_t> candidateIndexes;
        friend bool operator==(const DuplicateIdentity&, const DuplicateIdentity&) = default;
    };
    // No listed window has the number.
    struct WindowIDNotFound {
        friend bool operator==(const WindowIDNotFound&, const WindowIDNotFound&) = default;
    };
    using Case = std::variant<Matched, OwnerPIDMismatch, DuplicateIdentity, WindowIDNotFound>;

    // One of the cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    ScreenCaptureWindowIdentityMatch(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const ScreenCaptureWindowIdentityMatch&, const ScreenCaptureWindowIdentityMatch&) = default;

private:
    Case case_;
};

} // namespace sorvan
