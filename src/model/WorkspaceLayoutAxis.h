#pragma once

#include "model/WorkspaceAxis.h"

namespace sorvan {

// A saved split divides its rectangle the way a live one does.
using WorkspaceLayoutAxis = WorkspaceAxis;

} // namespace sorvan
