#pragma once

#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceSpaceTopology.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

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
std::uint64_t defaultTargetSpace(const WorkspaceLocationContext& context,
                                 const std::optional<WorkspaceSpaceTopology>& topology, const QString& targetDisplayID);
// "桌面 N", N counted on the Space's own display from 1, marked as the display's current
// desktop only while the context is verified. In the language in effect.
QString spaceTitle(const WorkspaceLocationContext& context, const std::optional<WorkspaceSpaceTopology>& topology,
                   const QString& targetDisplayID, std::uint64_t spaceID);
// The place a move would target, observed `now` in this run; none unless the Space is an
// ordinary desktop of the target display.
std::optional<WorkspaceLocationEvidence> selectedTargetEvidence(const std::optional<WorkspaceSpaceTopology>& topology,
                                                                const QString& targetDisplayID,
                                                                std::uint64_t targetSpaceID, const QDateTime& now);
// "移动 Scene 到这里" is refused while something runs, and for the very place the Scene is
// bound to: the same display and the same desktop by its UUID, or, when either side lacks
// one, by its number read in this run. An unbound or unconfirmed place can always be chosen.
bool isMoveToTargetDisabled(bool operationRunning, const WorkspaceLocationBinding& location,
                            const std::optional<WorkspaceLocationEvidence>& target);

} // namespace sorvan
