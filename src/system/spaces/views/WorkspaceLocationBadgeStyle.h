#pragma once

#include "system/spaces/WorkspaceLocationPresentation.h"
#include "views/Appearance.h"

#include <QColor>
#include <QString>

#include <optional>

namespace sorvan {

// The decisions of the location badge view, as pure functions of the presentation and the
// appearance.
namespace WorkspaceLocationBadgeStyle {

// The palette entry of a colour index (taken modulo 6, negative ones too): dark uses cyan,
// mint, purple, orange, pink, blue; light uses blue, teal, purple, brown, pink, indigo.
views::SystemColor paletteColor(int colorIndex, views::Appearance appearance);

// A chip's colour: its palette entry, or the secondary colour without an index.
QColor chipColor(const std::optional<int>& colorIndex, views::Appearance appearance);

// The ground of a chip: the primary colour at opacity 0.04.
QColor chipBackground(views::Appearance appearance);

// The status line's help text: the diagnostic when there is one, else the status itself.
QString statusHelp(const WorkspaceLocationPresentation& presentation);

} // namespace WorkspaceLocationBadgeStyle

} // namespace sorvan
