// WorkspaceCoordinator: moving Scenes whose desktop was deleted to their display's current one.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDisplayName.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace sorvan {

namespace {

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
    return QStringLiteral("WorkspaceLocationEvidence(runtimeSessionID: %1, displayUUID: \"%2\", spaceID: %3, "
                          "spaceUUID: %4, displayName: %5, spaceLabel: %6, observedAt: %7)")
        .arg(evidence->runtimeSessionID.toString(QUuid::WithoutBraces), evidence->displayUUID,
             QString::number(evidence->spaceID), optionalText(evidence->spaceUUID),
             optionalText(evidence->displayName), optionalText(evidence->spaceLabel),
             evidence->observedAt.toString(Qt::ISODateWithMs));
}

} // namespace

Task<WorkspaceDefinition> WorkspaceCoordinator::rebindWorkspace(WorkspaceDefinition definition)
{
    auto body = [self = shared_from_this(), definition = std::move(definition)]() mutable {
        return self->rebindWorkspaceOnMainActor(std::move(definition));
    };
    return mainActor_.run(std::move(body));
}

Task<WorkspaceDefinition> WorkspaceCoordinator::rebindWorkspaceOnMainActor(WorkspaceDefinition definition)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    const std::optional<WorkspaceLocationEvidence> newEvidence =
        definition.location.rebindIfSpaceDeleted(locationChecking_->readTopology());
    if (!newEvidence) {
        co_return definition;
    }
    // Held across the commit; released on every path out.
    const RebindingMark mark =
        markRebinding(definition.workspaceID, L10n::text(L10n::Message(QStringLiteral("更新 Scene 位置"))));

    WorkspaceDefinition rebound = definition;
    rebound.location = WorkspaceLocationBinding::bound(*newEvidence);
    rebound.updatedAt = clock_->now();
    const WorkspaceRepositoryRequest request{definition.workspaceID, definition.revision, QUuid::createUuid(),
                                             WorkspaceRepositoryRequest::Change::update(std::move(rebound))};
    const WorkspaceRepositoryCommit commit = co_await repository_->apply(request);

    const auto& workspaces = commit.document.workspaces;
    const auto committed = std::find_if(workspaces.begin(), workspaces.end(), [&](const WorkspaceDefinition& stored) {
        return stored.workspaceID == definition.workspaceID;
    });
    if (committed == workspaces.end()) {
        throw WorkspaceLifecycleError::workspaceNotFound(definition.workspaceID);
    }
    // An open editor still holding the old revision would fail its next save.
    const auto editor = editors_.find(definition.workspaceID);
    if (const std::shared_ptr<WorkspaceSceneEditing> model =
            editor != editors_.end() && editor->second ? editor->second->model() : nullptr) {
        model->applyRebindNotice(definition, *committed);
    }
    locationMismatchWorkspaceIDs_.update([&](std::set<QUuid>& ids) { ids.erase(definition.workspaceID); });
    logNotice(lcWorkspaceApply(), "scene-rebind deleted-desktop scene=%1 old=%2 new=%3",
              logPrivate(definition.workspaceID.toString(QUuid::WithoutBraces)),
              evidenceDump(definition.location.evidence()), evidenceDump(newEvidence));
    notifyChange();
    co_return *committed;
}

Task<void> WorkspaceCoordinator::rebindDeletedDesktopWorkspaces()
{
    auto body = [self = shared_from_this()] { return self->rebindDeletedDesktopWorkspacesOnMainActor(); };
    return mainActor_.run(std::move(body));
}

Task<void> WorkspaceCoordinator::rebindDeletedDesktopWorkspacesOnMainActor()
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    const WorkspaceCatalogDocument document = co_await repository_->latestDocument();
    QStringList failures;
    for (const WorkspaceDefinition& definition : document.workspaces) {
        const auto status = statuses_.find(definition.workspaceID);
        if ((status != statuses_.end() && status->second.isTransient())
            || rebindingWorkspaceIDs_.count(definition.workspaceID) != 0) {
            continue;
        }
        std::exception_ptr failure;
        try {
            co_await rebindWorkspaceOnMainActor(definition);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            const QString detail = errorDetailText(failure);
            logError(lcWorkspaceApply(), "scene-rebind failed scene=%1 detail=%2",
                     logPrivate(definition.workspaceID.toString(QUuid::WithoutBraces)), errorLogText(failure));
            failures.append(L10n::text(L10n::message(workspaceDisplayName(definition.name), "：", detail)));
        }
    }
    if (!failures.isEmpty()) {
        throw WorkspaceLifecycleError::unavailable(failures.join(QLatin1Char('\n')));
    }
}

} // namespace sorvan
