#include "system/windows/records/WorkspaceWindowReopenRequired.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

QString WorkspaceWindowReopenRequired::errorDescription() const
{
    return L10n::text(L10n::message(original.errorDescription(), "；系统窗口 ", windowServerID,
                                    " 仍属于原进程且已移出显示序列，需要应用恢复显示"));
}

QString WorkspaceWindowReopenRequired::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceWindowReopenRequired");
}

long long WorkspaceWindowReopenRequired::code() const
{
    return windowServerID;
}

L10n::Message WorkspaceWindowReopenRequired::localizedDescription() const
{
    // The original's shown form; its token, result code and the window-server number are in
    // errorDescription, for the log.
    return L10n::message(original.shownDescription(), "；这个窗口已被它的应用移出屏幕，请在应用中重新打开它");
}

std::vector<std::shared_ptr<const Error>> WorkspaceWindowReopenRequired::underlyingErrors() const
{
    return {std::make_shared<WorkspaceControlError>(original)};
}

} // namespace sorvan
