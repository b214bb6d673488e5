#include "repository/WorkspaceValidationFailure.h"

#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

namespace sorvan::validation {

void failInvalid(const QString& key, const QStringList& arguments)
{
    // The rule that failed, with the Scene it names and the error behind it, is for the log; a
    // person reads that the catalog would hold something invalid.
    const L10n::Message reason(key, arguments);
    throw WorkspaceRepositoryError::invalidDocument(L10n::text(reason), L10n::text(reason, AppLanguage::english));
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
