#pragma once

#include "model/WorkspaceSpaceDiagnostic.h"

#include <QLoggingCategory>
#include <QString>

#include <vector>

namespace sorvan {

// The diagnostics' summaries, one per line; empty when there are none.
QString joinedSummaries(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics);

// The diagnostics' summaries as one text, joined as the language in effect joins clauses;
// empty when there are none.
QString summaryClauses(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics);

// One info line per diagnostic, "<event> <log text>", so that what a person reads as words
// keeps its domain, code and batch in the log. Info, not notice: a read that keeps failing is
// read again at every refresh, and must not fill the terminal.
void logDiagnostics(const QLoggingCategory& category, const char* event,
                    const std::vector<WorkspaceSpaceDiagnostic>& diagnostics);

} // namespace sorvan
