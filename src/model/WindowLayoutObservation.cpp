/*
 * Joins both frames into one line of text, the accessibility frame first, each rendered by
 * L10n::argumentText.
 */
#include "model/WindowLayoutObservation.h"

#include "localisation/ArgumentText.h"

namespace sorvan {

QString WindowLayoutObservation::logDescription() const
{
    return QStringLiteral("AX=") + L10n::argumentText(accessibility) + QStringLiteral(", WindowServer=")
           + L10n::argumentText(windowServer);
}

} // namespace sorvan
