/*
 * Formats the raise sequence's readings as one line of text for diagnostics.
 */
#include "system/windows/records/WorkspaceWindowRaiseState.h"

#include "localisation/L10n.h"

namespace sorvan {

QString WorkspaceWindowRaiseState::summary() const
{
    const QString none = L10n::text(L10n::Message(QStringLiteral("无")));
    const auto number = [&](const std::optional<std::int32_t>& value) {
        return value ? QString::number(*value) : none;
    };
    // The three-argument arg() substitutes in one pass, so inserted text is never searched for
    // placeholders.
    return QStringLiteral("foregroundPID=%1 focusedToken=%2 focusReadAXError=%3")
        .arg(number(foregroundPID), number(focusedToken), QString::number(focusReadCode));
}

} // namespace sorvan
