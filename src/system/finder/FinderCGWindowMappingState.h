#pragma once

#include "foundation/VariantCase.h"
#include "system/finder/WindowServerInventoryFailure.h"
#include "system/finder/WindowServerWindow.h"

#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

namespace sorvan {

// How one file-manager window was joined to the window server's list. Only mapped counts as
// a verified identity; every other case is reported, never guessed around.
class FinderCGWindowMappingState {
public:
    // Exactly one window-server window has the file-manager window's number, and it belongs
    // to the file-manager process.
    struct Mapped {
        WindowServerWindow window;
        friend bool operator==(const Mapped&, const Mapped&) = default;
    };
    // No window-server window has that number.
    struct NotFound {
        std::int32_t expectedFinderPID = 0;
        friend bool operator==(const NotFound&, const NotFound&) = default;
    };
    // Exactly one has it, but another process owns it.
    struct OwnerPIDMismatch {
        std::int32_t expectedFinderPID = 0;
        WindowServerWindow candidate;
        friend bool operator==(const OwnerPIDMismatch&, const OwnerPIDMismatch&) = default;
    };
    // Several have it, in the list's order, whoever owns them.
    struct DuplicateCandidates {
        std::int32_t expectedFinderPID = 0;
        std::vector<WindowServerWindow> candidates;
        friend bool operator==(const DuplicateCandidates&, const DuplicateCandidates&) = default;
    };
    // The file-manager process or the window server's list could not be read: nothing compared.
    struct InventoryUnavailable {
        WindowServerInventoryFailure failure;
        friend bool operator==(const InventoryUnavailable&, const InventoryUnavailable&) = default;
    };
    // The join has not been made for this snapshot yet.
    struct NotEvaluated {
        friend bool operator==(const NotEvaluated&, const NotEvaluated&) = default;
    };
    using Case = std::variant<Mapped, NotFound, OwnerPIDMismatch, DuplicateCandidates, InventoryUnavailable,
                              NotEvaluated>;

    // Not evaluated.
    FinderCGWindowMappingState() : case_(NotEvaluated{}) {}
    // One of the cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    FinderCGWindowMappingState(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }
    // The verified window-server window, or null for every case but mapped.
    const WindowServerWindow* mappedWindow() const
    {
        const auto* mapped = std::get_if<Mapped>(&case_);
        return mapped ? &mapped->window : nullptr;
    }

    friend bool operator==(const FinderCGWindowMappingState&, const FinderCGWindowMappingState&) = default;

private:
    Case case_;
};

} // namespace sorvan
