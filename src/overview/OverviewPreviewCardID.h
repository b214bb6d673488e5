#pragma once

#include "foundation/VariantCase.h"
#include "model/LiveWindowID.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

namespace sorvan {

// The key of one card's preview: a file-manager window by the number the file manager gives
// it, or an application window by its catalog identifier.
class OverviewPreviewCardID {
public:
    struct Finder {
        std::int64_t sourceWindowID = 0;
        friend bool operator==(const Finder&, const Finder&) = default;
        friend std::size_t hashValue(const Finder& finder);
    };
    struct Application {
        LiveWindowID windowID;
        friend bool operator==(const Application&, const Application&) = default;
        friend std::size_t hashValue(const Application& application);
    };
    using Case = std::variant<Finder, Application>;

    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    OverviewPreviewCardID(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static OverviewPreviewCardID finder(std::int64_t sourceWindowID) { return Finder{sourceWindowID}; }
    static OverviewPreviewCardID application(LiveWindowID windowID) { return Application{windowID}; }

    const Case& cases() const { return case_; }

    friend bool operator==(const OverviewPreviewCardID&, const OverviewPreviewCardID&) = default;
    // The case number first (0 for finder, 1 for application), then the payload.
    friend std::size_t hashValue(const OverviewPreviewCardID& id);

private:
    Case case_;
};

} // namespace sorvan
