/*
 * Supplies the error's identity and text: domain and code are the same for every instance, so the
 * Scene and the cause show only in the description.
 */
#include "session/views/WorkspaceSessionPreparationError.h"

#include "localisation/StringInterpolation.h"

namespace sorvan {

QString WorkspaceSessionPreparationError::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceSessionPreparationError");
}

long long WorkspaceSessionPreparationError::code() const
{
    return 1;
}

L10n::Message WorkspaceSessionPreparationError::localizedDescription() const
{
    return L10n::message("Scene ", workspaceID.toString(QUuid::WithoutBraces).toUpper(), " · 准备展示：", detail);
}

} // namespace sorvan
