#pragma once

#include "foundation/CaseError.h"
#include "model/WorkspaceLocationEvidence.h"

#include <variant>

namespace sorvan {

struct WorkspaceLocationConstraintErrorCases {
    // The window is somewhere else than the Scene.
    struct Mismatch {
        WorkspaceLocationEvidence actual;    // where the window is
        WorkspaceLocationEvidence expected;  // where the Scene is
        friend bool operator==(const Mismatch&, const Mismatch&) = default;
    };
    using Case = std::variant<Mismatch>;
};

// A window that was moved towards its Scene's desktop and still is not there. Its
// description names both places, each in the language in effect when it is read.
class WorkspaceLocationConstraintError : public CaseError<WorkspaceLocationConstraintErrorCases> {
public:
    using CaseError::CaseError;

    static WorkspaceLocationConstraintError mismatch(WorkspaceLocationEvidence actual, WorkspaceLocationEvidence expected)
    {
        return WorkspaceLocationConstraintError(Mismatch{std::move(actual), std::move(expected)});
    }

    QString domain() const override;
    L10n::Message localizedDescription() const override;
};

} // namespace sorvan
