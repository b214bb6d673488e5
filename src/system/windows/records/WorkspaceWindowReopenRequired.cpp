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
    return L10n::readyText(errorDescription());
}

std::vector<std::shared_ptr<const Error>> WorkspaceWindowReopenRequired::underlyingErrors() const
{
    return {std::make_shared<WorkspaceControlError>(original)};
}

} // namespace sorvan
