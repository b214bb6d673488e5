/*
 * Starts from a result that allows all but cancel and takes away what the activity forbids;
 * `cancellable` decides cancel on its own, so an arrangement can block changes while cancel stays
 * open.
 */
#include "session/views/WorkspaceCommandAvailability.h"

#include <QString>

namespace sorvan {

WorkspaceCommandAvailability WorkspaceCommandAvailability::of(Activity activity, bool cancellable)
{
    WorkspaceCommandAvailability result;
    result.cancel = cancellable;
    if (!cancellable)
        result.cancelReason = L10n::Message(QStringLiteral("现在没有可以取消的操作。"));
    switch (activity) {
    case Activity::idle:
        break;
    case Activity::launching:
        result.change = false;
        result.busyReason = L10n::Message(
            QStringLiteral("正在启动应用并等待它的窗口。完成后即可使用；要停止，请从“···”菜单选择“取消当前操作”。"));
        break;
    // Close and minimise are held back as well here, unlike in a launch.
    case Activity::arranging:
        result.close = false;
        result.minimize = false;
        result.change = false;
        result.busyReason = L10n::Message(QStringLiteral("正在排列场景中的窗口，完成后即可使用。"));
        break;
    }
    return result;
}

} // namespace sorvan
