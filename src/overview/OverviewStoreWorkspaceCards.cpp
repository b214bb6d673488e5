/*
 * Turns the saved Scene catalog into the drawer's cards and keeps their runtime statuses current.
 * A load result either replaces the whole list, one card built per definition, or adds a workspace
 * source issue saying why the load failed. Between loads, showCoordinatorStatuses updates the
 * statuses of the cards already listed without needing the catalog. Both paths publish through
 * allWorkspaceCards, and every method here requires the main actor.
 */
#include "overview/OverviewStore.h"

#include "overview/OverviewCardOrdering.h"
#include "overview/OverviewWorkspaceCoordinating.h"

#include <algorithm>

namespace sorvan {

void OverviewStore::applyWorkspaceDocumentResult(const OverviewWorkspaceDocumentLoadResult& result)
{
    requireMainActor("OverviewStore::applyWorkspaceDocumentResult");
    // Drops the previous workspace issues before looking at the outcome: a success thereby clears
    // an earlier failure, and repeated failures leave one issue instead of piling up. Issues of
    // other categories stay.
    sourceIssues.update([](std::vector<OverviewSourceIssue>& issues) {
        std::erase_if(issues, [](const OverviewSourceIssue& issue) {
            return issue.category() == OverviewCategory::workspace;
        });
    });
    if (const auto* success = std::get_if<OverviewWorkspaceDocumentLoadResult::Success>(&result.cases())) {
        std::vector<OverviewWorkspaceCard> cards;
        cards.reserve(success->document.workspaces.size());
        for (const WorkspaceDefinition& definition : success->document.workspaces)
            cards.push_back(makeWorkspaceCard(definition, success->document));
        // In the order of their saved keys, the same after every read and every restart.
        sortCards(cards);
        allWorkspaceCards.set(std::move(cards));
        return;
    }
    // Without a readFailure the cards already shown stay listed, and only the issue is added.
    const auto& failure = std::get<OverviewWorkspaceDocumentLoadResult::Failure>(result.cases());
    // Scenes of a catalog that cannot be read are not listed: they may be gone from the file.
    if (failure.readFailure && !allWorkspaceCards.value().empty())
        allWorkspaceCards.set({});
    sourceIssues.modify([&](std::vector<OverviewSourceIssue>& issues) {
        issues.push_back(OverviewSourceIssue::workspace(failure.error, failure.readFailure));
    });
}

void OverviewStore::showCoordinatorStatuses()
{
    requireMainActor("OverviewStore::showCoordinatorStatuses");
    if (!workspaceCoordinator_)
        return;
    const auto& statuses = workspaceCoordinator_->statuses();
    // Works on a copy, so the published list is replaced once at the end, and only when at least
    // one status differs.
    std::vector<OverviewWorkspaceCard> cards = allWorkspaceCards.value();
    bool changed = false;
    for (OverviewWorkspaceCard& card : cards) {
        // A Scene missing from the map falls back to closed, so a card does not keep the status of
        // an entry that has since gone.
        const auto found = statuses.find(card.id);
        WorkspaceRuntimeStatus status = found != statuses.end() ? found->second : WorkspaceRuntimeStatus::closed();
        if (!(card.runtimeStatus == status)) {
            card.runtimeStatus = std::move(status);
            changed = true;
        }
    }
    if (changed)
        allWorkspaceCards.set(std::move(cards));
}

OverviewWorkspaceCard OverviewStore::makeWorkspaceCard(const WorkspaceDefinition& definition,
                                                       const WorkspaceCatalogDocument& document) const
{
    requireMainActor("OverviewStore::makeWorkspaceCard");
    std::optional<QUrl> snapshotURL;
    std::optional<QDateTime> snapshotCapturedAt;
    if (definition.lastClosedSnapshot) {
        // The path is joined as plain text, so the separator matters: "/data/scenes" and "a.png"
        // would otherwise give "/data/scenesa.png".
        QString directory = workspaceDirectoryURL_.toLocalFile();
        if (!directory.endsWith(u'/'))
            directory += u'/';
        snapshotURL = QUrl::fromLocalFile(directory + definition.lastClosedSnapshot->relativePath);
        snapshotCapturedAt = definition.lastClosedSnapshot->capturedAt;
    }
    // These defaults stand when there is no coordinator; the status also stays closed when the
    // coordinator has no entry for the Scene.
    WorkspaceRuntimeStatus status = WorkspaceRuntimeStatus::closed();
    bool editorOpen = false;
    if (workspaceCoordinator_) {
        const auto& statuses = workspaceCoordinator_->statuses();
        if (const auto found = statuses.find(definition.workspaceID); found != statuses.end())
            status = found->second;
        editorOpen = workspaceCoordinator_->isEditorOpen(definition.workspaceID);
    }
    // The latest operation of the Scene that may still go on; completed ones are history.
    std::optional<WorkspaceLocationEvidence> pendingTarget;
    std::optional<WorkspaceMigrationStatus> pendingStatus;
    const auto& operations = document.migrationOperations;
    // Searches from the back, so the operation stored last wins. Completed ones are passed over
    // rather than ending the search: with cancelled, active, completed stored in that order for
    // one Scene, the active one is picked.
    const auto pending = std::find_if(operations.rbegin(), operations.rend(), [&](const auto& operation) {
        return operation.intent.workspaceID == definition.workspaceID
            && operation.status != WorkspaceMigrationStatus::completed;
    });
    // Target and status are set together or not at all; a card without a status has no migration
    // note.
    if (pending != operations.rend()) {
        pendingTarget = pending->target;
        pendingStatus = pending->status;
    }
    return OverviewWorkspaceCard{
        .id = definition.workspaceID,
        .name = definition.name,
        .createdAt = definition.createdAt,
        .memberCount = static_cast<std::int64_t>(definition.members.size()),
        .revision = definition.revision,
        .snapshotURL = std::move(snapshotURL),
        .snapshotCapturedAt = std::move(snapshotCapturedAt),
        .runtimeStatus = std::move(status),
        .editorOpen = editorOpen,
        .layout = definition.layout,
        .members = definition.members,
        .location = definition.location,
        .pendingMigrationTarget = std::move(pendingTarget),
        .pendingMigrationStatus = pendingStatus,
    };
}

} // namespace sorvan
