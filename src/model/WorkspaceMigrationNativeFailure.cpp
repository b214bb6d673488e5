#include "model/WorkspaceMigrationNativeFailure.h"

#include <QStringList>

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
    QStringList summaries;
    for (const auto& diagnostic : diagnostics)
        summaries.append(diagnostic.summary());
    return {QStringLiteral("%1$@"), {summaries.join(QStringLiteral("；"))}};
}

} // namespace sorvan
