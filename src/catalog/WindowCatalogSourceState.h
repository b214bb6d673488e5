#pragma once

#include "catalog/LiveWindowSourceFailure.h"
#include "foundation/VariantCase.h"

#include <cstdint>
#include <type_traits>
#include <variant>

namespace sorvan {

// How current the catalog's picture of one source is, as of a refresh generation.
class WindowCatalogSourceState {
public:
    // The source's result of that generation was taken in and reported no failure.
    struct Current {
        std::uint64_t generation = 0;
        friend bool operator==(const Current&, const Current&) = default;
    };
    // The source's result of that generation failed, or was taken in with failures: the
    // failure, or the first of them.
    struct Stale {
        std::uint64_t generation = 0;
        LiveWindowSourceFailure failure;
        friend bool operator==(const Stale&, const Stale&) = default;
    };
    using Case = std::variant<Current, Stale>;

    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowCatalogSourceState(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static WindowCatalogSourceState current(std::uint64_t generation) { return Current{generation}; }
    static WindowCatalogSourceState stale(std::uint64_t generation, LiveWindowSourceFailure failure)
    {
        return Stale{generation, std::move(failure)};
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const WindowCatalogSourceState&, const WindowCatalogSourceState&) = default;

private:
    Case case_;
};

} // namespace sorvan
