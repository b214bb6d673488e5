#pragma once

#include "model/WorkspaceSpaceDiagnostic.h"

#include <QString>

#include <vector>

namespace sorvan {

// The diagnostics' summaries, one per line; empty when there are none.
QString joinedSummaries(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics);

} // namespace sorvan
