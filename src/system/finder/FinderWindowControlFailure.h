#pragma once

#include "foundation/Error.h"
#include "foundation/VariantCase.h"
#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/FinderWindowBounds.h"
#include "system/finder/FinderWindowControlOperation.h"
#include "system/finder/NSErrorSnapshot.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace sorvan {

// Why an action on a file-manager window failed. Property names are the untranslated ones
// ("collapsed"); the action text of a property event is already localised; description texts
// are the platform's descriptions of descriptors.
class FinderWindowControlFailureCause {
public:
    struct IdentityUnavailable {
        QString detail;
        friend bool operator==(const IdentityUnavailable&, const IdentityUnavailable&) = default;
    };
    // The file manager's processes (ascending) are not exactly the one expected.
    struct FinderProcessChanged {
        std::int32_t expectedPID = 0;
        std::vector<std::int32_t> actualPIDs;
        friend bool operator==(const FinderProcessChanged&, const FinderProcessChanged&) = default;
    };
    struct SourceWindowAmbiguous {
        std::int64_t occurrences = 0;
        friend bool operator==(const SourceWindowAmbiguous&, const SourceWindowAmbiguous&) = default;
    };
    struct AppleEvent {
        NSErrorSnapshot error;
        friend bool operator==(const AppleEvent&, const AppleEvent&) = default;
    };
    struct FinderApplicationActivationRejected {
        std::int32_t finderPID = 0;
        friend bool operator==(const FinderApplicationActivationRejected&,
                               const FinderApplicationActivationRejected&) = default;
    };
    struct Enumeration {
        FinderEnumerationFailure failure;
        friend bool operator==(const Enumeration&, const Enumeration&) = default;
    };
    struct PropertyAppleEvent {
        QString property;
        QString action;
        NSErrorSnapshot error;
        friend bool operator==(const PropertyAppleEvent&, const PropertyAppleEvent&) = default;
    };
    struct InvalidPropertyValue {
        QString property;
        QString actual;
        friend bool operator==(const InvalidPropertyValue&, const InvalidPropertyValue&) = default;
    };
    struct PropertyResponseMissing {
        QString property;
        QString reply;
        friend bool operator==(const PropertyResponseMissing&, const PropertyResponseMissing&) = default;
    };
    struct InvalidWindowBounds {
        QString actual;
        friend bool operator==(const InvalidWindowBounds&, const InvalidWindowBounds&) = default;
    };
    struct BoundsVerificationFailed {
        FinderWindowBounds expected;
        FinderWindowBounds actual;
        friend bool operator==(const BoundsVerificationFailed&, const BoundsVerificationFailed&) = default;
    };
    struct StateVerificationFailed {
        QString property;
        bool expected = false;
        bool actual = false;
        friend bool operator==(const StateVerificationFailed&, const StateVerificationFailed&) = default;
    };
    // What the last check saw: the file manager's frontmost window and the frontmost
    // application, each absent when there was none.
    struct ActivationVerificationFailed {
        std::optional<std::int64_t> frontmostWindowID;
        std::optional<std::int32_t> frontmostApplicationPID;
        friend bool operator==(const ActivationVerificationFailed&, const ActivationVerificationFailed&) = default;
    };
    struct SourceWindowMissing {
        friend bool operator==(const SourceWindowMissing&, const SourceWindowMissing&) = default;
    };
    struct AppleEventDescriptorCreationFailed {
        friend bool operator==(const AppleEventDescriptorCreationFailed&,
                               const AppleEventDescriptorCreationFailed&) = default;
    };
    struct VerificationFailed {
        friend bool operator==(const VerificationFailed&, const VerificationFailed&) = default;
    };
    struct WindowNotResizable {
        friend bool operator==(const WindowNotResizable&, const WindowNotResizable&) = default;
    };
    struct ScreenUnavailable {
        friend bool operator==(const ScreenUnavailable&, const ScreenUnavailable&) = default;
    };
    struct RestoreFrameUnavailable {
        friend bool operator==(const RestoreFrameUnavailable&, const RestoreFrameUnavailable&) = default;
    };
    struct OperationCancelled {
        friend bool operator==(const OperationCancelled&, const OperationCancelled&) = default;
    };
    using Case = std::variant<IdentityUnavailable, FinderProcessChanged, SourceWindowAmbiguous, AppleEvent,
                              FinderApplicationActivationRejected, Enumeration, PropertyAppleEvent,
                              InvalidPropertyValue, PropertyResponseMissing, InvalidWindowBounds,
                              BoundsVerificationFailed, StateVerificationFailed, ActivationVerificationFailed,
                              SourceWindowMissing, AppleEventDescriptorCreationFailed, VerificationFailed,
                              WindowNotResizable, ScreenUnavailable, RestoreFrameUnavailable, OperationCancelled>;

    // One of the cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    FinderWindowControlFailureCause(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const FinderWindowControlFailureCause&, const FinderWindowControlFailureCause&) = default;

private:
    Case case_;
};

// The one error of every action on a file-manager window: the window (the file manager's
// own id), the action and the cause, with the sentence shown to the user.
class FinderWindowControlFailure final : public Error {
public:
    std::int64_t sourceWindowID = 0;
    FinderWindowControlOperation operation;
    FinderWindowControlFailureCause cause;

    FinderWindowControlFailure(std::int64_t sourceWindowID, FinderWindowControlOperation operation,
                               FinderWindowControlFailureCause cause)
        : sourceWindowID(sourceWindowID)
        , operation(operation)
        , cause(std::move(cause))
    {
    }

    // One sentence in the language in effect now, with the window's id and process numbers:
    // the form for the log.
    QString localizedMessage() const;
    // The sentence a person reads: no ids or process numbers, and what to try next.
    QString shownMessage() const;

    QString domain() const override;
    // The position of the cause among the causes.
    long long code() const override;
    L10n::Message localizedDescription() const override;

    friend bool operator==(const FinderWindowControlFailure& a, const FinderWindowControlFailure& b)
    {
        return a.sourceWindowID == b.sourceWindowID && a.operation == b.operation && a.cause == b.cause;
    }
};

} // namespace sorvan
