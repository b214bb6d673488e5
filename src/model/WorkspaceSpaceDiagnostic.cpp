/*
 * Turns window-server diagnostics into text for two audiences. The summary goes through the
 * localisation layer and feeds the joined lists and the error's description; the log text is built
 * from fixed English punctuation and adds the tracing fields. Both leave operation and detail in
 * the language they were made in.
 */
#include "model/WorkspaceSpaceDiagnostic.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"

#include <QStringList>

namespace sorvan {

QString WorkspaceSpaceDiagnostic::summary() const
{
    return L10n::text(L10n::message(operation, "：", detail));
}

QString WorkspaceSpaceDiagnostic::logText() const
{
    // A missing code reads "none", so the log keeps it apart from a real code of 0; the error's
    // code() gives 0 for both.
    QString trace = QStringLiteral("domain=") + domain + QStringLiteral(" code=")
        + (code ? QString::number(*code) : QStringLiteral("none"));
    // With process 42 and no window, the trace runs "domain=… code=… pid=42 batch=…".
    if (processIdentifier)
        trace += QStringLiteral(" pid=") + QString::number(*processIdentifier);
    if (windowID)
        trace += QStringLiteral(" window=") + QString::number(*windowID);
    trace += QStringLiteral(" batch=") + batchID.toString(QUuid::WithoutBraces).toUpper();
    return operation + QStringLiteral(": ") + detail + QStringLiteral(" (") + trace + QStringLiteral(")");
}

namespace {

QStringList summaries(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(diagnostics.size()));
    for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics)
        texts.append(diagnostic.summary());
    return texts;
}

} // namespace

QString joinedSummaries(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics)
{
    // One summary per line, with no trailing newline; an empty list gives an empty string.
    return summaries(diagnostics).join(u'\n');
}

QString summaryClauses(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics)
{
    return L10n::clauses(summaries(diagnostics));
}

void logDiagnostics(const QLoggingCategory& category, const char* event,
                    const std::vector<WorkspaceSpaceDiagnostic>& diagnostics)
{
    // Each diagnostic gets its own log entry under the same event, so an empty list logs nothing.
    for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics)
        logInfo(category, "%1 %2", event, diagnostic.logText());
}

L10n::Message WorkspaceSpaceDiagnosticError::localizedDescription() const
{
    // Already display text; it carries no placeholders of its own.
    return L10n::Message(diagnostic_.summary());
}

} // namespace sorvan
