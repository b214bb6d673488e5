// WorkspaceCoordinator: moving Scenes whose desktop was deleted to their display's current one.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/PluralRules.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDisplayName.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <utility>

namespace sorvan {

namespace {

// The quotes tell a present text from an absent one: a desktop labelled nil is logged as "nil" in
// quotes, a missing label as bare nil.
QString optionalText(const std::optional<QString>& text)
{
    return text ? QStringLiteral("\"%1\"").arg(*text) : QStringLiteral("nil");
}

// Every field of the evidence with its name, for the developer reading the log.
QString evidenceDump(const std::optional<WorkspaceLocationEvidence>& evidence)
{
    if (!evidence) {
        return QStringLiteral("nil");
    }
    // All seven values go into a single `arg` call, which replaces the markers in one pass. With
    // chained calls, a display name containing something like %4 would be taken for a marker
    // itself.
    return QStringLiteral("WorkspaceLocationEvidence(runtimeSessionID: %1, displayUUID: \"%2\", spaceID: %3, "
                          "spaceUUID: %4, displayName: %5, spaceLabel: %6, observedAt: %7)")
        .arg(evidence->runtimeSessionID.toString(QUuid::WithoutBraces), evidence->displayUUID,
             QString::number(evidence->spaceID), optionalText(evidence->spaceUUID),
             optionalText(evidence->displayName), optionalText(evidence->spaceLabel),
             evidence->observedAt.toString(Qt::ISODateWithMs));
}

} // namespace

// Runs the rebind of one Scene on the main actor, with `self` captured so that the coordinator
// outlives the wait.
Task<WorkspaceDefinition> WorkspaceCoordinator::rebindWorkspace(WorkspaceDefinition definition)
{
    auto body = [self = shared_from_this(), definition = std::move(definition)]() mutable {
        return self->rebindWorkspaceOnMainActor(std::move(definition));
    };
    return mainActor_.run(std::move(body));
}

// Hands the definition back unchanged when there is no new evidence, and then writes nothing.
// Otherwise the caller gets the definition as the repository stored it, and should go on with that
// one, since the copy passed in is out of date.
Task<WorkspaceDefinition> WorkspaceCoordinator::rebindWorkspaceOnMainActor(WorkspaceDefinition definition)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    const std::optional<WorkspaceLocationEvidence> newEvidence =
        definition.location.rebindIfSpaceDeleted(locationChecking_->readTopology());
    if (!newEvidence) {
        co_return definition;
    }
    // Held across the commit; released on every path out.
    const RebindingMark mark = markRebinding(definition.workspaceID, rebindOperationText());

    const WorkspaceRepositoryCommit commit = co_await repository_->apply(rebindRequest(definition, *newEvidence));

    // The stored definition is looked up in the committed document instead of reusing the one
    // sent, so that the editor and the caller get what was really saved.
    const auto& workspaces = commit.document.workspaces;
    const auto committed = std::find_if(workspaces.begin(), workspaces.end(), [&](const WorkspaceDefinition& stored) {
        return stored.workspaceID == definition.workspaceID;
    });
    // The commit went through but its document no longer holds the Scene, so there is nothing to
    // return or to tell an editor.
    if (committed == workspaces.end()) {
        throw WorkspaceLifecycleError::workspaceNotFound(definition.workspaceID);
    }
    // Only after the commit: the editor, the mismatch marks and the observers must not hear of a
    // rebind that was not saved.
    noteRebind(definition, *committed, *newEvidence);
    locationMismatchWorkspaceIDs_.update([&](std::set<QUuid>& ids) { ids.erase(definition.workspaceID); });
    notifyChange();
    co_return *committed;
}

QString WorkspaceCoordinator::rebindOperationText()
{
    return L10n::text(L10n::Message(QStringLiteral("更新 Scene 位置")));
}

// Copies the whole definition and changes only its location and update time. The request names the
// revision that was read, not a new one, and each call creates a fresh identifier, so two requests
// for the same Scene are distinct.
WorkspaceRepositoryRequest WorkspaceCoordinator::rebindRequest(const WorkspaceDefinition& definition,
                                                               const WorkspaceLocationEvidence& evidence) const
{
    WorkspaceDefinition rebound = definition;
    rebound.location = WorkspaceLocationBinding::bound(evidence);
    rebound.updatedAt = clock_->now();
    return {definition.workspaceID, definition.revision, QUuid::createUuid(),
            WorkspaceRepositoryRequest::Change::update(std::move(rebound))};
}

// Called once the rebind is stored, by the single rebind and by the pass over the catalog alike.
// It brings an open editor up to date and logs the old and new evidence.
void WorkspaceCoordinator::noteRebind(const WorkspaceDefinition& before, const WorkspaceDefinition& after,
                                      const WorkspaceLocationEvidence& evidence)
{
    // An open editor still holding the old revision would fail its next save.
    const auto editor = editors_.find(before.workspaceID);
    // The notice is skipped if the Scene has no editor entry, if the entry is null, or if the
    // editor has no model.
    if (const std::shared_ptr<WorkspaceSceneEditing> model =
            editor != editors_.end() && editor->second ? editor->second->model() : nullptr) {
        model->applyRebindNotice(before, after);
    }
    logNotice(lcWorkspaceApply(), "scene-rebind deleted-desktop scene=%1 old=%2 new=%3",
              logPrivate(before.workspaceID.toString(QUuid::WithoutBraces)), evidenceDump(before.location.evidence()),
              evidenceDump(evidence));
}

// Runs the pass over the catalog on the main actor, keeping the coordinator alive meanwhile.
Task<void> WorkspaceCoordinator::rebindDeletedDesktopWorkspaces()
{
    auto body = [self = shared_from_this()] { return self->rebindDeletedDesktopWorkspacesOnMainActor(); };
    return mainActor_.run(std::move(body));
}

// Works in three steps: collect a request for each Scene that needs one, commit them together,
// then report. One Scene's failure does not stop the others. The error thrown at the end gathers
// all failures, and by then the successful rebinds are stored and announced.
Task<void> WorkspaceCoordinator::rebindDeletedDesktopWorkspacesOnMainActor()
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    const WorkspaceCatalogDocument document = co_await repository_->latestDocument();
    // The desktops are read once for the whole pass, and its rebinds reach the file in one
    // commit and the drawer in one refresh: a catalog of many Scenes is written once, not once
    // a Scene.
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> topology = locationChecking_->readTopology();
    struct Rebind {
        std::size_t position; // in the catalog
        WorkspaceLocationEvidence evidence;
        RebindingMark mark; // held across the commit; released on every path out
    };
    // Runs parallel to `requests`: entry i here describes request i. The outcomes are matched by
    // that index after the commit, so the two must be filled together and in the same order.
    std::vector<Rebind> rebinds;
    std::vector<WorkspaceRepositoryRequest> requests;
    // Filled both while collecting and after the commit. Being sorted by position, it still gives
    // the error lines in catalog order.
    std::map<std::size_t, std::exception_ptr> failures; // by position in the catalog
    // The pass's one commit, failed: said once for all its Scenes, not once a Scene.
    std::exception_ptr commitFailure;
    for (std::size_t position = 0; position < document.workspaces.size(); ++position) {
        const WorkspaceDefinition& definition = document.workspaces[position];
        // A busy Scene is passed over without an error line. The test comes before this pass sets
        // its own mark on the Scene.
        if (isBusy(definition.workspaceID)) {
            continue;
        }
        // Caught for each Scene, so that one whose location cannot be judged is reported while the
        // rest are still rebound.
        try {
            std::optional<WorkspaceLocationEvidence> evidence = definition.location.rebindIfSpaceDeleted(topology);
            if (!evidence) {
                continue;
            }
            // Marked before the commit is awaited, since other main-actor work can run during that
            // wait.
            RebindingMark mark = markRebinding(definition.workspaceID, rebindOperationText());
            requests.push_back(rebindRequest(definition, *evidence));
            // The evidence is moved only now, after `rebindRequest` has read it on the line above.
            rebinds.push_back({position, std::move(*evidence), std::move(mark)});
        } catch (...) {
            failures[position] = std::current_exception();
        }
    }

    // With nothing to rebind there is no write and no refresh, but failures from the collecting
    // step are still reported below.
    if (!requests.empty()) {
        WorkspaceRepositoryBatchCommit batch;
        try {
            batch = co_await repository_->applyEach(std::move(requests));
        } catch (...) {
            commitFailure = std::current_exception();
        }
        // Points into `batch.document`, so `batch` must stay alive and unchanged as long as this
        // index is used.
        std::map<QUuid, const WorkspaceDefinition*> stored;
        for (const WorkspaceDefinition& definition : batch.document.workspaces) {
            stored.emplace(definition.workspaceID, &definition);
        }
        std::set<QUuid> rebound;
        for (std::size_t index = 0; index < rebinds.size(); ++index) {
            const Rebind& rebind = rebinds[index];
            const WorkspaceDefinition& definition = document.workspaces[rebind.position];
            // After a failed commit `batch` was never filled, so its outcomes must not be read.
            // The failure gets one line of its own below.
            if (commitFailure) {
                continue;
            }
            std::exception_ptr failure = batch.outcomes.at(index).failure;
            const auto committed = stored.find(definition.workspaceID);
            // An outcome without an error is not enough: the Scene must also be in the committed
            // document, or there is no stored definition to pass on.
            if (!failure && committed == stored.end()) {
                failure = std::make_exception_ptr(WorkspaceLifecycleError::workspaceNotFound(definition.workspaceID));
            }
            if (failure) {
                failures[rebind.position] = failure;
                continue;
            }
            noteRebind(definition, *committed->second, rebind.evidence);
            rebound.insert(definition.workspaceID);
        }
        // If two of three rebinds succeed, both marks are cleared in one update and one change is
        // announced. If none does, observers hear nothing.
        if (!rebound.empty()) {
            locationMismatchWorkspaceIDs_.update([&](std::set<QUuid>& ids) {
                for (const QUuid& id : rebound) {
                    ids.erase(id);
                }
            });
            notifyChange();
        }
    }

    QStringList lines;
    // Three Scenes in a failed commit give one line that counts three, not three lines with the
    // same cause.
    if (commitFailure) {
        logError(lcWorkspaceApply(), "scene-rebind commit failed scenes=%1 detail=%2", rebinds.size(),
                 errorLogText(commitFailure));
        lines.append(L10n::text(L10n::counted(
            L10n::message(static_cast<qint64>(rebinds.size()), " 个 Scene 的新位置未能保存：", errorDetailText(commitFailure)),
            0)));
    }
    for (const auto& [position, failure] : failures) {
        const WorkspaceDefinition& definition = document.workspaces[position];
        logError(lcWorkspaceApply(), "scene-rebind failed scene=%1 detail=%2",
                 logPrivate(definition.workspaceID.toString(QUuid::WithoutBraces)), errorLogText(failure));
        lines.append(L10n::text(L10n::message(workspaceDisplayName(definition.name), "：", errorDetailText(failure))));
    }
    // Thrown last, so that an error for some Scenes does not keep the others from being noted and
    // announced.
    if (!lines.isEmpty()) {
        throw WorkspaceLifecycleError::unavailable(lines.join(QLatin1Char('\n')));
    }
}

} // namespace sorvan
