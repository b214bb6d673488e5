#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceDefinition.h"

#include <QUuid>

#include <functional>
#include <map>
#include <memory>

namespace sorvan {

// A member's progress in an apply, as its tile's pane shows it.
enum class WorkspaceApplyPaneState {
    searching,    // waiting for a window after its application was launched
    launching,    // its application is being launched
    choosing,     // the user is asked to choose among several windows
    arranging,    // its window is being restored and placed
    verifying,    // its window was placed and raised and awaits verification
    arranged,     // verification passed
    pending,      // no window was chosen or found; the member is skipped
    failed,       // a step failed for this member
    unconfirmed,  // the window state was not verified
};

// The per-tile progress of one apply (or one migration's member preparation). The Scene
// editor's overlay implements it and the composition root plugs it in; the coordinator calls
// it on the main actor only.
class WorkspaceApplyPresenting {
public:
    virtual ~WorkspaceApplyPresenting() = default;

    // Shows one pane per tile; frames by tile (layout leaf) ID, origin at the bottom left of
    // the primary display.
    virtual void present(const WorkspaceDefinition& definition, const std::map<QUuid, WorkspaceRect>& frames) = 0;
    virtual void setState(WorkspaceApplyPaneState state, const QUuid& tileID) = 0;
    // Ends the presentation.
    virtual void dismissAll() = 0;
    // What stops the apply, for the ways the presentation offers a person to stop it (Escape)
    // until it is dismissed. Set once, before present.
    virtual void setCancelAction(std::function<void()> cancel) = 0;
};

// Makes the presentation of one apply; called on the main actor.
using WorkspaceApplyPresentationFactory = std::function<std::shared_ptr<WorkspaceApplyPresenting>()>;

} // namespace sorvan
