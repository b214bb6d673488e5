#pragma once

#include "foundation/VariantCase.h"
#include "system/finder/NSErrorSnapshot.h"
#include "system/finder/ScreenCaptureWindowIdentityMatch.h"

#include <cstdint>
#include <type_traits>
#include <variant>

namespace sorvan {

// Why a window-preview capture failed. Both preview families (any application's window and
// the file manager's) share these causes.
class WindowPreviewFailureCause {
public:
    // The screen-capture service failed for another reason than a refused permission; for a
    // file-manager frame also a capture whose task was cancelled before it began.
    struct System {
        NSErrorSnapshot error;
        friend bool operator==(const System&, const System&) = default;
    };
    // The service refused because screen recording is not allowed.
    struct PermissionDenied {
        NSErrorSnapshot error;
        friend bool operator==(const PermissionDenied&, const PermissionDenied&) = default;
    };
    // The identity was asked for this many times (2 or more) in one request.
    struct DuplicateRequestedIdentity {
        std::int64_t occurrences = 0;
        friend bool operator==(const DuplicateRequestedIdentity&, const DuplicateRequestedIdentity&) = default;
    };
    // No listed window has the requested number; the length of the list.
    struct WindowIDNotFound {
        std::int64_t shareableWindowCount = 0;
        friend bool operator==(const WindowIDNotFound&, const WindowIDNotFound&) = default;
    };
    // Listed windows have the number but none the owner, or several have both: the
    // matcher's own records, carried as they are.
    using OwnerPIDMismatch = ScreenCaptureWindowIdentityMatch::OwnerPIDMismatch;
    using DuplicateIdentity = ScreenCaptureWindowIdentityMatch::DuplicateIdentity;
    using Case = std::variant<System, PermissionDenied, DuplicateRequestedIdentity, WindowIDNotFound, OwnerPIDMismatch,
                              DuplicateIdentity>;

    // One of the cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowPreviewFailureCause(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const WindowPreviewFailureCause&, const WindowPreviewFailureCause&) = default;

private:
    Case case_;
};

// The file-manager family has the same causes.
using FinderWindowPreviewFailureCause = WindowPreviewFailureCause;

} // namespace sorvan
