#pragma once

#include "foundation/Message.h"

#include <QString>

#include <cstdint>

namespace sorvan {

// The label of a desktop for the user: "桌面 " followed by its position counted from 1
// (orderIndex 0 is "桌面 1").
L10n::Message workspaceDesktopLabelMessage(std::int64_t orderIndex);
// The same, resolved now in the language in effect.
QString workspaceDesktopLabel(std::int64_t orderIndex);

} // namespace sorvan
