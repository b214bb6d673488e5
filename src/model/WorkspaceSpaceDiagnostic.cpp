#include "model/WorkspaceSpaceDiagnostic.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"

#include "localisation/L10n.h"

#include <QStringList>

namespace sorvan {

QString WorkspaceSpaceDiagnostic::summary() const
{
    QString text = operation + QStringLiteral("：") + detail + QStringLiteral("（") + domain;
    if (code)
        text += QStringLiteral("=") + QString::number(*code);
    else
        text += L10n::text(L10n::Message(QStringLiteral("；无错误码")));
    text += QStringLiteral("）");
    return text;
}

QString joinedSummaries(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(diagnostics.size()));
    for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics)
        lines.append(diagnostic.summary());
    return lines.join(u'\n');
}

L10n::Message WorkspaceSpaceDiagnosticError::localizedDescription() const
{
    // Already display text; it carries no placeholders of its own.
    return L10n::Message(diagnostic_.summary());
}

} // namespace sorvan
