/*
 * Turns the model's fields and a snapshot of the migration engine into the answers the editor's
 * controls and its Close depend on. The snapshot is filtered by pendingMigration, whose result,
 * together with that of isOperationRunning, is what the two lock rules take. hasUnsavedChanges
 * compares the fields with the saved definition, and closingDiscardsAnEdit narrows its answer for
 * a new Scene. No state is kept between calls, so an answer is only as fresh as its arguments.
 */
#include "editor/views/WorkspaceEditorDerivedValues.h"

#include "foundation/Unicode.h"

#include <algorithm>

namespace sorvan {

std::optional<WorkspaceMigrationOperation> pendingMigration(const std::optional<WorkspaceEditorMigrationState>& migration,
                                                            const std::optional<WorkspaceDefinition>& savedDefinition)
{
    if (!migration || !migration->operation || !savedDefinition)
        return std::nullopt;
    const WorkspaceMigrationOperation& operation = *migration->operation;
    // A cancelled operation passes this test, so a caller that cares about the difference still
    // has to look at the status, as both lock rules do.
    if (operation.intent.workspaceID != savedDefinition->workspaceID
        || operation.status == WorkspaceMigrationStatus::completed)
        return std::nullopt;
    return operation;
}

bool isOperationRunning(bool isBusy, bool isAssigning, const std::optional<WorkspaceEditorMigrationState>& migration)
{
    // With isBusy and isAssigning both true the first half is false, so only a running engine can
    // still make the result true.
    return (isBusy && !isAssigning) || (migration && migration->isRunning);
}

bool isEditingLocked(bool operationRunning, const std::optional<WorkspaceMigrationOperation>& pending)
{
    return operationRunning || (pending && pending->status == WorkspaceMigrationStatus::active);
}

bool isLayoutLocked(bool operationRunning, const std::optional<WorkspaceMigrationOperation>& pending,
                    bool isEditingMigrationDraft)
{
    // The draft exception lifts only the lock of an active migration; a running operation locks
    // the layout even while the draft is being edited.
    return operationRunning
        || (pending && pending->status == WorkspaceMigrationStatus::active && !isEditingMigrationDraft);
}

namespace {

bool sameMemberApplications(const std::map<QUuid, WorkspaceApplication>& applications,
                            const std::vector<WorkspaceMemberDefinition>& members)
{
    // Keyed by layout leaf, so the order of the saved members makes no difference; of two members
    // on one leaf the later counts. Both maps iterate in key order, which lets the comparison
    // below pair them entry by entry.
    std::map<QUuid, QString> saved;
    for (const WorkspaceMemberDefinition& member : members)
        saved[member.layoutLeafID] = member.applicationBundleIdentifier;
    return std::ranges::equal(applications, saved, [](const auto& edited, const auto& stored) {
        return edited.first == stored.first && canonicallyEqual(edited.second.rawValue, stored.second);
    });
}

std::map<QUuid, WorkspaceWindowMatch> savedWindowMatches(const std::vector<WorkspaceMemberDefinition>& members)
{
    std::map<QUuid, WorkspaceWindowMatch> matches;
    // A member without a match gets no entry, so an edited map equals this one only if it has none
    // for that leaf either.
    for (const WorkspaceMemberDefinition& member : members)
        if (member.windowMatch)
            matches.insert_or_assign(member.layoutLeafID, *member.windowMatch);
    return matches;
}

} // namespace

bool hasUnsavedChanges(const WorkspaceEditorModel::Fields& fields,
                       const std::map<QUuid, WorkspaceWindowID>& savedWindowSelections)
{
    const std::optional<WorkspaceDefinition>& saved = fields.savedDefinition.value();
    if (!saved)
        return true;
    return fields.name.value() != saved->name || fields.layout.value() != saved->layout
        || !sameMemberApplications(fields.applications.value(), saved->members)
        || fields.windowMatches.value() != savedWindowMatches(saved->members)
        || fields.selectedWindows.value() != savedWindowSelections || fields.location.value() != saved->location;
}

bool closingDiscardsAnEdit(const WorkspaceEditorModel::Fields& fields,
                           const std::map<QUuid, WorkspaceWindowID>& savedWindowSelections,
                           const WorkspaceEditorOpening& opening, bool saveTried)
{
    if (!hasUnsavedChanges(fields, savedWindowSelections))
        return false;
    // A new Scene has always passed the check above, so these tests decide for it. A name equal to
    // either the opening name or the proposed one is no edit: opened as "A" with "B" proposed,
    // both "A" and "B" close silently, "C" asks.
    return fields.savedDefinition.value().has_value() || saveTried || !fields.applications.value().empty()
        || (fields.name.value() != opening.name && fields.name.value() != fields.proposedName.value())
        || fields.layout.value() != opening.layout;
}

} // namespace sorvan

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

namespace sorvan {

std::optional<WorkspaceEditorMigrationState> workspaceEditorMigrationState(WorkspaceMigrationCoordinator* migration)
{
    if (!migration)
        return std::nullopt;
    return WorkspaceEditorMigrationState{migration->operation().value(), migration->isRunning().value()};
}

} // namespace sorvan
