/*
 * Gives the error a constant domain and a message without arguments, so the bundle identifier does
 * not appear in the localized description.
 */
#include "scenes/reopen/WorkspaceApplicationNotInstalledError.h"

#include "localisation/L10n.h"

namespace sorvan {

QString WorkspaceApplicationNotInstalledError::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceApplicationNotInstalledError");
}

L10n::Message WorkspaceApplicationNotInstalledError::localizedDescription() const
{
    return L10n::Message(QStringLiteral("这个 Scene 中的一个应用未安装，所以没有打开它。请安装它，或在编辑器中把它从这个 Scene 中移除。"));
}

} // namespace sorvan
