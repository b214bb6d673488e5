/*
 * Builds the line that says where a Scene is from its binding's evidence, with a longer wording
 * when the context shows another desktop.
 */
#include "editor/views/WorkspaceEditorSceneLocation.h"

#include "localisation/StringInterpolation.h"
#include "system/spaces/WorkspaceLocationPresentation.h"

namespace sorvan {

std::optional<L10n::Message> workspaceEditorSceneLocation(const WorkspaceLocationBinding& binding,
                                                          const WorkspaceLocationContext& context)
{
    const std::optional<WorkspaceLocationEvidence> place = binding.evidence();
    if (!place)
        return std::nullopt;
    const WorkspaceLocationPresentation::PlaceNames names = WorkspaceLocationPresentation::placeNames(*place, context);
    // Both messages open with the same words, so a change to that part must be made in each.
    if (context.showsAnotherDesktopThan(*place))
        return L10n::message("Scene 位置：", names.display, " · ", names.desktop,
                             "。这不是眼前的桌面：保存并应用会带你和它的窗口去那里。");
    return L10n::message("Scene 位置：", names.display, " · ", names.desktop);
}

} // namespace sorvan
