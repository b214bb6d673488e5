#pragma once

#include "foundation/VariantCase.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/LiveProcessIdentity.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace sorvan {

// The native identity under which a source reported one window. Every field takes part in
// equality and hashing, launch dates included: a window of a relaunched process is another
// window even when the numbers repeat.
class LiveWindowSourceIdentity {
public:
    // A file-manager window: the file manager's process, its own id of the window, the
    // window-server number joined to it and the file manager's launch date.
    struct Finder {
        std::int32_t processIdentifier = 0;
        std::int64_t sourceWindowID = 0;
        std::uint32_t cgWindowID = 0;
        std::optional<QDateTime> processLaunchDate;
        friend bool operator==(const Finder&, const Finder&) = default;
        friend std::size_t hashValue(const Finder& finder);
    };
    // A window known only from the window server's list.
    struct WindowServer {
        LiveProcessIdentity process;
        std::uint32_t windowID = 0;
        friend bool operator==(const WindowServer&, const WindowServer&) = default;
        friend std::size_t hashValue(const WindowServer& windowServer);
    };
    // A window read through the accessibility interface.
    struct Accessibility {
        AccessibilityWindowIdentity identity;
        friend bool operator==(const Accessibility&, const Accessibility&) = default;
        friend std::size_t hashValue(const Accessibility& accessibility) { return hashValue(accessibility.identity); }
    };
    using Case = std::variant<Finder, WindowServer, Accessibility>;

    // One of the three cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    LiveWindowSourceIdentity(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static LiveWindowSourceIdentity finder(std::int32_t processIdentifier, std::int64_t sourceWindowID,
                                           std::uint32_t cgWindowID, std::optional<QDateTime> processLaunchDate)
    {
        return Finder{processIdentifier, sourceWindowID, cgWindowID, std::move(processLaunchDate)};
    }
    static LiveWindowSourceIdentity windowServer(LiveProcessIdentity process, std::uint32_t windowID)
    {
        return WindowServer{std::move(process), windowID};
    }
    static LiveWindowSourceIdentity accessibility(AccessibilityWindowIdentity identity)
    {
        return Accessibility{std::move(identity)};
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const LiveWindowSourceIdentity&, const LiveWindowSourceIdentity&) = default;
    friend std::size_t hashValue(const LiveWindowSourceIdentity& identity);

private:
    Case case_;
};

// The identity's diagnostic dump, for error texts: `finder(processIdentifier: 1, …)`,
// `windowServer(process: LiveProcessIdentity(…), windowID: 7)` or
// `accessibility(AccessibilityWindowIdentity(…))`.
QString argumentText(const LiveWindowSourceIdentity& identity);

} // namespace sorvan
