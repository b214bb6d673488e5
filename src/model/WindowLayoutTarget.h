#pragma once

#include "foundation/VariantCase.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/FinderWindowPreviewIdentity.h"

#include <cstddef>
#include <type_traits>
#include <variant>

namespace sorvan {

struct LiveWindow;

// The window a single-window layout acts on: a file-manager window by its verified
// window-server window, or an application window by its accessibility identity.
class WindowLayoutTarget {
public:
    struct Finder {
        FinderWindowPreviewIdentity identity;
        friend bool operator==(const Finder&, const Finder&) = default;
    };
    struct Application {
        AccessibilityWindowIdentity identity;
        friend bool operator==(const Application&, const Application&) = default;
    };
    using Case = std::variant<Finder, Application>;

    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowLayoutTarget(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static WindowLayoutTarget finder(FinderWindowPreviewIdentity identity) { return Finder{identity}; }
    static WindowLayoutTarget application(AccessibilityWindowIdentity identity) { return Application{std::move(identity)}; }

    const Case& cases() const { return case_; }

    // Whether the target names the live window: a file-manager target a file-manager window of
    // its process that carries its window number, an application target the window with an
    // equal accessibility identity. Nothing is matched by title or frame.
    bool matches(const LiveWindow& window) const;

    friend bool operator==(const WindowLayoutTarget&, const WindowLayoutTarget&) = default;
    // The case, then its identity: the key of the overview's layouts under way.
    friend std::size_t hashValue(const WindowLayoutTarget& target);

private:
    Case case_;
};

} // namespace sorvan
