// WorkspaceEditorModel: bringing the saved Scene in, and saving (and applying) the edited one.

#include "editor/WorkspaceEditorModel.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "repository/WorkspaceRepositoryError.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"

#include <QStringList>

namespace sorvan {

namespace {

// A save refused because the catalog no longer holds the saved Scene.
bool isSavedSceneMissing(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceRepositoryError& failure) {
        return std::holds_alternative<WorkspaceRepositoryError::WorkspaceNotFound>(failure.cases());
    } catch (...) {
    }
    return false;
}

// Refused because the Scene is busy with an operation begun elsewhere (the drawer's apply, which
// goes on and tells its own end).
bool isSceneBusy(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceLifecycleError& failure) {
        return std::holds_alternative<WorkspaceLifecycleError::OperationInProgress>(failure.cases());
    } catch (...) {
    }
    return false;
}

// A save refused as it met the Scene busy elsewhere: nothing was saved, the edit is still here,
// and Save works again once what keeps the Scene busy ends (none: it has ended already).
L10n::Message notSavedWhileBusy(std::optional<WorkspaceBusyCause> cause)
{
    if (!cause)
        return L10n::Message(QStringLiteral("未保存：这个 Scene 当时正忙。现在可以再次保存，修改仍保留在这里。"));
    switch (*cause) {
    case WorkspaceBusyCause::migrating:
        return L10n::Message(QStringLiteral("未保存：这个 Scene 正在迁移。迁移结束后再保存即可，修改仍保留在这里。"));
    case WorkspaceBusyCause::relocating:
        return L10n::Message(QStringLiteral("未保存：这个 Scene 正在更新位置。更新结束后再保存即可，修改仍保留在这里。"));
    case WorkspaceBusyCause::applying:
        break;
    }
    return L10n::Message(QStringLiteral("未保存：这个 Scene 正在应用。应用结束后再保存即可，修改仍保留在这里。"));
}

// A save refused because another writer changed the saved Scene itself: the Scene it names.
std::optional<QUuid> sceneChangedElsewhere(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceRepositoryError& failure) {
        const auto* conflict = std::get_if<WorkspaceRepositoryError::RevisionConflict>(&failure.cases());
        if (conflict && !conflict->workspaceID.isNull() && conflict->actual)
            return conflict->workspaceID;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

Task<void> WorkspaceEditorModel::load()
{
    requireMainActor("WorkspaceEditorModel::load");
    auto body = [](std::shared_ptr<WorkspaceEditorModel> self) -> Task<void> {
        const std::optional<WorkspaceDefinition> saved = self->fields.savedDefinition.value();
        const std::shared_ptr<WorkspaceCoordinator> coordinator = self->coordinator();
        if (!saved || !coordinator) {
            co_return;
        }
        const std::optional<WorkspaceDefinition> current =
            co_await coordinator->repository()->workspace(saved->workspaceID);
        if (!current) {
            co_return;
        }
        Fields& fields = self->fields;
        fields.savedDefinition.set(current);
        fields.location.set(current->location);
        fields.layout.set(current->layout);
        fields.name.set(current->name);
        fields.applications.set(self->memberApplications(*current));
        fields.selectedWindows.set(coordinator->selectedWindows(current->workspaceID));
        fields.windowMatches.set(memberWindowMatches(*current));
        fields.windowTitles.set(matchTitles(fields.windowMatches.value()));
        co_await self->reloadApplications();
        self->selectSavedScreen(*current);
    };
    return body(shared_from_this());
}

Task<void> WorkspaceEditorModel::saveAndApply(bool apply)
{
    return saveAndApply(apply, std::nullopt);
}

Task<void> WorkspaceEditorModel::saveAndApply(bool apply, std::optional<WorkspaceOtherVersionKept> kept)
{
    requireMainActor("WorkspaceEditorModel::saveAndApply");
    auto body = [](std::weak_ptr<WorkspaceEditorModel> weak, bool apply,
                   std::optional<WorkspaceOtherVersionKept> kept) -> Task<void> {
        std::shared_ptr<WorkspaceCoordinator> coordinator;
        std::optional<platform::Screen> screen;
        WorkspaceSavesUnderWay::Entry underWay;
        {
            // Held only until the first wait: the save and the apply keep the model weakly.
            const std::shared_ptr<WorkspaceEditorModel> self = weak.lock();
            coordinator = self ? self->coordinator() : nullptr;
            screen = self ? self->selectedScreen() : std::nullopt;
            if (!coordinator || !self->canSave() || !screen) {
                co_return;
            }
            underWay = self->beginSave(coordinator);
        }
        co_await whileSaving(weak, saveAndApplyAdmitted(weak, coordinator, *screen, apply, std::move(kept),
                                                        std::move(underWay)));
    };
    return body(weak_from_this(), apply, std::move(kept));
}

WorkspaceSavesUnderWay::Entry WorkspaceEditorModel::beginSave(const std::shared_ptr<WorkspaceCoordinator>& coordinator)
{
    fields.isBusy.set(true);
    fields.messageContent.set(std::nullopt);
    fields.progress.set(L10n::Message(QStringLiteral("正在保存…")));
    isSaving_ = true;
    watchSave(coordinator);
    const std::optional<WorkspaceDefinition>& saved = fields.savedDefinition.value();
    return coordinator->savesUnderWay()->begin(
        WorkspaceSaveUnderWay{saved ? saved->workspaceID : QUuid(), fields.name.value().trimmed()});
}

Task<void> WorkspaceEditorModel::whileSaving(std::weak_ptr<WorkspaceEditorModel> weak, Task<void> save)
{
    std::exception_ptr unexpected;
    try {
        co_await std::move(save);
    } catch (...) {
        unexpected = std::current_exception();
    }
    // The model may have gone while the apply ran; it is then nobody's to unlock.
    if (const std::shared_ptr<WorkspaceEditorModel> model = weak.lock()) {
        model->fields.isBusy.set(false);
        model->fields.progress.set(std::nullopt);
        model->isSaving_ = false;
    }
    if (unexpected) {
        std::rethrow_exception(unexpected);
    }
}

Task<void> WorkspaceEditorModel::saveAndApplyAdmitted(std::weak_ptr<WorkspaceEditorModel> weak,
                                                      std::shared_ptr<WorkspaceCoordinator> coordinator,
                                                      platform::Screen screen, bool apply,
                                                      std::optional<WorkspaceOtherVersionKept> kept,
                                                      WorkspaceSavesUnderWay::Entry underWay)
{
    WorkspaceDefinition saved;
    std::exception_ptr failure;
    try {
        // The save reads the model's values when it starts and holds it weakly after that.
        saved = co_await coordinator->save(weak, screen, std::move(kept));
    } catch (...) {
        failure = std::current_exception();
    }
    if (const std::shared_ptr<WorkspaceEditorModel> self = weak.lock()) {
        self->saveAnswered(failure != nullptr);
    }
    if (failure && isSceneBusy(failure)) {
        // Refused before it wrote anything: the editor, still open, holds the changes and says
        // that they were not saved, and why.
        const std::shared_ptr<WorkspaceEditorModel> self = weak.lock();
        const std::shared_ptr<WorkspaceEditorWindowing> shown = self ? self->window() : nullptr;
        if (!shown || shown->isShown()) {
            if (self) {
                const std::optional<WorkspaceDefinition>& saved = self->fields.savedDefinition.value();
                self->fields.messageContent.set(
                    notSavedWhileBusy(saved ? coordinator->busyCause(saved->workspaceID) : std::nullopt));
            }
            co_return;
        }
    }
    if (failure) {
        // The other writer's version, as the catalog holds it now, for the person to choose from.
        std::optional<WorkspaceDefinition> theirs;
        if (const std::optional<QUuid> changed = sceneChangedElsewhere(failure)) {
            theirs = co_await coordinator->repository()->workspace(*changed);
        }
        if (const std::shared_ptr<WorkspaceEditorModel> self = weak.lock()) {
            if (isSavedSceneMissing(failure)) {
                self->fields.savedSceneDeleted.set(true);
            }
            if (theirs) {
                self->holdConflict(*theirs, apply);
            }
            self->showSaveFailure(apply, failure);
        }
        co_return;
    }
    std::shared_ptr<WorkspaceEditorModel> self = weak.lock();
    if (!self) {
        co_return;
    }
    self->fields.savedDefinition.set(saved);
    self->fields.savedSceneDeleted.set(false);
    self->fields.conflictingDefinition.set(std::nullopt);
    self->keptCopy_.reset();
    self->fields.savedEdits.set(self->fields.savedEdits.value() + 1);
    if (!apply) {
        self->closeWindow();
        co_return;
    }
    const std::shared_ptr<WorkspaceEditorWindowing> window = self->window();
    // Closed while the disk did not answer, the editor promised the save alone: windows that
    // moved long after, with nothing on show to say why, would surprise the person.
    if (window && !window->isShown()) {
        logNotice(lcWorkspaceEditor(), "event=applySkipped scene=%1 reason=the editor closed while its save waited for the disk",
                  saved.workspaceID.toString(QUuid::WithoutBraces));
        co_return;
    }
    // Saved, and the editor holds what was saved: the apply is no save under way. Each other
    // way out ends the save's place in the list as it returns, the editor done with the outcome.
    underWay.end();
    self->fields.progress.set(L10n::Message(QStringLiteral("正在启动和排列窗口…")));
    const QPointer<QObject> chooserParent = window ? window->chooserParent() : QPointer<QObject>();
    // The apply does not keep the model: an editor replaced meanwhile hears nothing more.
    self.reset();
    auto progress = [weak](const QString& text) {
        if (const std::shared_ptr<WorkspaceEditorModel> model = weak.lock()) {
            model->fields.progress.set(L10n::readyText(text));
        }
    };
    std::vector<QString> problems;
    try {
        problems = co_await coordinator->apply(saved.workspaceID, screen, chooserParent, std::move(progress));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (const std::shared_ptr<WorkspaceEditorModel> model = weak.lock()) {
            // A person who stopped the apply needs no report of it, nor of one begun elsewhere
            // during the save; the Scene stays saved.
            if (isCancellation(error) || isSceneBusy(error)) {
                model->fields.progress.set(std::nullopt);
            } else {
                model->showIssue(L10n::Message(QStringLiteral("未能保存并应用场景。")), error, QString());
            }
        }
        co_return;
    }
    if (const std::shared_ptr<WorkspaceEditorModel> model = weak.lock()) {
        model->fields.selectedWindows.set(coordinator->selectedWindows(saved.workspaceID));
        model->fields.savedEdits.set(model->fields.savedEdits.value() + 1);
    }
    const std::optional<WorkspaceDefinition> stored = co_await coordinator->repository()->workspace(saved.workspaceID);
    self = weak.lock();
    if (!self) {
        co_return;
    }
    if (stored) {
        self->fields.savedDefinition.set(stored);
        self->fields.windowMatches.set(memberWindowMatches(*stored));
    }
    if (problems.empty()) {
        self->closeWindow();
        co_return;
    }
    QStringList lines;
    for (const QString& problem : problems) {
        lines.append(problem);
    }
    // Not an internal error: the lines say which window missed its place and why.
    self->fields.messageContent.set(self->reportIssue(WorkspaceEditorIssueKind::applyIncomplete,
                                                      L10n::Message(QStringLiteral("配置已保存，但场景未能完整应用。")),
                                                      nullptr, lines.join(QLatin1Char('\n'))));
    if (const std::shared_ptr<WorkspaceEditorWindowing> shown = self->window()) {
        shown->bringToFront();
    }
}

void WorkspaceEditorModel::watchSave(const std::shared_ptr<WorkspaceCoordinator>& coordinator)
{
    saveStarted_ = coordinator->clock().uptime();
    const std::uint64_t generation = ++saveWatchGeneration_;
    auto watch = [](std::weak_ptr<WorkspaceEditorModel> weak, std::shared_ptr<WorkspaceCoordinator> coordinator,
                    std::uint64_t generation) -> Task<void> {
        co_await coordinator->clock().sleep(saveAnswerBound);
        const std::shared_ptr<WorkspaceEditorModel> self = weak.lock();
        if (!self || self->saveWatchGeneration_ != generation) {
            co_return;
        }
        self->fields.saveUnanswered.set(true);
        self->fields.messageContent.set(L10n::Message(QStringLiteral(
            "磁盘没有响应，Scene 还未保存。你可以关闭编辑器：磁盘响应后会保存你的更改；如果保存失败，编辑器会重新打开并保留你的更改。")));
        const std::optional<WorkspaceDefinition>& saved = self->fields.savedDefinition.value();
        logError(lcWorkspaceEditor(),
                 "event=saveUnanswered waitedSeconds=%1 scene=%2 note=the catalog's disk has not answered the save; the "
                 "editor may close, and the save goes on",
                 static_cast<qint64>(saveAnswerBound.count()),
                 saved ? saved->workspaceID.toString(QUuid::WithoutBraces) : QStringLiteral("new"));
    };
    const TaskHandle<void> handle = spawn(coordinator->mainActor().executor(), watch(weak_from_this(), coordinator, generation));
    stopSaveWatch_ = [handle] { handle.cancel(); };
}

void WorkspaceEditorModel::saveAnswered(bool failed)
{
    isSaving_ = false;
    ++saveWatchGeneration_;
    if (const std::function<void()> stop = std::exchange(stopSaveWatch_, nullptr)) {
        stop();
    }
    if (!fields.saveUnanswered.value()) {
        return;
    }
    const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock();
    const double waited = coordinator ? coordinator->clock().uptime() - saveStarted_ : 0;
    const std::shared_ptr<WorkspaceEditorWindowing> shown = window();
    logNotice(lcWorkspaceEditor(), "event=saveAnswered outcome=%1 waitedSeconds=%2 editorShown=%3",
              failed ? "failed" : "saved", waited, shown && shown->isShown());
    fields.saveUnanswered.set(false);
    fields.messageContent.set(std::nullopt);
}

void WorkspaceEditorModel::showSaveFailure(bool apply, const std::exception_ptr& failure)
{
    showIssue(L10n::Message(apply ? QStringLiteral("未能保存并应用场景。") : QStringLiteral("未能保存场景。")), failure, QString());
    // Closed while the disk did not answer: the edit comes back with what failed.
    if (const std::shared_ptr<WorkspaceEditorWindowing> shown = window(); shown && !shown->isShown()) {
        shown->bringToFront();
    }
}

void WorkspaceEditorModel::holdConflict(const WorkspaceDefinition& theirs, bool apply)
{
    conflictApply_ = apply;
    const std::optional<WorkspaceDefinition>& held = fields.conflictingDefinition.value();
    if (!keptCopy_ || !held || held->revision != theirs.revision) {
        // Their version under a name of its own, so that neither Scene hides the other in the drawer.
        WorkspaceDefinition copy = theirs;
        copy.workspaceID = QUuid::createUuid();
        copy.name = L10n::text(L10n::message(theirs.name, "（另一版本）"));
        copy.revision = 0;
        // The cover picture belongs to the Scene it was taken of.
        copy.lastClosedSnapshot.reset();
        keptCopy_ = WorkspaceRepositoryRequest{copy.workspaceID, std::nullopt, QUuid::createUuid(),
                                               WorkspaceRepositoryRequest::Change::create(std::move(copy))};
    }
    fields.conflictingDefinition.set(theirs);
}

Task<void> WorkspaceEditorModel::keepEditedVersion()
{
    requireMainActor("WorkspaceEditorModel::keepEditedVersion");
    auto body = [](std::weak_ptr<WorkspaceEditorModel> weak) -> Task<void> {
        std::shared_ptr<WorkspaceCoordinator> coordinator;
        std::optional<platform::Screen> screen;
        QUuid sceneID;
        bool apply = false;
        WorkspaceSavesUnderWay::Entry underWay;
        {
            const std::shared_ptr<WorkspaceEditorModel> self = weak.lock();
            const std::optional<WorkspaceDefinition> held =
                self ? self->fields.conflictingDefinition.value() : std::nullopt;
            coordinator = self ? self->coordinator() : nullptr;
            screen = self ? self->selectedScreen() : std::nullopt;
            if (!coordinator || !held || !self->canSave() || !screen) {
                co_return;
            }
            sceneID = held->workspaceID;
            apply = self->conflictApply_;
            // The reads below wait on the catalog's disk as the save does: watched as one save.
            underWay = self->beginSave(coordinator);
        }
        co_await whileSaving(weak, keepEditedVersionAdmitted(weak, coordinator, *screen, sceneID, apply,
                                                             std::move(underWay)));
    };
    return body(weak_from_this());
}

Task<void> WorkspaceEditorModel::keepEditedVersionAdmitted(std::weak_ptr<WorkspaceEditorModel> weak,
                                                           std::shared_ptr<WorkspaceCoordinator> coordinator,
                                                           platform::Screen screen, QUuid sceneID, bool apply,
                                                           WorkspaceSavesUnderWay::Entry underWay)
{
    // Their version as the catalog holds it now: the one the save met may have been replaced
    // by the same writer since, and reviving it would keep what that writer threw away. The
    // edit is held meanwhile: the save has not read it yet, and the editor may close.
    std::shared_ptr<WorkspaceEditorModel> self = weak.lock();
    std::optional<WorkspaceDefinition> theirs;
    std::exception_ptr failure;
    try {
        co_await coordinator->repository()->reloadIfChangedElsewhere();
        theirs = co_await coordinator->repository()->workspace(sceneID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        self->saveAnswered(true);
        self->showSaveFailure(apply, failure);
        co_return;
    }
    std::optional<WorkspaceOtherVersionKept> kept;
    if (theirs) {
        self->holdConflict(*theirs, apply);
        kept = WorkspaceOtherVersionKept{*theirs, *self->keptCopy_};
    } else {
        // Deleted there meanwhile: nothing of theirs is left to keep, and the edit is saved anew.
        self->fields.savedSceneDeleted.set(true);
    }
    // The save holds the model only weakly, as it does when started from its button.
    self.reset();
    co_await saveAndApplyAdmitted(weak, coordinator, std::move(screen), apply, std::move(kept), std::move(underWay));
}

Task<void> WorkspaceEditorModel::useOtherVersion()
{
    requireMainActor("WorkspaceEditorModel::useOtherVersion");
    auto body = [](std::shared_ptr<WorkspaceEditorModel> self) -> Task<void> {
        if (!self->fields.conflictingDefinition.value() || self->fields.isBusy.value()) {
            co_return;
        }
        self->fields.conflictingDefinition.set(std::nullopt);
        self->keptCopy_.reset();
        self->fields.messageContent.set(std::nullopt);
        co_await self->load();
    };
    return body(shared_from_this());
}

void WorkspaceEditorModel::showIssue(const L10n::Message& result, const std::exception_ptr& error,
                                     const QString& context)
{
    fields.messageContent.set(reportIssue(WorkspaceEditorIssueKind::internalFailure, result, error, context));
}

void WorkspaceEditorModel::closeWindow()
{
    if (const std::shared_ptr<WorkspaceEditorWindowing> shown = window()) {
        shown->close();
    }
}

} // namespace sorvan
