/*
 * Folds one topology read into a copy of the editor's location state and returns it, so the caller
 * must store the result. A failed read keeps the old context's displays but marks them unverified;
 * a successful one builds the context anew and then checks the editor's display against it.
 */
#include "editor/views/WorkspaceEditorLocationRefresh.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"

#include <algorithm>

namespace sorvan {

WorkspaceEditorLocationState refreshedLocation(WorkspaceEditorLocationState state,
                                               const WorkspaceSpaceRead<WorkspaceSpaceTopology>& read)
{
    const QString diagnostic = joinedSummaries(read.diagnostics);
    logDiagnostics(lcWorkspaceEditor(), "desktop topology unread", read.diagnostics);
    // A failed read clears the topology, so targetSpaces lists nothing until a later read
    // succeeds, although the context keeps its displays.
    state.topology = read.value;
    if (!read.value) {
        state.context.currentStateIsVerified = false;
        state.context.diagnostic =
            diagnostic.isEmpty() ? L10n::text(L10n::Message(QStringLiteral("桌面拓扑读取失败"))) : diagnostic;
        return state;
    }
    state.context = WorkspaceLocationContext::fromTopology(*read.value, state.editorDisplayID,
                                                           read.diagnostics.empty(),
                                                           diagnostic.isEmpty() ? std::nullopt
                                                                                : std::optional(diagnostic));
    if (state.editorDisplayID) {
        const std::vector<WorkspaceLocationDisplay>& displays = state.context.displays;
        const bool shown = std::any_of(displays.begin(), displays.end(), [&](const WorkspaceLocationDisplay& display) {
            return display.id == *state.editorDisplayID;
        });
        if (!shown) {
            state.editorDisplayID.reset();
            // The context was built with the old editor display, so its currentDisplayID is
            // cleared along with the state's own; otherwise the two could disagree.
            state.context.currentDisplayID.reset();
        }
    }
    return state;
}

} // namespace sorvan
