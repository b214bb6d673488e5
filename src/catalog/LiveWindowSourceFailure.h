#pragma once

#include "foundation/VariantCase.h"
#include "model/LiveProcessIdentity.h"
#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/FinderIdentityMappingFailure.h"
#include "system/finder/NSErrorSnapshot.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace sorvan {

// Why reading a source failed, wholly or in part. Its text is written into the windows of a
// failed source as their stale reason and shown in the overview's source issues.
class LiveWindowSourceFailure {
public:
    // Reading the file manager's windows failed.
    struct FinderEnumeration {
        FinderEnumerationFailure failure;
        friend bool operator==(const FinderEnumeration&, const FinderEnumeration&) = default;
    };
    // File-manager windows whose join to the window server's list did not verify, one each.
    struct FinderIdentityUnverified {
        std::vector<FinderIdentityMappingFailure> failures;
        friend bool operator==(const FinderIdentityUnverified&, const FinderIdentityUnverified&) = default;
    };
    // File-manager windows whose window-server record had no complete bounds.
    struct FinderWindowBoundsUnavailable {
        std::vector<std::int64_t> sourceWindowIDs;
        friend bool operator==(const FinderWindowBoundsUnavailable&, const FinderWindowBoundsUnavailable&) = default;
    };
    // File-manager window state that could not be read, one failure each.
    struct FinderWindowStateUnavailable {
        std::vector<FinderEnumerationFailure> failures;
        friend bool operator==(const FinderWindowStateUnavailable&, const FinderWindowStateUnavailable&) = default;
    };
    // Reading one application's windows through the accessibility interface failed.
    struct ApplicationEnumeration {
        LiveProcessIdentity process;
        WorkspaceControlError error;
        friend bool operator==(const ApplicationEnumeration&, const ApplicationEnumeration&) = default;
    };
    // Any other error, with the process when one is concerned.
    struct Unexpected {
        std::optional<LiveProcessIdentity> process;
        NSErrorSnapshot error;
        friend bool operator==(const Unexpected&, const Unexpected&) = default;
    };
    using Case = std::variant<FinderEnumeration, FinderIdentityUnverified, FinderWindowBoundsUnavailable,
                              FinderWindowStateUnavailable, ApplicationEnumeration, Unexpected>;

    // One of the cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    LiveWindowSourceFailure(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }

    // The user text, built now in the language in effect.
    QString message() const;

    friend bool operator==(const LiveWindowSourceFailure&, const LiveWindowSourceFailure&) = default;

private:
    Case case_;
};

} // namespace sorvan
