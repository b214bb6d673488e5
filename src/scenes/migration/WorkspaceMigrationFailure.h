#pragma once

#include "foundation/Error.h"
#include "foundation/Message.h"
#include "model/WorkspaceMigrationNativeFailure.h"
#include "model/WorkspaceSpaceDiagnostic.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace sorvan {

// Why the migration engine stopped a run. The detail is finished text in the language in
// effect when the failure was made: a stopped run's message must not change with a later
// language switch.
class WorkspaceMigrationFailure final : public Error {
public:
    // Saved and compared as its raw value, the case name.
    enum class Kind {
        unavailable, // a member, its window, identity or position cannot be confirmed
        disappeared, // the member's window is gone with its process
        viewpoint,   // the user's current Spaces or frontmost application changed or cannot be read
        cancelled,   // the user asked the run to stop
        layout,      // the draft or the laid-out windows do not fit the target
        conflict,    // the Scene, its members or the operation changed since the run began
        declined,    // the user declined a choice the run asked for (which window is a member's)
    };

    WorkspaceMigrationFailure(Kind kind, QString detail) : kind(kind), detail(std::move(detail)) {}

    // Looks `message` up now, in the language in effect.
    static WorkspaceMigrationFailure make(Kind kind, const L10n::Message& message);

    Kind kind;
    QString detail;

    QString domain() const override;
    long long code() const override;
    // The detail as it stands.
    L10n::Message localizedDescription() const override;

    friend bool operator==(const WorkspaceMigrationFailure& a, const WorkspaceMigrationFailure& b)
    {
        return a.kind == b.kind && a.detail == b.detail;
    }
};

QString rawValue(WorkspaceMigrationFailure::Kind kind);
// Exact and case-sensitive.
std::optional<WorkspaceMigrationFailure::Kind> workspaceMigrationFailureKind(const QString& rawValue);
std::size_t hashValue(WorkspaceMigrationFailure::Kind kind);

// The failure of a window-server operation that did not complete. Its own diagnostics when it
// gave any; otherwise one made here from `detail` (display text), so that the user still
// learns what failed. `osVersion` is the system's version text, read by the caller now.
WorkspaceMigrationNativeFailure makeNativeFailure(std::vector<WorkspaceSpaceDiagnostic> diagnostics,
                                                  const QString& detail, const QString& osVersion);

} // namespace sorvan
