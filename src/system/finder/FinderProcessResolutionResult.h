#pragma once

#include "foundation/VariantCase.h"
#include "system/finder/WindowServerInventoryFailure.h"

#include <cstdint>
#include <type_traits>
#include <variant>

namespace sorvan {

// The one running file-manager process, or why there is not exactly one (the failure is
// finderProcessNotFound or finderProcessAmbiguous).
class FinderProcessResolutionResult {
public:
    struct Available {
        std::int32_t processIdentifier = 0;
        friend bool operator==(const Available&, const Available&) = default;
    };
    struct Unavailable {
        WindowServerInventoryFailure failure;
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    using Case = std::variant<Available, Unavailable>;

    // For the task machinery, which needs a default; every resolution names its case.
    FinderProcessResolutionResult() : case_(Available{}) {}
    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    FinderProcessResolutionResult(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static FinderProcessResolutionResult available(std::int32_t processIdentifier)
    {
        return Available{processIdentifier};
    }
    static FinderProcessResolutionResult unavailable(WindowServerInventoryFailure failure)
    {
        return Unavailable{std::move(failure)};
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const FinderProcessResolutionResult&, const FinderProcessResolutionResult&) = default;

private:
    Case case_;
};

} // namespace sorvan
