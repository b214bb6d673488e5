#pragma once

#include "foundation/VariantCase.h"
#include "model/LiveProcessIdentity.h"

#include <cstddef>
#include <type_traits>
#include <variant>

namespace sorvan {

// Which source a catalog result or state belongs to: the one file-manager source, or the
// application source of one process instance. A relaunched application (another process
// identifier or launch date) is another source.
class WindowCatalogSourceID {
public:
    struct Finder {
        friend bool operator==(const Finder&, const Finder&) = default;
        friend std::size_t hashValue(const Finder&) { return 0; }
    };
    struct Application {
        LiveProcessIdentity process;
        friend bool operator==(const Application&, const Application&) = default;
        friend std::size_t hashValue(const Application& application) { return hashValue(application.process); }
    };
    using Case = std::variant<Finder, Application>;

    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowCatalogSourceID(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static WindowCatalogSourceID finder() { return Finder{}; }
    static WindowCatalogSourceID application(LiveProcessIdentity process) { return Application{std::move(process)}; }

    const Case& cases() const { return case_; }

    friend bool operator==(const WindowCatalogSourceID&, const WindowCatalogSourceID&) = default;
    friend std::size_t hashValue(const WindowCatalogSourceID& id);

private:
    Case case_;
};

} // namespace sorvan
