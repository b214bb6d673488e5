#pragma once

#include "editor/WorkspaceEditorWindowRow.h"
#include "session/applications/WorkspaceApplicationChoice.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace sorvan {

// The text a launch row of the application list carries when dragged onto a layout slot.
QString workspaceLaunchDragPayload(const QString& bundleIdentifier);

// The first listed row (applications in the map's order, rows in list order) whose drag
// payload is `payload`; none when no listed row carries it.
std::optional<WorkspaceEditorWindowRow>
windowRowForDragPayload(const std::map<QString, std::vector<WorkspaceEditorWindowRow>>& applicationWindows,
                        const QString& payload);

// What the editor reads when text is dropped on a layout slot.
struct WorkspaceEditorDropContext {
    bool editingLocked = false;
    bool isBusy = false;
    bool isLoading = false;
    std::vector<WorkspaceApplicationChoice> launchOnlyChoices;
    std::map<QString, std::vector<WorkspaceEditorWindowRow>> applicationWindows;
};

struct WorkspaceEditorDropRefused {};
struct WorkspaceEditorDropApplication {
    QString bundleIdentifier;
};
struct WorkspaceEditorDropWindow {
    WorkspaceEditorWindowRow row;
};
using WorkspaceEditorDropAction =
    std::variant<WorkspaceEditorDropRefused, WorkspaceEditorDropApplication, WorkspaceEditorDropWindow>;

// Decides a drop from its text items: only the first counts, and payloads are recognised by
// exact comparison with what the list offers now, never parsed, so stale or foreign text is
// refused.
WorkspaceEditorDropAction workspaceEditorDropAction(const QStringList& items, const WorkspaceEditorDropContext& context);

} // namespace sorvan
