/*
 * Builds the place text for each listed window from one topology read, then one desktop read for
 * each window that has an exact ID. Those reads share the batch made from `now`. Failures are
 * logged instead of reported to the caller: without a topology the map is empty, while a failed
 * desktop read costs only that window its desktops.
 */
#include "scenes/coordinator/WorkspaceWindowLocationLabels.h"

#include "foundation/LogCategories.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"
#include "system/spaces/WorkspaceLocationContext.h"
#include "system/spaces/WorkspaceLocationPresentation.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

namespace sorvan {

WorkspaceWindowTexts workspaceWindowLocationLabels(const WorkspaceSpaceAccess& spaces, const MainExecutor& mainActor,
                                                   const QDateTime& now, const std::vector<WorkspaceWindow>& windows)
{
    WorkspaceWindowTexts labels;
    if (windows.empty())
        return labels;
    const WorkspaceSpaceReadBatch batch = WorkspaceSpaceReadBatch::make(now);
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> topology = spaces.readTopology(mainActor, batch);
    logDiagnostics(lcWorkspaceControl(), "chooser topology unread", topology.diagnostics);
    if (!topology.value)
        return labels;
    const WorkspaceLocationContext context =
        WorkspaceLocationContext::fromTopology(*topology.value, std::nullopt, topology.diagnostics.empty(), std::nullopt);
    for (const WorkspaceWindow& window : windows) {
        WorkspaceLocationPresentation::LiveWindow live;
        live.displayID = context.displayForFrame(window.bounds);
        // `spaceIDs` stays unset when there is no exact ID or the read gives no value. That
        // differs from a list that is set but empty, which means the read worked and found no
        // desktop.
        if (window.exactWindowID) {
            const WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> read =
                spaces.readWindowSpaces(*window.exactWindowID, window.id.pid, batch);
            logDiagnostics(lcWorkspaceControl(), "chooser window desktops unread", read.diagnostics);
            if (read.value) {
                live.spaceIDs.emplace();
                for (const WorkspaceSpaceID& space : *read.value)
                    live.spaceIDs->push_back(space.rawValue);
            }
        }
        labels.insert_or_assign(window.id, WorkspaceLocationPresentation::placeLine(live, context));
    }
    return labels;
}

} // namespace sorvan
