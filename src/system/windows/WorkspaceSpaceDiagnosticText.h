#pragma once

#include "model/WorkspaceSpaceDiagnostic.h"

#include <QString>

namespace sorvan {

// Every field of a window-server diagnostic as one plain line, for identity diagnostics of
// inspected windows and for log lines.
QString diagnosticText(const WorkspaceSpaceDiagnostic& diagnostic);

} // namespace sorvan
