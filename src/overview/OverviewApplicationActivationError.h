#pragma once

#include "foundation/CaseError.h"
#include "model/LiveWindowID.h"

#include <QString>

#include <variant>

namespace sorvan {

// The cases of OverviewApplicationActivationError; each names the window asked for.
struct OverviewApplicationActivationErrorCases {
    // The catalog holds no live window with this identifier.
    struct WindowNotFound {
        LiveWindowID windowID;
        friend bool operator==(const WindowNotFound&, const WindowNotFound&) = default;
    };
    // The live window is a file-manager window.
    struct NotApplication {
        LiveWindowID windowID;
        friend bool operator==(const NotApplication&, const NotApplication&) = default;
    };
    // The live window lacks the capability the action needs.
    struct CapabilityUnavailable {
        LiveWindowID windowID;
        friend bool operator==(const CapabilityUnavailable&, const CapabilityUnavailable&) = default;
    };
    // The live window keeps no accessibility identity.
    struct AccessibilityIdentityUnavailable {
        LiveWindowID windowID;
        friend bool operator==(const AccessibilityIdentityUnavailable&, const AccessibilityIdentityUnavailable&) = default;
    };
    using Case = std::variant<WindowNotFound, NotApplication, CapabilityUnavailable, AccessibilityIdentityUnavailable>;
};

// Why raising or closing a catalogued window was refused before any system call. The same
// texts serve raising and closing; they are looked up each time they are read.
class OverviewApplicationActivationError : public CaseError<OverviewApplicationActivationErrorCases> {
public:
    // One of the four cases, built in place.
    using CaseError::CaseError;

    static OverviewApplicationActivationError windowNotFound(LiveWindowID id)
    {
        return OverviewApplicationActivationError(WindowNotFound{id});
    }
    static OverviewApplicationActivationError notApplication(LiveWindowID id)
    {
        return OverviewApplicationActivationError(NotApplication{id});
    }
    static OverviewApplicationActivationError capabilityUnavailable(LiveWindowID id)
    {
        return OverviewApplicationActivationError(CapabilityUnavailable{id});
    }
    static OverviewApplicationActivationError accessibilityIdentityUnavailable(LiveWindowID id)
    {
        return OverviewApplicationActivationError(AccessibilityIdentityUnavailable{id});
    }

    // The window concerned, whatever the case.
    LiveWindowID windowID() const;

    // The form for the log, in the language in effect now: the case's words and the window's
    // identifier as an upper-case UUID.
    QString errorDescription() const;

    QString domain() const override;
    // The case's words, which a person reads; no identifier.
    L10n::Message localizedDescription() const override;
};

} // namespace sorvan
