#pragma once

#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// One listed window of an application in the Scene editor.
struct WorkspaceEditorWindowRow {
    WorkspaceWindow window;
    // The Spaces the window was found on; none when its window-server number is unknown or its
    // Spaces could not be read.
    std::optional<std::vector<std::uint64_t>> spaceIDs;
    // One line per thing that could not be read about the window's identity or Spaces.
    std::optional<QString> diagnostic;

    const WorkspaceWindowID& id() const { return window.id; }
    // The text the row carries when it is dragged onto a layout position.
    QString dragPayload() const { return windowDragPayload(window.id); }

    // "sorvan-scene-window:<bundle identifier>:<pid>:<window token>:<launch time>", the launch
    // time in seconds since 1970 as the shortest decimal that reads back as the same double
    // (whole seconds with ".0"), or "unknown". The row and the drop side both use this one
    // function, so the same window always gives the same text.
    static QString windowDragPayload(const WorkspaceWindowID& window);
};

} // namespace sorvan
