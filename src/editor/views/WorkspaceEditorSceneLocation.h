#pragma once

#include "foundation/Message.h"
#include "model/WorkspaceLocationBinding.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <optional>

namespace sorvan {

// What the editor says of where the Scene is, from the moment it has a place (its first window
// gives it one): its display and desktop as the context names them; and, when that desktop is
// not the one in front on its display (as a verified reading of the context says), that it is
// not and that Save and Apply goes there. None while the Scene has no place.
std::optional<L10n::Message> workspaceEditorSceneLocation(const WorkspaceLocationBinding& binding,
                                                          const WorkspaceLocationContext& context);

} // namespace sorvan
