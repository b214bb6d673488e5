#pragma once

#include "scenes/coordinator/WorkspaceApplyPresenting.h"

#include <QString>

#include <optional>

namespace sorvan {

// How an apply pane shows each state of its member.

// The state's display text in the language in effect; `unconfirmed` has none (its pane
// closes at once), so it is the empty text without a lookup.
QString text(WorkspaceApplyPaneState state);

// The symbol beside the text; none while work is under way, when the pane shows a spinner.
std::optional<QString> indicatorSymbol(WorkspaceApplyPaneState state);

// The opacity of the black tint over the tile: faint once the window is placed, so the user
// sees it through the pane.
double tintOpacity(WorkspaceApplyPaneState state);

} // namespace sorvan
