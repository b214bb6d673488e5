#pragma once

#include "foundation/Error.h"
#include "model/WorkspaceSpaceDiagnostic.h"

#include <vector>

namespace sorvan {

// The window-server interface reported problems; carries its diagnostics in their order.
class WorkspaceMigrationNativeFailure : public Error {
public:
    explicit WorkspaceMigrationNativeFailure(std::vector<WorkspaceSpaceDiagnostic> diagnostics)
        : diagnostics(std::move(diagnostics))
    {
    }

    std::vector<WorkspaceSpaceDiagnostic> diagnostics;

    QString domain() const override;
    long long code() const override;
    // Every diagnostic's summary, in order, joined as the language in effect joins clauses;
    // made in that language each time it is read.
    L10n::Message localizedDescription() const override;
};

} // namespace sorvan
