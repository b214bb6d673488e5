#pragma once

#include "catalog/LiveWindowSourceIdentity.h"
#include "foundation/CaseError.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/LiveWindowID.h"
#include "model/WindowOwnership.h"
#include "model/WindowServerWindowIdentity.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace sorvan {

// The cases of WindowCatalogError.
struct WindowCatalogErrorCases {
    struct WindowNotFound {
        LiveWindowID windowID;
        friend bool operator==(const WindowNotFound&, const WindowNotFound&) = default;
    };
    // A native identity of a read is registered to another live window, or the read would
    // join windows that the catalog holds apart.
    struct SourceIdentityAlreadyRegistered {
        LiveWindowID existing;
        friend bool operator==(const SourceIdentityAlreadyRegistered&, const SourceIdentityAlreadyRegistered&) = default;
    };
    // One read lists the same identity twice.
    struct DuplicateSourceIdentity {
        LiveWindowSourceIdentity identity;
        friend bool operator==(const DuplicateSourceIdentity&, const DuplicateSourceIdentity&) = default;
    };
    struct DuplicateAccessibilityIdentity {
        AccessibilityWindowIdentity identity;
        friend bool operator==(const DuplicateAccessibilityIdentity&, const DuplicateAccessibilityIdentity&) = default;
    };
    struct DuplicateWindowServerIdentity {
        WindowServerWindowIdentity identity;
        friend bool operator==(const DuplicateWindowServerIdentity&, const DuplicateWindowServerIdentity&) = default;
    };
    // The last three belong to binding windows to Scene members, which nothing offers yet.
    struct WindowAlreadyOwned {
        WindowOwnership existing;
        QUuid requestedWorkspaceID;
        QUuid requestedMemberID;
        friend bool operator==(const WindowAlreadyOwned&, const WindowAlreadyOwned&) = default;
    };
    struct MemberAlreadyBound {
        QUuid workspaceID;
        QUuid memberID;
        LiveWindowID existingWindowID;
        friend bool operator==(const MemberAlreadyBound&, const MemberAlreadyBound&) = default;
    };
    struct OwnershipMismatch {
        LiveWindowID windowID;
        WindowOwnership expected;
        std::optional<WindowOwnership> actual;
        friend bool operator==(const OwnershipMismatch&, const OwnershipMismatch&) = default;
    };
    using Case = std::variant<WindowNotFound, SourceIdentityAlreadyRegistered, DuplicateSourceIdentity,
                              DuplicateAccessibilityIdentity, DuplicateWindowServerIdentity, WindowAlreadyOwned,
                              MemberAlreadyBound, OwnershipMismatch>;
};

// The error of the live window catalog's operations. Its description is looked up each time
// it is read.
class WindowCatalogError : public CaseError<WindowCatalogErrorCases> {
public:
    // One of the eight cases, built in place.
    using CaseError::CaseError;

    static WindowCatalogError windowNotFound(LiveWindowID id) { return WindowCatalogError(WindowNotFound{std::move(id)}); }
    static WindowCatalogError sourceIdentityAlreadyRegistered(LiveWindowID existing)
    {
        return WindowCatalogError(SourceIdentityAlreadyRegistered{std::move(existing)});
    }
    static WindowCatalogError duplicateSourceIdentity(LiveWindowSourceIdentity identity)
    {
        return WindowCatalogError(DuplicateSourceIdentity{std::move(identity)});
    }
    static WindowCatalogError duplicateAccessibilityIdentity(AccessibilityWindowIdentity identity)
    {
        return WindowCatalogError(DuplicateAccessibilityIdentity{std::move(identity)});
    }
    static WindowCatalogError duplicateWindowServerIdentity(WindowServerWindowIdentity identity)
    {
        return WindowCatalogError(DuplicateWindowServerIdentity{std::move(identity)});
    }

    // The case with the identities concerned, for the log.
    L10n::Message logDescription() const;
    // The log's form in the language in effect now.
    QString errorDescription() const;

    QString domain() const override;
    // What a person reads: that the read was refused and what to do; no identities.
    L10n::Message localizedDescription() const override;
};

} // namespace sorvan
