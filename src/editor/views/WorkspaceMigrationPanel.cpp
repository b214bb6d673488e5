/*
 * Shows the state of one migration and turns its buttons into work on it. Changes in the
 * migration, the saved definition or the language all lead to refresh(), which reads the values
 * anew and sets texts and visibility. While an operation is pending it also renews the member rows
 * and the buttons, comparing them with what was last drawn so that unchanged widgets stay. A
 * button acts on the operation kept at that last drawing, mostly by handing a task to the host.
 * The button row can be moved out of the panel, so its lifetime is followed separately.
 */
#include "editor/views/WorkspaceMigrationPanel.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorDerivedValues.h"
#include "editor/views/WorkspaceEditorMigrationTasks.h"
#include "editor/views/WorkspaceEditorSectionHost.h"
#include "editor/views/WorkspaceMigrationPanelState.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"
#include "system/spaces/views/WorkspaceLocationBadge.h"
#include "views/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvan {

// Keeps the observation tokens as long as the panel. The class knows this type only by name
// outside this file, and the unique_ptr needs it complete to delete it, so the panel's destructor
// has to be defined below this point.
struct WorkspaceMigrationPanel::Observations {
    std::vector<ObservationToken> tokens;
};

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

QLabel* label(QWidget* parent, const QFont& font, bool secondary)
{
    auto* made = new QLabel(parent);
    made->setFont(font);
    if (secondary)
        made->setForegroundRole(QPalette::PlaceholderText);
    return made;
}

QFont captionFont(QFont::Weight weight = QFont::Normal)
{
    return views::systemFont(12, weight);
}

} // namespace

// Some members are built as children of others: the target's title and badge need targetRow_, and
// the two inner layouts need members_ and actions_. The parents must therefore be declared first
// in the class, since that order decides initialisation. The host is used throughout the panel's
// life and must outlive it.
WorkspaceMigrationPanel::WorkspaceMigrationPanel(std::shared_ptr<WorkspaceMigrationCoordinator> migration,
                                                 std::shared_ptr<WorkspaceEditorModel> model,
                                                 WorkspaceEditorSectionHost& host, QWidget* parent)
    : QWidget(parent)
    , migration_(std::move(migration))
    , model_(std::move(model))
    , host_(host)
    , phase_(label(this, views::systemFont(13, QFont::DemiBold), false))
    , progress_(label(this, captionFont(), true))
    , targetRow_(new QWidget(this))
    , targetTitle_(label(targetRow_, captionFont(), true))
    , targetBadge_(new WorkspaceLocationBadge(WorkspaceLocationPresentation::empty(), targetRow_))
    , message_(label(this, views::systemFont(12), true))
    , membersToggle_(new QToolButton(this))
    , members_(new QWidget(this))
    , membersLayout_(new QVBoxLayout(members_))
    , actions_(new QWidget(this))
    , actionsLayout_(new QHBoxLayout(actions_))
    , observations_(std::make_unique<Observations>())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    auto* header = new QHBoxLayout();
    header->addWidget(phase_);
    header->addStretch(1);
    header->addWidget(progress_);
    column->addLayout(header);
    auto* target = new QHBoxLayout(targetRow_);
    target->setContentsMargins(0, 0, 0, 0);
    target->setSpacing(8);
    target->addWidget(targetTitle_);
    target->addWidget(targetBadge_);
    target->addStretch(1);
    column->addWidget(targetRow_);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message_);
    // Collapsed whenever the panel is made; nothing remembers it.
    membersToggle_->setCheckable(true);
    membersToggle_->setChecked(false);
    membersToggle_->setAutoRaise(true);
    membersToggle_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    membersToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    membersToggle_->setArrowType(Qt::RightArrow);
    membersToggle_->setFont(views::systemFont(12));
    column->addWidget(membersToggle_);
    membersLayout_->setContentsMargins(16, 0, 0, 0);
    membersLayout_->setSpacing(0);
    members_->hide();
    column->addWidget(members_);
    actionsLayout_->setContentsMargins(0, 0, 0, 0);
    actionsLayout_->addStretch(1);
    column->addWidget(actions_);
    // The row's parent may delete it, buttons and all, before the panel goes.
    connect(actions_, &QObject::destroyed, this, [this] {
        // clearActions and rebuildActions delete through these plain pointers, so entries left
        // behind would be deleted twice. Both lists are emptied together because rebuildActions
        // indexes the buttons by the count of the drawn descriptions.
        actionButtons_.clear();
        drawnActions_.clear();
    });
    // isHidden() reads the toggle's own flag, unlike isVisible(), which is also false while a
    // parent is not shown. Opening thus works before the panel is on screen.
    connect(membersToggle_, &QToolButton::toggled, this, [this](bool open) {
        membersToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        members_->setVisible(open && !membersToggle_->isHidden());
    });

    // Takes a value of whatever type was observed and ignores it, since refresh() reads everything
    // again.
    const auto changed = [this](const auto&) { refresh(); };
    std::vector<ObservationToken>& observed = observations_->tokens;
    observed.push_back(migration_->phase().observe(changed));
    observed.push_back(migration_->operation().observe(changed));
    observed.push_back(migration_->requestedTarget().observe(changed));
    observed.push_back(migration_->messageContent().observe(changed));
    observed.push_back(migration_->isRunning().observe(changed));
    observed.push_back(migration_->observeLatestObservations(changed));
    observed.push_back(model_->fields.savedDefinition.observe(changed));
    observed.push_back(Localization::shared().observeResolved([this](AppLanguage) {
        // The rows' texts were resolved when drawn.
        drawnContext_.reset();
        // An empty drawn context equals no real one, so rebuildMembers draws the rows again
        // although their data is the same. The buttons need no such reset: rebuildActions sets
        // their texts on each pass.
        refresh();
    }));
    refresh();
}

// Deleting the row runs the destroyed handler above, which empties two lists of the panel; within
// the destructor's body those members still exist. If the row's parent deleted it earlier, the
// pointer is null and the delete does nothing.
WorkspaceMigrationPanel::~WorkspaceMigrationPanel()
{
    // Placed elsewhere by the host, the actions are still the panel's while they last; still
    // inside the panel, they would go with it anyway.
    delete actions_.data();
}

// Removal from the layout does not change the parent: the row stays the panel's child until the
// caller's layout takes it. Afterwards the panel goes on filling, showing and hiding it.
QWidget* WorkspaceMigrationPanel::takeActionsRow()
{
    layout()->removeWidget(actions_);
    return actions_;
}

// An idle migration does not count, whichever workspace it names. With nothing saved, savedID
// stays empty and a migration that carries an ID does not match.
bool WorkspaceMigrationPanel::isPresent(WorkspaceMigrationCoordinator& migration,
                                        const std::optional<WorkspaceDefinition>& saved)
{
    std::optional<QUuid> savedID;
    if (saved)
        savedID = saved->workspaceID;
    return migration.workspaceID().value() == savedID && migration.phase().value() != WorkspaceMigrationPhase::idle;
}

// Can be called at any time and repeatedly. The host's location context is not observed by the
// panel, so the editor view calls this when that context changes.
void WorkspaceMigrationPanel::refresh()
{
    const std::optional<WorkspaceDefinition>& saved = model_->fields.savedDefinition.value();
    const WorkspaceLocationContext& context = host_.locationContext();

    phase_->setText(statusText(migration_->phase().value()));
    // With 2 verified members out of 5 in the intent, the text ends in "2/5".
    const std::optional<WorkspaceMigrationOperation>& operation = migration_->operation().value();
    progress_->setVisible(operation.has_value());
    if (operation)
        progress_->setText(L10n::text(L10n::message("进度记录：已核验 ", migration_->verifiedMemberCount(), "/",
                                                    operation->intent.members.size())));

    const std::optional<WorkspaceLocationEvidence>& target = migration_->requestedTarget().value();
    targetRow_->setVisible(target.has_value());
    targetTitle_->setText(lookedUp("本次迁移目标"));
    if (target)
        targetBadge_->setPresentation(
            WorkspaceLocationPresentation::forBinding(WorkspaceLocationBinding::bound(*target), context));

    const std::optional<QString> message = migration_->message();
    message_->setVisible(message.has_value());
    message_->setText(message.value_or(QString()));

    // The progress above follows the operation itself, while the rows and buttons below follow
    // this result, which also takes the saved definition into account.
    const std::optional<WorkspaceMigrationOperation> pending =
        pendingMigration(workspaceEditorMigrationState(migration_.get()), saved);
    membersToggle_->setText(lookedUp("成员位置与进度"));
    membersToggle_->setVisible(pending.has_value());
    // Reads the toggle's checked state, which hiding does not alter: rows left open are open again
    // when another pending operation appears.
    members_->setVisible(pending && membersToggle_->isChecked());
    // The row may already have been deleted by the parent it was moved to.
    if (actions_)
        actions_->setVisible(pending.has_value());
    if (pending) {
        rebuildMembers(*pending);
        rebuildActions(*pending);
    } else {
        clearMembers();
        clearActions();
    }
}

// Deleting a row also takes it out of the layout. The drawn state is forgotten with the widgets,
// or a later rebuild with equal data would return early and leave the list empty.
void WorkspaceMigrationPanel::clearMembers()
{
    for (QWidget* row : memberRows_)
        delete row;
    memberRows_.clear();
    drawnRows_.clear();
    drawnContext_.reset();
}

void WorkspaceMigrationPanel::clearActions()
{
    for (QPushButton* button : actionButtons_)
        delete button;
    actionButtons_.clear();
    drawnActions_.clear();
    // Without an operation runAction returns at once.
    actedOn_.reset();
}

void WorkspaceMigrationPanel::rebuildMembers(const WorkspaceMigrationOperation& pending)
{
    const std::shared_ptr<WorkspaceCoordinator> coordinator = model_->coordinator();
    // Without a coordinator the bundle identifier stands in for the name.
    const auto displayName = [&coordinator](const QString& bundleIdentifier) {
        return coordinator ? coordinator->applicationDisplayName(bundleIdentifier).title : bundleIdentifier;
    };
    const WorkspaceLocationContext& context = host_.locationContext();
    std::vector<WorkspaceMigrationMemberRow> rows = workspaceMigrationMemberRows(
        pending, model_->fields.savedDefinition.value(), migration_->latestObservations(), displayName);
    // The context is compared as well as the rows because the badges are made from it: the same
    // position can need a new badge when only the context has changed.
    if (drawnContext_ == context && rows == drawnRows_)
        return;
    clearMembers();
    // Must follow clearMembers, which resets it; set before, it would be lost and each refresh
    // would rebuild the rows.
    drawnContext_ = context;
    for (const WorkspaceMigrationMemberRow& member : rows) {
        auto* row = new QWidget(members_);
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(4);
        QLabel* name = label(row, captionFont(QFont::DemiBold), false);
        name->setText(member.name);
        column->addWidget(name);
        QLabel* status = label(row, captionFont(), true);
        status->setText(L10n::text(member.status));
        column->addWidget(status);
        // A member with a recorded position and two diagnostics gets six lines: name, status, the
        // note that the position is only a record, the badge, and the two diagnostics. Without a
        // position both note and badge are left out.
        if (member.position) {
            if (member.positionIsRecord) {
                QLabel* record = label(row, views::systemFont(12), true);
                record->setText(lookedUp("上次读取的位置，仅作记录"));
                column->addWidget(record);
            }
            column->addWidget(new WorkspaceLocationBadge(
                WorkspaceLocationPresentation::forBinding(*member.position, context), row));
        }
        for (const QString& diagnostic : member.diagnostics) {
            QLabel* line = label(row, views::systemFont(12), true);
            line->setText(diagnostic);
            line->setWordWrap(true);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(line);
        }
        membersLayout_->addWidget(row);
        // Shown at once, as the buttons are, so that the size hint the editor reads after a
        // refresh counts it. Under a collapsed list it stays out of sight.
        row->show();
        memberRows_.push_back(row);
    }
    drawnRows_ = std::move(rows);
}

void WorkspaceMigrationPanel::rebuildActions(const WorkspaceMigrationOperation& pending)
{
    // Each button acts on the operation as last drawn.
    actedOn_ = pending;
    // The operation above is stored even when the row is gone; only the buttons need it.
    if (!actions_)
        return;
    std::vector<WorkspaceMigrationActionButton> buttons = workspaceMigrationActions(
        migration_->isRunning().value(), host_.isEditingMigrationDraft(), pending, model_->fields.savedDefinition.value());
    if (buttons == drawnActions_) {
        // The same buttons: only their texts follow the language.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            actionButtons_[i]->setText(L10n::text(buttons[i].title));
        return;
    }
    // Deleted at once, which leaves only the stretch in the layout. The new buttons then go in at
    // index 0, 1 and so on, in the order of the list.
    for (QPushButton* button : actionButtons_)
        delete button;
    actionButtons_.clear();
    for (const WorkspaceMigrationActionButton& button : buttons) {
        auto* made = new QPushButton(L10n::text(button.title), actions_);
        connect(made, &QPushButton::clicked, this, [this, action = button.action] { runAction(action); });
        // Before the stretch that keeps them at the leading edge.
        actionsLayout_->insertWidget(actionsLayout_->count() - 1, made);
        // Shown now, not on a later turn: the editor sizes the area to the panel at once.
        made->show();
        actionButtons_.push_back(made);
    }
    drawnActions_ = std::move(buttons);
}

void WorkspaceMigrationPanel::runAction(WorkspaceMigrationAction action)
{
    if (!actedOn_)
        return;
    // A copy, because an action can lead to refresh(), which overwrites or resets actedOn_ while
    // the action is still reading the operation.
    const WorkspaceMigrationOperation pending = *actedOn_;
    switch (action) {
    case WorkspaceMigrationAction::stop:
        stopMigration();
        break;
    case WorkspaceMigrationAction::resume:
        resumeMigration(pending);
        break;
    case WorkspaceMigrationAction::restartWithLatestConfiguration:
        restartWithLatestConfiguration(pending);
        break;
    case WorkspaceMigrationAction::adjustLayout:
        adjustMigrationLayout(pending);
        break;
    case WorkspaceMigrationAction::cancel:
        cancelPendingMigration(pending);
        break;
    }
}

// Only asks for the stop: it sets the flag and a message and does not wait. Setting the message
// brings the panel up to date through its observer. Does nothing when the migration is not
// running.
void WorkspaceMigrationPanel::stopMigration()
{
    if (!migration_->isRunning().value())
        return;
    migration_->setCancellationRequested(true);
    migration_->messageContent().set(
        L10n::Message(QStringLiteral("正在等待已发出的调用返回；已移动的窗口保留当前位置。")));
}

void WorkspaceMigrationPanel::resumeMigration(const WorkspaceMigrationOperation& pending)
{
    // The qualified name is needed, since the member function of the same name hides the free one.
    // In the editor view, startTask drops the task if the model has no coordinator.
    host_.startTask(sorvan::resumeMigration({migration_, model_, this, &host_}, pending.id()));
}

// Takes the definition saved at the time of the click, not one from the last drawing; with none
// saved it does nothing.
void WorkspaceMigrationPanel::restartWithLatestConfiguration(const WorkspaceMigrationOperation& pending)
{
    const std::optional<WorkspaceDefinition>& saved = model_->fields.savedDefinition.value();
    if (!saved)
        return;
    host_.startTask(sorvan::restartWithLatestConfiguration({migration_, model_, this, &host_}, pending, *saved));
}

// Loads the pending draft's layout into the editor's fields and selects the screen whose display
// key equals the target's. If the second of three screens matches, the index is 1; with no match,
// or no coordinator to look displays up with, it is -1.
void WorkspaceMigrationPanel::adjustMigrationLayout(const WorkspaceMigrationOperation& pending)
{
    WorkspaceEditorModel::Fields& fields = model_->fields;
    fields.layout.set(pending.draft.layout);
    std::int64_t index = -1;
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = model_->coordinator()) {
        const std::vector<platform::Screen>& screens = fields.screens.value();
        for (std::size_t i = 0; i < screens.size(); ++i) {
            if (WorkspaceLocationContext::displayKeyForScreen(screens[i], *coordinator->spaces().system.displays)
                == pending.target.displayUUID) {
                index = static_cast<std::int64_t>(i);
                break;
            }
        }
    }
    fields.screenIndex.set(index);
    // Set before refresh(), because rebuildActions asks the host for this state when it chooses
    // the buttons.
    host_.setEditingMigrationDraft(true);
    refresh();
}

// Unlike stopMigration, does not depend on the migration running; the work is the task that the
// migration itself returns.
void WorkspaceMigrationPanel::cancelPendingMigration(const WorkspaceMigrationOperation& pending)
{
    host_.startTask(migration_->cancel(pending.id()));
}

} // namespace sorvan
