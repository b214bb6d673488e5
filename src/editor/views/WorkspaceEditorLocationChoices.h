#pragma once

#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceLocationEvidence.h"
#include "system/spaces/WorkspaceLocationContext.h"
#include "system/spaces/records/WorkspaceSpaceRead.h"
#include "system/spaces/records/WorkspaceSpaceTopology.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// What the editor knows of the displays and Spaces: the last topology read and what badges
// see of it, and the display showing the editor window.
struct WorkspaceEditorLocationState {
    WorkspaceLocationContext context;
    // None when the last read returned no topology.
    std::optional<WorkspaceSpaceTopology> topology;
    std::optional<QString> editorDisplayID;

    friend bool operator==(const WorkspaceEditorLocationState&, const WorkspaceEditorLocationState&) = default;
};

// The state after a topology read. A read without a topology keeps the last displays and
// Spaces, unverified, with the read's diagnostics (or "桌面拓扑读取失败") as the diagnostic;
// otherwise the read replaces them, and an editor display no longer listed is forgotten.
WorkspaceEditorLocationState refreshedLocationState(WorkspaceEditorLocationState previous,
                                                    const WorkspaceSpaceRead<WorkspaceSpaceTopology>& read);

// The location picker's choices, all from the stored topology and context: nothing here reads
// the desktop.

// The display the picker opens on: the Scene's own (bound or awaiting confirmation), else the
// first display, else none ("").
QString initialTargetDisplay(const WorkspaceLocationBinding& location, const WorkspaceLocationContext& context);
// The ordinary desktops of the target display, in its order; none for a display without a
// UUID. Full-screen and other Spaces are never targets.
std::vector<WorkspaceSpaceDescriptor> targetSpaces(const std::optional<WorkspaceSpaceTopology>& topology,
                                                   const QString& targetDisplayID);
// The display's current desktop when it is one of its ordinary desktops, else its first
// ordinary desktop, else 0.
std::uint64_t defaultTargetSpace(const WorkspaceEditorLocationState& location, const QString& targetDisplayID);
// "桌面 N", numbered across every display, marked as the display's current desktop only while
// the context is verified. In the language in effect.
QString spaceTitle(const WorkspaceEditorLocationState& location, const QString& targetDisplayID,
                   std::uint64_t spaceID);
// The place a move would target, observed `now` in this run; none unless the Space is an
// ordinary desktop of the target display.
std::optional<WorkspaceLocationEvidence> selectedTargetEvidence(const std::optional<WorkspaceSpaceTopology>& topology,
                                                                const QString& targetDisplayID,
                                                                std::uint64_t targetSpaceID, const QDateTime& now);
// "移动 Scene 到这里" is refused while something runs, and for the very place the Scene is
// bound to in this run. A place of an earlier run, or an unconfirmed one, can always be
// chosen again.
bool isMoveToTargetDisabled(bool operationRunning, const WorkspaceLocationBinding& location,
                            const std::optional<WorkspaceLocationEvidence>& target);

} // namespace sorvan
