/*
 * Keeps a menu item's command in its QAction as a shared pointer, so a caller that took it out can
 * still run it after the item is gone.
 */
#include "session/views/WorkspaceMenuAction.h"

#include <QAction>
#include <QVariant>

Q_DECLARE_METATYPE(std::shared_ptr<const sorvan::WorkspaceMenuAction>)

namespace sorvan {

void WorkspaceMenuAction::attach(QAction& action, std::function<void()> run)
{
    action.setData(QVariant::fromValue(std::make_shared<const WorkspaceMenuAction>(std::move(run))));
}

std::shared_ptr<const WorkspaceMenuAction> WorkspaceMenuAction::of(const QAction& action)
{
    const QVariant data = action.data();
    // Data of another type counts as no command.
    if (!data.canConvert<std::shared_ptr<const WorkspaceMenuAction>>())
        return nullptr;
    return data.value<std::shared_ptr<const WorkspaceMenuAction>>();
}

} // namespace sorvan
