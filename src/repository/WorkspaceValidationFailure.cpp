#include "repository/WorkspaceValidationFailure.h"

#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

namespace sorvan::validation {

void failInvalid(const QString& key, const QStringList& arguments)
{
    throw WorkspaceRepositoryError::invalidDocument(L10n::text(L10n::Message(key, arguments)));
}

void failForScene(const QString& key, const QUuid& workspaceID)
{
    failInvalid(key, {L10n::argumentText(workspaceID)});
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace sorvan::validation
