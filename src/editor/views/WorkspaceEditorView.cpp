#include "editor/views/WorkspaceEditorView.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorDerivedValues.h"
#include "editor/views/WorkspaceEditorDrop.h"
#include "editor/views/WorkspaceEditorFooterState.h"
#include "editor/views/WorkspaceLayoutDiagram.h"
#include "foundation/Observable.h"
#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvan {

struct WorkspaceEditorView::Observations {
    std::vector<ObservationToken> fields;
    std::vector<ObservationToken> migration;
    ObservationToken language;
    std::map<QUuid, WorkspaceWindowID> savedWindowSelections;
};

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The diagram draws members; a position's application is all it needs of one.
std::vector<WorkspaceMemberDefinition> diagramMembers(const std::map<QUuid, WorkspaceApplication>& applications)
{
    std::vector<WorkspaceMemberDefinition> members;
    for (const auto& [leaf, application] : applications) {
        WorkspaceMemberDefinition member;
        member.memberID = leaf;
        member.applicationBundleIdentifier = application.rawValue;
        member.layoutLeafID = leaf;
        members.push_back(std::move(member));
    }
    return members;
}

// Starts a model operation on the main actor; nothing once the coordinator is gone.
void start(const WorkspaceEditorModel& model, Task<void> task)
{
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = model.coordinator())
        spawn(coordinator->mainActor().executor(), std::move(task));
}

std::optional<WorkspaceEditorMigrationState> migrationState(WorkspaceMigrationCoordinator* coordinator)
{
    if (!coordinator)
        return std::nullopt;
    return WorkspaceEditorMigrationState{coordinator->operation().value(), coordinator->isRunning().value()};
}

// The view may go while these tasks wait (the coordinator replaces a hidden editor when its
// Scene is opened again): the model and the engine are still served, the view's own steps are
// skipped once it is gone.

Task<void> appear(QPointer<WorkspaceEditorView> view, std::shared_ptr<WorkspaceEditorModel> model)
{
    co_await model->load();
    if (view)
        view->takeSelectionSnapshot();
    const std::optional<WorkspaceDefinition>& saved = model->fields.savedDefinition.value();
    if (!saved)
        co_return;
    const QUuid workspaceID = saved->workspaceID;
    if (const std::shared_ptr<WorkspaceMigrationCoordinator> migration = model->migrationCoordinator())
        co_await migration->loadPendingOperation(workspaceID);
}

// Stores the adjusted layout as the paused migration's new draft and, once the engine took
// exactly this layout under a newer version of the same operation, resumes it and reloads the
// Scene. Any refusal leaves the user in draft editing to try again.
Task<void> continueAfterDraft(QPointer<WorkspaceEditorView> view, std::shared_ptr<WorkspaceEditorModel> model,
                              std::shared_ptr<WorkspaceMigrationCoordinator> migration,
                              WorkspaceMigrationOperation operation)
{
    const WorkspaceLayoutDefinition layout = model->fields.layout.value();
    co_await migration->saveLayoutDraft(operation.id(), WorkspaceMigrationDraft{layout, operation.draft.placement});
    const std::optional<WorkspaceMigrationOperation>& stored = migration->operation().value();
    if (!stored || stored->id() != operation.id() || stored->operationVersion <= operation.operationVersion
        || stored->draft.layout != model->fields.layout.value())
        co_return;
    if (view)
        view->setEditingMigrationDraft(false);
    co_await migration->resume(operation.id());
    co_await model->load();
    if (view)
        view->takeSelectionSnapshot();
}

} // namespace

WorkspaceEditorView::WorkspaceEditorView(std::shared_ptr<WorkspaceEditorModel> model,
                                               std::shared_ptr<const platform::ApplicationIcons> icons,
                                               QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , name_(new QLineEdit(this))
    , diagram_(new WorkspaceLayoutDiagram(std::move(icons), this))
    , message_(new QLabel(this))
    , progress_(new QLabel(this))
    , close_(new QPushButton(this))
    , save_(new QPushButton(this))
    , saveAndApply_(new QPushButton(this))
    , draft_(new QPushButton(this))
    , pointerShield_(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    name_->setMinimumWidth(220);
    name_->setMaximumWidth(300);
    layout->addWidget(name_);
    layout->addWidget(diagram_, 1);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setStyleSheet(QStringLiteral("color: #d9730d;"));
    message_->setMinimumHeight(66);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(message_);
    auto* footer = new QHBoxLayout();
    footer->setSpacing(12);
    footer->addWidget(progress_);
    footer->addStretch(1);
    footer->addWidget(close_);
    footer->addWidget(save_);
    footer->addWidget(saveAndApply_);
    footer->addWidget(draft_);
    layout->addLayout(footer);
    draft_->hide();
    pointerShield_->hide();
    close_->setShortcut(QKeySequence(Qt::Key_Escape));
    saveAndApply_->setDefault(true);

    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->setName(text); });
    connect(close_, &QPushButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    connect(save_, &QPushButton::clicked, this, [this] { startSave(false); });
    connect(saveAndApply_, &QPushButton::clicked, this, [this] { startSave(true); });
    connect(draft_, &QPushButton::clicked, this, [this] { startDraft(); });

    WorkspaceEditorModel::Fields& fields = model_->fields;
    const auto changed = [this](const auto&) { refresh(); };
    observations_ = std::make_unique<Observations>();
    std::vector<ObservationToken>& observed = observations_->fields;
    observed.push_back(fields.name.observe(changed));
    observed.push_back(fields.layout.observe(changed));
    observed.push_back(fields.applications.observe(changed));
    observed.push_back(fields.screens.observe(changed));
    observed.push_back(fields.screenIndex.observe(changed));
    observed.push_back(fields.isBusy.observe(changed));
    observed.push_back(fields.isAssigning.observe(changed));
    observed.push_back(fields.messageContent.observe(changed));
    observed.push_back(fields.progress.observe(changed));
    observed.push_back(fields.savedDefinition.observe([this](const auto&) {
        observeMigration();
        refresh();
    }));
    observations_->language = Localization::shared().observeResolved([this](AppLanguage) { retranslate(); });
    observeMigration();
    retranslate();
}

WorkspaceEditorView::~WorkspaceEditorView() = default;

void WorkspaceEditorView::retranslate()
{
    name_->setPlaceholderText(lookedUp("场景名称，例如：开发、写作"));
    name_->setAccessibleName(lookedUp("场景名称"));
    close_->setText(lookedUp("关闭"));
    save_->setText(lookedUp("保存"));
    saveAndApply_->setText(lookedUp("保存并应用"));
    draft_->setText(lookedUp("保存布局草稿并继续"));
    refresh();
}

// The derived values as read now.
struct WorkspaceEditorView::Derived {
    std::shared_ptr<WorkspaceMigrationCoordinator> migration;
    std::optional<WorkspaceEditorMigrationState> state;
    std::optional<WorkspaceMigrationOperation> pending;
    bool running = false;
    bool editingLocked = false;
};

WorkspaceEditorView::Derived WorkspaceEditorView::derived() const
{
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    Derived values;
    values.migration = model_->migrationCoordinator();
    values.state = migrationState(values.migration.get());
    values.pending = pendingMigration(values.state, fields.savedDefinition.value());
    values.running = isOperationRunning(fields.isBusy.value(), fields.isAssigning.value(), values.state);
    values.editingLocked = isEditingLocked(values.running, values.pending);
    return values;
}

void WorkspaceEditorView::refresh()
{
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    if (name_->text() != fields.name.value())
        name_->setText(fields.name.value());
    diagram_->setLayout(fields.layout.value(), diagramMembers(fields.applications.value()));
    message_->setText(model_->message().value_or(QString()));

    const Derived now = derived();
    WorkspaceEditorFooterInput input;
    input.operationRunning = now.running;
    input.editingLocked = now.editingLocked;
    input.migrationRunning = now.state && now.state->isRunning;
    if (now.migration)
        input.migrationPhase = now.migration->phase().value();
    input.progress = fields.progress.value();
    input.memberCount = fields.applications.value().size();
    input.canSave = model_->canSave();
    input.offersDraftButton = editingMigrationDraft_ && now.pending && now.migration;
    const WorkspaceEditorFooterState footer = workspaceEditorFooterState(input);

    progress_->setText(L10n::text(footer.status));
    name_->setEnabled(!now.editingLocked);
    close_->setEnabled(footer.closeEnabled);
    save_->setVisible(!footer.showsDraftButton);
    saveAndApply_->setVisible(!footer.showsDraftButton);
    draft_->setVisible(footer.showsDraftButton);
    save_->setEnabled(footer.saveEnabled);
    saveAndApply_->setEnabled(footer.saveAndApplyEnabled);
    draft_->setEnabled(footer.draftEnabled);
    pointerShield_->setVisible(fields.isAssigning.value());
    pointerShield_->raise();
}

void WorkspaceEditorView::observeMigration()
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> migration = model_->migrationCoordinator();
    if (migration && migration == observedMigration_.lock())
        return;
    observedMigration_ = migration;
    std::vector<ObservationToken>& observed = observations_->migration;
    observed.clear();
    if (!migration)
        return;
    const auto changed = [this](const auto&) { refresh(); };
    observed.push_back(migration->operation().observe(changed));
    observed.push_back(migration->isRunning().observe(changed));
    observed.push_back(migration->phase().observe(changed));
}

void WorkspaceEditorView::setEditingMigrationDraft(bool editing)
{
    editingMigrationDraft_ = editing;
    refresh();
}

const std::map<QUuid, WorkspaceWindowID>& WorkspaceEditorView::savedWindowSelections() const
{
    return observations_->savedWindowSelections;
}

void WorkspaceEditorView::takeSelectionSnapshot()
{
    observations_->savedWindowSelections = model_->fields.selectedWindows.value();
}

bool WorkspaceEditorView::hasUnsavedChanges() const
{
    return sorvan::hasUnsavedChanges(model_->fields, observations_->savedWindowSelections);
}

void WorkspaceEditorView::startDraft()
{
    const Derived now = derived();
    if (!now.migration || !now.pending)
        return;
    start(*model_, continueAfterDraft(this, model_, now.migration, *now.pending));
}

std::optional<WorkspaceEditorWindowRow> WorkspaceEditorView::windowRow(const QString& dragPayload) const
{
    return windowRowForDragPayload(model_->fields.applicationWindows.value(), dragPayload);
}

bool WorkspaceEditorView::handleDrop(const QStringList& items, const QUuid& position)
{
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    WorkspaceEditorDropContext context;
    context.editingLocked = derived().editingLocked;
    context.isBusy = fields.isBusy.value();
    context.isLoading = fields.isLoading.value();
    context.launchOnlyChoices = model_->launchOnlyChoices();
    context.applicationWindows = fields.applicationWindows.value();
    const WorkspaceEditorDropAction action = workspaceEditorDropAction(items, context);
    if (const auto* application = std::get_if<WorkspaceEditorDropApplication>(&action)) {
        model_->assignApplication(application->bundleIdentifier, position);
        return true;
    }
    if (const auto* window = std::get_if<WorkspaceEditorDropWindow>(&action)) {
        const WorkspaceWindowID& id = window->row.id();
        start(*model_, model_->assignWindow(id.application.rawValue, position, id));
        return true;
    }
    return false;
}

void WorkspaceEditorView::startSave(bool apply)
{
    start(*model_, model_->saveAndApply(apply));
}

void WorkspaceEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        start(*model_, appear(this, model_));
    }
}

void WorkspaceEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pointerShield_->setGeometry(rect());
}

} // namespace sorvan
