/*
 * Supplies the domain and text of a launch that went unanswered; the text is put together anew at
 * each call, around the stored title.
 */
#include "scenes/coordinator/WorkspaceLaunchUnansweredError.h"

#include "localisation/StringInterpolation.h"

namespace sorvan {

QString WorkspaceLaunchUnansweredError::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceLaunchUnansweredError");
}

L10n::Message WorkspaceLaunchUnansweredError::localizedDescription() const
{
    return L10n::message(applicationTitle_, " 没有响应打开请求，它的位置已跳过。请确认它能正常打开，然后再次应用 Scene。");
}

} // namespace sorvan
