#pragma once

#include "foundation/Message.h"

#include <QString>

namespace sorvan {

class WorkspaceApplyStopped;

// What the drawer says of an apply of the Scene named `sceneName` that the person stopped: that
// it stopped, with the members already arranged and the others, by their applications'
// names, when `stop` says which they were; only that it stopped when it does not.
L10n::Message sceneApplyStopMessage(const QString& sceneName, const WorkspaceApplyStopped* stop);

} // namespace sorvan
