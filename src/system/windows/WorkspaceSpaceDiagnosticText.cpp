/*
 * Formats a diagnostic as name=value pairs, writing nil for a missing number.
 */
#include "system/windows/WorkspaceSpaceDiagnosticText.h"

#include <QStringList>

namespace sorvan {

QString diagnosticText(const WorkspaceSpaceDiagnostic& diagnostic)
{
    const auto optional = [](const auto& value) {
        return value ? QString::number(*value) : QStringLiteral("nil");
    };
    QStringList spaces;
    for (const WorkspaceSpaceID& space : diagnostic.spaceIDs) {
        spaces << QString::number(space.rawValue);
    }
    // One arg() call with all nine values replaces the markers in a single pass, so a %1 inside
    // the detail text stays as it is. Without spaces the field reads spaces=[].
    return QStringLiteral("operation=%1 domain=%2 code=%3 detail=%4 pid=%5 window=%6 spaces=[%7] os=%8 batch=%9")
        .arg(diagnostic.operation, diagnostic.domain, optional(diagnostic.code), diagnostic.detail,
             optional(diagnostic.processIdentifier), optional(diagnostic.windowID), spaces.join(QStringLiteral(", ")),
             diagnostic.osVersion, diagnostic.batchID.toString(QUuid::WithoutBraces));
}

} // namespace sorvan
