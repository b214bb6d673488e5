#include "overview/OverviewSceneApplyStop.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDisplayName.h"
#include "scenes/coordinator/WorkspaceApplyStopped.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

namespace sorvan {

L10n::Message sceneApplyStopMessage(const QString& sceneName, const WorkspaceApplyStopped* stop)
{
    const QString name = workspaceDisplayName(sceneName);
    if (!stop)
        return L10n::message("已停止应用「", name, "」。");
    // Stopped by the person's later request: the words say which, so the stop is no surprise.
    if (!stop->displacedBy().isEmpty()) {
        const QString other = workspaceDisplayName(stop->displacedBy());
        // A window it moved but did not place is named, so that its window's place is no surprise.
        if (stop->placed().empty() && stop->notPlacedMoved())
            return L10n::message("已停止应用「", name, "」，因为你随后应用了「", other, "」。未排列：",
                                 namesList(stop->notPlaced()), "。");
        if (stop->placed().empty() || stop->notPlaced().empty())
            return L10n::message("已停止应用「", name, "」，因为你随后应用了「", other, "」。");
        return L10n::message("已停止应用「", name, "」，因为你随后应用了「", other, "」。已排列：",
                             namesList(stop->placed()), "；未排列：", namesList(stop->notPlaced()), "。");
    }
    if (stop->placed().empty() && stop->notPlacedMoved())
        return L10n::message("已停止应用「", name, "」，尚未排列任何窗口。未排列：", namesList(stop->notPlaced()), "。");
    if (stop->placed().empty())
        return L10n::message("已停止应用「", name, "」，尚未排列任何窗口。");
    if (stop->notPlaced().empty())
        return L10n::message("已停止应用「", name, "」；所有窗口都已排列。");
    return L10n::message("已停止应用「", name, "」。已排列：", namesList(stop->placed()), "；未排列：",
                         namesList(stop->notPlaced()), "。");
}

} // namespace sorvan
