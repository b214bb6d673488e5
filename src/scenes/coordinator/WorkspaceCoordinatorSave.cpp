// WorkspaceCoordinator: saving a Scene from its editor.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "model/WorkspaceLifecycleError.h"
#include "repository/WorkspaceRepositoryError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "scenes/coordinator/WorkspaceScreenPlacement.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include <algorithm>
#include <set>
#include <utility>

namespace sorvan {

namespace {

ReopenDescriptor launchDescriptor(const QString& bundleIdentifier)
{
    // This names only the application. What is known of a particular window travels separately, in
    // the member's window match.
    return ReopenDescriptor{QStringLiteral("application-launch"), 1, bundleIdentifier,
                            WorkspaceApplicationLaunchPayload{bundleIdentifier}.encoded(),
                            QStringLiteral("launch-application-only")};
}

// What a save takes from the editor, all read at once when it starts: the save then holds
// the editor only weakly while it waits.
struct EditedScene {
    QString name;
    // Empty for a Scene that has not been saved before; the save then makes a new workspace ID.
    std::optional<WorkspaceDefinition> saved;
    // The saved Scene was deleted from the catalog meanwhile and is to be created again.
    bool savedDeleted = false;
    WorkspaceLayoutDefinition layout;
    std::map<QUuid, WorkspaceApplication> applications;
    // Keyed by layout leaf, like the applications and the window matches, which lets the save join
    // the three by tile.
    std::map<QUuid, WorkspaceWindowID> selectedWindows;
    std::map<QUuid, WorkspaceWindowMatch> windowMatches;
    WorkspaceLocationBinding location;
};

std::optional<EditedScene> editedScene(const std::weak_ptr<WorkspaceSceneEditing>& weak)
{
    // The strong reference lasts only until the values are copied out, so a save that is waiting
    // does not keep a closed editor alive.
    const std::shared_ptr<WorkspaceSceneEditing> editor = weak.lock();
    if (!editor) {
        return std::nullopt;
    }
    return EditedScene{editor->name(),           editor->savedDefinition(), editor->savedSceneDeleted(),
                       editor->layout(),         editor->applications(),    editor->selectedWindows(),
                       editor->windowMatches(),  editor->location()};
}

// The members of the layout's tiles that hold an application, in leaf order. A tile keeps the
// member ID it had in the saved Scene, whatever application it holds now.
std::vector<WorkspaceMemberDefinition> membersByTile(const EditedScene& edited,
                                                     const std::map<QUuid, WorkspaceWindowMatch>& matches)
{
    // Maps each tile to the member ID it was saved with. For leaves A, B and C with applications
    // on A and C, and saved members on A and B, the result is A with its old ID and C with a new
    // one; B's member is dropped.
    std::map<QUuid, QUuid> savedMemberIDs;
    if (edited.saved) {
        for (const WorkspaceMemberDefinition& member : edited.saved->members) {
            // Of two saved members on one tile, the first keeps its ID.
            savedMemberIDs.emplace(member.layoutLeafID, member.memberID);
        }
    }
    const WorkspaceLayoutDefinition& layout = edited.layout;
    const std::map<QUuid, WorkspaceApplication>& applications = edited.applications;
    std::vector<WorkspaceMemberDefinition> members;
    // A layout without a root gives no leaves and so no members.
    for (const QUuid& leaf : layout.root ? layout.root->leafIDs() : std::vector<QUuid>()) {
        const auto application = applications.find(leaf);
        if (application == applications.end()) {
            continue;
        }
        const auto savedID = savedMemberIDs.find(leaf);
        const auto match = matches.find(leaf);
        members.push_back(WorkspaceMemberDefinition{
            savedID != savedMemberIDs.end() ? savedID->second : QUuid::createUuid(), application->second.rawValue,
            launchDescriptor(application->second.rawValue), leaf,
            match != matches.end() ? std::optional<WorkspaceWindowMatch>(match->second) : std::nullopt});
    }
    return members;
}

// A commit refused because another writer changed the catalog (the conflict names no Scene).
bool isCatalogConflict(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceRepositoryError& failure) {
        // get_if gives null when the failure holds another case, so a repository error of a
        // different kind answers false instead of throwing.
        const auto* conflict = std::get_if<WorkspaceRepositoryError::RevisionConflict>(&failure.cases());
        return conflict && conflict->workspaceID.isNull();
    } catch (...) {
    }
    return false;
}

} // namespace

Task<WorkspaceDefinition> WorkspaceCoordinator::save(std::weak_ptr<WorkspaceSceneEditing> editor,
                                                     platform::Screen screen,
                                                     std::optional<WorkspaceOtherVersionKept> otherVersion)
{
    // Holding the coordinator strongly and the editor weakly lets a save in progress finish after
    // the editor closes.
    auto body = [self = shared_from_this(), editor = std::move(editor), screen = std::move(screen),
                 otherVersion = std::move(otherVersion)]() mutable {
        return self->saveOnMainActor(std::move(editor), std::move(screen), std::move(otherVersion));
    };
    return mainActor_.run(std::move(body));
}

Task<std::map<QUuid, WorkspaceWindowMatch>>
WorkspaceCoordinator::refreshWindowMatches(std::map<QUuid, WorkspaceWindowMatch> matches,
                                           std::map<QUuid, WorkspaceWindowID> chosen)
{
    // The distinct applications of the chosen windows, so an application filling several tiles is
    // read once and its windows are then matched to each of those tiles.
    std::vector<WorkspaceApplication> applications;
    for (const WorkspaceApplication& application : applicationsOf(chosen)) {
        if (std::find(applications.begin(), applications.end(), application) == applications.end()) {
            applications.push_back(application);
        }
    }
    for (const WorkspaceApplication& application : applications) {
        std::vector<WorkspaceWindow> windows;
        // The failure is carried out of the handler because a coroutine may not await inside a
        // catch block, and the decision below is kept apart from the read.
        std::exception_ptr failure;
        try {
            windows = co_await windowAccess_->configurationWindows(application, std::nullopt, false);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Cancellation must end the whole save. Any other failure costs only this
            // application's refresh: its tiles keep the matches they came with and the next
            // application is still read.
            if (isCancellation(failure)) {
                std::rethrow_exception(failure);
            }
            logError(lcWorkspaceApply(), "save identity unconfirmed app=%1 detail=%2", application.rawValue,
                     errorLogText(failure));
            continue;
        }
        for (const auto& [leaf, window] : chosen) {
            if (!(window.application == application)) {
                continue;
            }
            // Windows are compared by exact identity. If a tile chose window 1 and the read
            // returns only 2 and 3, the tile's earlier match stays, or it remains without one;
            // another window of the same application is not substituted.
            const auto read = std::find_if(windows.begin(), windows.end(),
                                           [&](const WorkspaceWindow& candidate) { return candidate.id == window; });
            if (read != windows.end()) {
                matches[leaf] = read->windowMatch;
            }
        }
    }
    co_return matches;
}

Task<WorkspaceDefinition> WorkspaceCoordinator::saveOnMainActor(std::weak_ptr<WorkspaceSceneEditing> editor,
                                                               platform::Screen screen,
                                                               std::optional<WorkspaceOtherVersionKept> otherVersion)
{
    // Keeps the coordinator alive across the waits below, since the coroutine goes on using its
    // members after each one.
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    // Everything after this works from one snapshot, so edits made while the save waits do not mix
    // into the definition being written.
    const std::optional<EditedScene> edited = editedScene(editor);
    if (!edited) {
        // Closed before its save began: nobody is waiting for it.
        throw CancellationError();
    }
    // The trimmed name is what gets stored, and a name of nothing but spaces is refused like an
    // empty one.
    const QString name = edited->name.trimmed();
    if (name.isEmpty()) {
        throw WorkspaceLifecycleError::invalidName();
    }
    const std::optional<WorkspaceDefinition>& saved = edited->saved;
    const QUuid workspaceID = saved ? saved->workspaceID : QUuid::createUuid();
    // Checked before the first wait, so a Scene with an operation under way is refused before any
    // window is read or anything is written.
    if (isBusy(workspaceID)) {
        throw busyRefusal(workspaceID);
    }
    // Remembered from before the waits, so that the status set at the end can be made to depend on
    // nothing having changed it meanwhile.
    const WorkspaceRuntimeStatus seen = status(workspaceID);

    const std::map<QUuid, WorkspaceWindowMatch> matches =
        co_await refreshWindowMatches(edited->windowMatches, edited->selectedWindows);

    WorkspaceDefinition definition;
    definition.workspaceID = workspaceID;
    definition.name = name;
    // A Scene deleted elsewhere is created again under its ID, keeping its members' IDs; one
    // kept in another writer's version is saved over that version.
    const bool update = otherVersion || (saved && !edited->savedDeleted);
    // The other writer's revision wins over the editor's own. With the editor at revision 5 and
    // theirs at 7, the update is based on 7. A Scene deleted elsewhere also has a base of 5 here,
    // but it goes in as a creation with revision 0.
    const std::uint64_t base = otherVersion ? otherVersion->theirs.revision : saved ? saved->revision : 0;
    definition.revision = update ? base : 0;
    definition.members = membersByTile(*edited, matches);
    definition.layout = edited->layout;
    definition.placement = screenPlacement(screen, *displays_);
    // A Scene without members has no windows to hold to a place, so it is stored unbound whatever
    // location the editor shows.
    definition.location = definition.members.empty() ? WorkspaceLocationBinding::unbound() : edited->location;
    const QDateTime now = clock_->now();
    // A re-created or overwritten Scene keeps its earlier creation time; only one with neither a
    // saved nor another version starts from now.
    definition.createdAt = saved ? saved->createdAt : otherVersion ? otherVersion->theirs.createdAt : now;
    definition.updatedAt = now;

    WorkspaceRepositoryRequest request{workspaceID, std::nullopt, QUuid::createUuid(),
                                       WorkspaceRepositoryRequest::Change::create(definition)};
    // The request begins as a creation with no expected revision. An update must replace both
    // parts together, since the expected revision is what ties the write to the version it was
    // based on.
    if (update) {
        request.expectedWorkspaceRevision = base;
        request.change = WorkspaceRepositoryRequest::Change::update(definition);
    }
    // The copy of the other version goes in the same apply call as the Scene, not in a later one
    // that could fail after the overwrite.
    std::vector<WorkspaceRepositoryRequest> alongside;
    if (otherVersion) {
        alongside.push_back(otherVersion->copy);
    }
    std::optional<WorkspaceRepositoryCommit> committed;
    // Kept for after the handler, because the catalog has to be read again with co_await, which is
    // not allowed inside a catch block.
    std::exception_ptr refused;
    try {
        committed = co_await repository_->apply(std::move(request), std::move(alongside));
    } catch (...) {
        refused = std::current_exception();
    }
    if (refused) {
        // Another writer's catalog, now loaded, may no longer hold the Scene: saying so lets the
        // person keep the edit as a Scene again instead of retrying an update that cannot succeed.
        if (update && isCatalogConflict(refused)) {
            // With a base of 5, a Scene now at 6 is reported as a conflict between 5 and 6. One
            // still at 5 was not itself changed, so the original refusal is passed on.
            const std::optional<WorkspaceDefinition> current = co_await repository_->workspace(workspaceID);
            if (!current) {
                throw WorkspaceRepositoryError::workspaceNotFound(workspaceID);
            }
            // Nor saving again over the same Scene changed there: that is said at once.
            if (current->revision != base) {
                throw WorkspaceRepositoryError::revisionConflict(workspaceID, base, current->revision);
            }
        }
        std::rethrow_exception(refused);
    }
    const WorkspaceRepositoryCommit& commit = *committed;
    const auto& workspaces = commit.document.workspaces;
    // From here on the code uses the Scene as the commit returned it, not the definition that was
    // sent, and that is also what the caller receives.
    const auto stored = std::find_if(workspaces.begin(), workspaces.end(),
                                     [&](const WorkspaceDefinition& each) { return each.workspaceID == workspaceID; });
    if (stored == workspaces.end()) {
        throw WorkspaceLifecycleError::workspaceNotFound(workspaceID);
    }

    // A chosen window is remembered only if the stored member on its tile has the same
    // application. A window chosen for a tile that has since been given another application, or
    // none, is dropped.
    std::map<QUuid, WorkspaceWindowID> kept;
    for (const auto& [leaf, window] : edited->selectedWindows) {
        const bool fits = std::any_of(stored->members.begin(), stored->members.end(),
                                      [&](const WorkspaceMemberDefinition& member) {
                                          return member.layoutLeafID == leaf
                                                 && member.applicationBundleIdentifier == window.application.rawValue;
                                      });
        if (fits) {
            kept.emplace(leaf, window);
        }
    }
    // Replaces the earlier choices outright, so an empty result clears them.
    selectedWindows_[workspaceID] = std::move(kept);

    // Tiles without a match are left out, so the editor is given only the matches that were
    // stored.
    std::map<QUuid, WorkspaceWindowMatch> learned;
    for (const WorkspaceMemberDefinition& member : stored->members) {
        if (member.windowMatch) {
            learned.emplace(member.layoutLeafID, *member.windowMatch);
        }
    }
    // An editor closed while the save waited hears nothing more; the Scene is saved all the same.
    const std::shared_ptr<WorkspaceSceneEditing> shown = editor.lock();
    if (shown) {
        shown->setWindowMatches(std::move(learned));
    }

    // Passing the status seen at the start keeps this from overwriting one that another operation
    // set during the waits.
    replaceStatusIfUnchanged(workspaceID, seen, WorkspaceRuntimeStatus::closed());

    // When the saved editor is the one creating a new Scene, it is filed under the Scene's ID and
    // the creation slot is emptied, so the next new Scene does not reuse it. The model comparison
    // leaves alone a different creation editor opened in the meantime.
    if (shown && creationEditor_ && creationEditor_->model() == shown) {
        editors_[workspaceID] = std::exchange(creationEditor_, nullptr);
    }
    // Comes after the windows, status and editors are updated, so listeners that look at them find
    // the finished state.
    notifyChange();
    co_return *stored;
}

} // namespace sorvan
