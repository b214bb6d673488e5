#pragma once

#include "catalog/LiveWindowObservation.h"
#include "catalog/LiveWindowSourceFailure.h"
#include "catalog/WindowEnumerationSnapshot.h"
#include "foundation/VariantCase.h"

#include <type_traits>
#include <variant>
#include <vector>

namespace sorvan {

// What one read of one source returned.
class LiveWindowSourceResult {
public:
    // Bare observations: the catalog completes them into a snapshot of unknown coverage, so
    // they never prove a window gone.
    struct Snapshot {
        std::vector<LiveWindowObservation> observations;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    // A full read.
    struct Enumeration {
        WindowEnumerationSnapshot snapshot;
        friend bool operator==(const Enumeration&, const Enumeration&) = default;
    };
    // The read produced nothing usable.
    struct Failed {
        LiveWindowSourceFailure failure;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    using Case = std::variant<Snapshot, Enumeration, Failed>;

    // For the task machinery, which needs a default: no observations.
    LiveWindowSourceResult() = default;
    // One of the three cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    LiveWindowSourceResult(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static LiveWindowSourceResult snapshot(std::vector<LiveWindowObservation> observations)
    {
        return Snapshot{std::move(observations)};
    }
    static LiveWindowSourceResult enumeration(WindowEnumerationSnapshot snapshot)
    {
        return Enumeration{std::move(snapshot)};
    }
    static LiveWindowSourceResult failed(LiveWindowSourceFailure failure) { return Failed{std::move(failure)}; }

    const Case& cases() const& { return case_; }
    Case&& cases() && { return std::move(case_); }

    friend bool operator==(const LiveWindowSourceResult&, const LiveWindowSourceResult&) = default;

private:
    Case case_;
};

} // namespace sorvan
