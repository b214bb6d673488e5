/*
 * Writes the drag text of launch rows and turns dropped text back into an action for a layout
 * slot. A launch payload is matched against the launch-only choices, other text against the
 * payloads of the listed window rows; whatever matches neither is refused.
 */
#include "editor/views/WorkspaceEditorDrop.h"

#include <algorithm>

namespace sorvan {

namespace {

// A constant, not a QString, so payloads may be built during static initialisation.
constexpr QLatin1StringView kLaunchPrefix("sorvan-scene-launch:");

} // namespace

QString workspaceLaunchDragPayload(const QString& bundleIdentifier)
{
    return QString(kLaunchPrefix) + bundleIdentifier;
}

std::optional<WorkspaceEditorWindowRow>
windowRowForDragPayload(const std::map<QString, std::vector<WorkspaceEditorWindowRow>>& applicationWindows,
                        const QString& payload)
{
    for (const auto& [bundleIdentifier, rows] : applicationWindows)
        for (const WorkspaceEditorWindowRow& row : rows)
            if (row.dragPayload() == payload)
                return row;
    return std::nullopt;
}

WorkspaceEditorDropAction workspaceEditorDropAction(const QStringList& items, const WorkspaceEditorDropContext& context)
{
    // Checked first, so items.front() below is never called on an empty list.
    if (context.editingLocked || context.isBusy || context.isLoading || items.isEmpty())
        return WorkspaceEditorDropRefused{};
    const QString& item = items.front();
    if (item.startsWith(kLaunchPrefix)) {
        // "sorvan-scene-launch:org.example.app" leaves "org.example.app", while the bare prefix
        // leaves an empty identifier, refused below. Text with the prefix never reaches the window
        // search.
        const QString bundleIdentifier = item.mid(kLaunchPrefix.size());
        const bool offered = std::ranges::any_of(context.launchOnlyChoices, [&](const WorkspaceApplicationChoice& choice) {
            return choice.application.rawValue == bundleIdentifier;
        });
        if (bundleIdentifier.isEmpty() || !offered)
            return WorkspaceEditorDropRefused{};
        return WorkspaceEditorDropApplication{bundleIdentifier};
    }
    if (auto row = windowRowForDragPayload(context.applicationWindows, item))
        return WorkspaceEditorDropWindow{std::move(*row)};
    return WorkspaceEditorDropRefused{};
}

} // namespace sorvan
