#pragma once

#include "foundation/Geometry.h"
#include "foundation/Json.h"
#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceMemberDefinition.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

namespace sorvan {

struct WorkspaceDefinition;
struct WorkspaceSceneTarget;

// The frames of a Scene's last apply, with the layout, members and screen they were computed
// for. Its rectangles are saved as [[x, y], [width, height]] and its frames as one flat array
// of alternating leaf UUID texts and rectangles.
struct WorkspaceAppliedLayout {
    WorkspaceLayoutDefinition layout;
    std::vector<WorkspaceMemberDefinition> members;
    QString displayUUID; // in the form that location evidence uses
    WorkspaceRect visibleFrame;
    std::map<QUuid, WorkspaceRect> frames; // per leaf, in the coordinates of visibleFrame

    // The stored frames when they may be used for this apply of `definition` at `target`: the
    // same layout and members (in order, all fields), the same display and visible frame,
    // one frame per member tile, and frames that fit the visible frame without overlapping.
    // Nothing otherwise, and the caller computes new frames.
    std::optional<std::map<QUuid, WorkspaceRect>> matches(const WorkspaceDefinition& definition,
                                                          const WorkspaceSceneTarget& target) const;

    static WorkspaceAppliedLayout fromJson(const json::Decoder& decoder);
    // Frames are written sorted by their UUID text, so the same value always gives the same bytes.
    json::Value toJson() const;

    friend bool operator==(const WorkspaceAppliedLayout&, const WorkspaceAppliedLayout&);
};

} // namespace sorvan
