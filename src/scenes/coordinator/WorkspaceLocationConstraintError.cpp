/*
 * Gives the domain and text of a window found at another place than its Scene's, naming the actual
 * place before the expected one.
 */
#include "scenes/coordinator/WorkspaceLocationConstraintError.h"

#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

namespace sorvan {

QString WorkspaceLocationConstraintError::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceLocationConstraintError");
}

L10n::Message WorkspaceLocationConstraintError::localizedDescription() const
{
    // Mismatch is the variant's one alternative, so this get cannot pick a wrong case; a second
    // case would need a visit here.
    const Mismatch& mismatch = std::get<Mismatch>(cases());
    return L10n::message("窗口位于", displayDescription(mismatch.actual), "；Scene 位于",
                         displayDescription(mismatch.expected), "。请将成员移回 Scene 位置。");
}

} // namespace sorvan
