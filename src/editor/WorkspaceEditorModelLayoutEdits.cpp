// WorkspaceEditorModel: which application sits on which layout position.

#include "editor/WorkspaceEditorModel.h"

#include "localisation/StringInterpolation.h"
#include "localisation/PluralRules.h"

#include <algorithm>

namespace sorvan {

// Changes which application sits on which layout position, and the shape of the layout itself.
// Applications, chosen windows, titles and matches are separate maps keyed by the same position
// identifier, so an edit to a member has to touch all four. Changing the template instead carries
// identifiers over into the new layout, which leaves those maps valid without editing them.
void WorkspaceEditorModel::assignApplication(const QString& bundleIdentifier, const QUuid& position)
{
    requireMainActor("WorkspaceEditorModel::assignApplication");
    if (fields.isBusy.value() || fields.isLoading.value()) {
        return;
    }
    const std::vector<QUuid> leaves = leafIDs();
    // A position that is not in the present layout is ignored, so no member is stored where the
    // layout has no place for it.
    if (std::find(leaves.begin(), leaves.end(), position) == leaves.end()) {
        return;
    }
    // Only an application with no window to choose is put on a position this way.
    const std::vector<WorkspaceApplicationChoice> launchOnly = launchOnlyChoices();
    const auto choice = std::find_if(launchOnly.begin(), launchOnly.end(), [&](const WorkspaceApplicationChoice& each) {
        return each.application.rawValue == bundleIdentifier;
    });
    if (choice == launchOnly.end()) {
        return;
    }
    fields.applications.modify([&](auto& applications) { applications[position] = choice->application; });
    // Window, title and match belonged to whatever sat here before and would otherwise be
    // attributed to the new application.
    fields.selectedWindows.modify([&](auto& windows) { windows.erase(position); });
    fields.windowTitles.modify([&](auto& titles) { titles.erase(position); });
    fields.windowMatches.modify([&](auto& matches) { matches.erase(position); });
    fields.selectedPane.set(position);
    fields.messageContent.set(std::nullopt);
}

void WorkspaceEditorModel::changeTemplate(WorkspaceLayoutTemplate layoutTemplate)
{
    requireMainActor("WorkspaceEditorModel::changeTemplate");
    const int positions = leafCount(layoutTemplate);
    std::vector<QUuid> occupied;
    std::vector<QUuid> empty;
    for (const QUuid& leaf : leafIDs()) {
        (fields.applications.value().count(leaf) != 0 ? occupied : empty).push_back(leaf);
    }
    // Three occupied positions and a template of two end here, with layout and members untouched.
    // Empty positions do not count against the template.
    if (static_cast<std::size_t>(positions) < occupied.size()) {
        const WorkspaceEditorMessage refusal =
            L10n::counted(L10n::message("此模板只有 ", positions, " 个位置，请先移除多余的 App。"), 0);
        fields.messageContent.set(refusal);
        templateRefusal_ = refusal;
        return;
    }
    // Occupied positions keep their identifiers and come first, so every member keeps its
    // application, window, title and match, in its old order.
    std::vector<QUuid> ordered = std::move(occupied);
    // With A empty and B and C occupied, the order becomes B, C, A. A template of two cuts it to
    // B, C; one of four adds a new identifier after A.
    ordered.insert(ordered.end(), empty.begin(), empty.end());
    ordered.resize(std::min(ordered.size(), static_cast<std::size_t>(positions)));
    while (ordered.size() < static_cast<std::size_t>(positions)) {
        ordered.push_back(QUuid::createUuid());
    }
    std::optional<WorkspaceLayoutDefinition> layout = makeLayoutDefinition(layoutTemplate, ordered);
    if (!layout) {
        return;  // not reached: `ordered` holds exactly the template's count
    }
    fields.layout.set(std::move(*layout));
    // The first occupied position if there is one, since those lead the order.
    fields.selectedPane.set(ordered.front());
    fields.messageContent.set(std::nullopt);
}

// Empties the position but leaves it in the layout, ready for another application. A position
// without a member has nothing to erase.
void WorkspaceEditorModel::removeMember(const QUuid& position)
{
    requireMainActor("WorkspaceEditorModel::removeMember");
    // Comes before the check below, which must see the map without this member to notice that the
    // last one has gone.
    fields.applications.modify([&](auto& applications) { applications.erase(position); });
    fields.selectedWindows.modify([&](auto& windows) { windows.erase(position); });
    fields.windowTitles.modify([&](auto& titles) { titles.erase(position); });
    fields.windowMatches.modify([&](auto& matches) { matches.erase(position); });
    // A Scene without members has no location.
    if (fields.applications.value().empty()) {
        fields.location.set(WorkspaceLocationBinding::unbound());
    }
}

} // namespace sorvan
