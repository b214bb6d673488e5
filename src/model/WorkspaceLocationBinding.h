#pragma once

#include "foundation/Json.h"
#include "foundation/VariantCase.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceSpaceRead.h"
#include "model/WorkspaceSpaceTopology.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

namespace sorvan {

// A Scene's saved location: none chosen, a display and Space, or a place that awaits the
// user's confirmation.
class WorkspaceLocationBinding {
public:
    struct Unbound {
        friend bool operator==(const Unbound&, const Unbound&) = default;
    };
    struct Bound {
        WorkspaceLocationEvidence evidence;
        friend bool operator==(const Bound&, const Bound&) = default;
    };
    struct NeedsConfirmation {
        WorkspaceLocationEvidence evidence;
        QString reason;
        friend bool operator==(const NeedsConfirmation&, const NeedsConfirmation&);
    };
    using Case = std::variant<Unbound, Bound, NeedsConfirmation>;

    WorkspaceLocationBinding() = default;
    // One of the three cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WorkspaceLocationBinding(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    static WorkspaceLocationBinding unbound() { return Unbound{}; }
    static WorkspaceLocationBinding bound(WorkspaceLocationEvidence evidence) { return Bound{std::move(evidence)}; }
    static WorkspaceLocationBinding needsConfirmation(WorkspaceLocationEvidence evidence, QString reason)
    {
        return NeedsConfirmation{std::move(evidence), std::move(reason)};
    }

    const Case& cases() const { return case_; }
    // The evidence of bound and of needsConfirmation; absent for unbound.
    std::optional<WorkspaceLocationEvidence> evidence() const;

    // After the desktops changed: the place the Scene should be bound to instead when its
    // saved desktop is provably gone, or nothing to leave the location as it is.
    // Throws WorkspaceMigrationNativeFailure when the read carries diagnostics, and
    // WorkspaceLifecycleError::unavailable when it carries no topology.
    std::optional<WorkspaceLocationEvidence>
    rebindIfSpaceDeleted(const WorkspaceSpaceRead<WorkspaceSpaceTopology>& read) const;

    // The live Space the binding names now, as fresh evidence; throws
    // WorkspaceLifecycleError::unavailable with a text for the user when it cannot be found.
    WorkspaceLocationEvidence resolveTarget(const WorkspaceSpaceTopology& topology) const;

    static WorkspaceLocationBinding fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceLocationBinding&, const WorkspaceLocationBinding&) = default;

private:
    Case case_;
};

} // namespace sorvan
