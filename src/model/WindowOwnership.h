#pragma once

#include "model/LiveWindowID.h"

#include <QString>
#include <QUuid>

namespace sorvan {

// A live window bound to one member of one Scene.
struct WindowOwnership {
    LiveWindowID liveWindowID;
    QUuid workspaceID; // WorkspaceDefinition::workspaceID
    QUuid memberID;    // WorkspaceMemberDefinition::memberID

    friend bool operator==(const WindowOwnership&, const WindowOwnership&) = default;
};

// `WindowOwnership(liveWindowID: LiveWindowID(rawValue: …), workspaceID: …, memberID: …)`.
QString argumentText(const WindowOwnership& ownership);

} // namespace sorvan
