#include "model/WorkspaceMigrationNativeFailure.h"

#include "model/WorkspaceSpaceDiagnosticSummaries.h"

namespace sorvan {

QString WorkspaceMigrationNativeFailure::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceMigrationNativeFailure");
}

long long WorkspaceMigrationNativeFailure::code() const
{
    return 1;
}

L10n::Message WorkspaceMigrationNativeFailure::localizedDescription() const
{
    // The summaries are made now, so each read follows the language in effect; the joined
    // text is carried as a ready text.
    return {QStringLiteral("%1$@"), {summaryClauses(diagnostics)}};
}

} // namespace sorvan
