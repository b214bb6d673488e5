/*
 * Shows the location actions as two buttons and runs the picker behind the second. refresh() reads
 * the model, the migration engine and the host, lets workspaceEditorLocationHeader decide, and
 * applies the result to the buttons. The picker's choice lives in targetDisplayID_ and
 * targetSpaceID_; a new choice updates them and goes through refreshPicker(), which rebuilds the
 * picker's content and its move callback. Moves run as host tasks through moveWorkspace. The popup
 * is created on the first opening and reused while it exists.
 */
#include "editor/views/WorkspaceEditorLocationSection.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorDerivedValues.h"
#include "editor/views/WorkspaceEditorLocationChoices.h"
#include "editor/views/WorkspaceEditorLocationHeader.h"
#include "editor/views/WorkspaceEditorMigrationTasks.h"
#include "editor/views/WorkspaceEditorSectionHost.h"
#include "editor/views/WorkspaceLocationPicker.h"
#include "localisation/L10n.h"
#include "localisation/PluralRules.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"
#include "views/Appearance.h"
#include "views/AnchoredPopup.h"
#include "views/SymbolImage.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace sorvan {

// The header only declares this type, so the destructor has to be defined in this file: unique_ptr
// needs the complete type to delete it.
struct WorkspaceEditorLocationSection::Observations {
    ObservationToken language;
};

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// One reading of the engine, taken afresh for each use, so that running and pending come from the
// same migration state.
struct Now {
    std::shared_ptr<WorkspaceMigrationCoordinator> migration;
    bool running = false;
    std::optional<WorkspaceMigrationOperation> pending;
};

Now readNow(const WorkspaceEditorModel& model)
{
    Now now;
    // May be null. The shared pointer keeps the coordinator alive while its raw pointer is used
    // below.
    now.migration = model.migrationCoordinator();
    const std::optional<WorkspaceEditorMigrationState> state = workspaceEditorMigrationState(now.migration.get());
    now.running = isOperationRunning(model.fields.isBusy.value(), model.fields.isAssigning.value(), state);
    now.pending = pendingMigration(state, model.fields.savedDefinition.value());
    return now;
}

QDateTime currentTime(const WorkspaceEditorModel& model)
{
    const std::shared_ptr<WorkspaceCoordinator> coordinator = model.coordinator();
    // Evidence is stamped by the coordinator's clock when there is one, and by the system's UTC
    // time otherwise.
    return coordinator ? coordinator->clock().now() : QDateTime::currentDateTimeUtc();
}

} // namespace

WorkspaceEditorLocationSection::WorkspaceEditorLocationSection(std::shared_ptr<WorkspaceEditorModel> model,
                                                               WorkspaceEditorSectionHost& host, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , host_(host)
    , moveBack_(new QPushButton(this))
    , change_(new QPushButton(this))
    , observations_(std::make_unique<Observations>())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    moveBack_->setFlat(true);
    row->addWidget(moveBack_);
    row->addWidget(change_);
    connect(moveBack_, &QPushButton::clicked, this, [this] { moveMembersBack(); });
    connect(change_, &QPushButton::clicked, this, [this] { presentLocationPicker(); });
    // retranslate() reaches the picker only while the popup is visible; the second call also
    // updates one that is hidden.
    observations_->language = Localization::shared().observeResolved([this](AppLanguage) {
        retranslate();
        refreshPicker();
    });
    // This first pass already asks the model and the host for their state, so both must be able to
    // answer during construction.
    retranslate();
}

WorkspaceEditorLocationSection::~WorkspaceEditorLocationSection()
{
    // The popup is a window of its own; it goes with the section.
    delete popup_;
}

void WorkspaceEditorLocationSection::retranslate()
{
    moveBack_->setText(lookedUp("将成员移回 Scene 位置"));
    change_->setText(lookedUp("更改位置"));
    // The tooltip is translated too, but its wording depends on the state, so refresh() writes it.
    refresh();
}

void WorkspaceEditorLocationSection::refresh()
{
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    const Now now = readNow(*model_);
    const std::optional<WorkspaceDefinition>& saved = fields.savedDefinition.value();
    WorkspaceEditorLocationHeaderInput input;
    input.hasSavedDefinition = saved.has_value();
    input.hasMigrationCoordinator = now.migration != nullptr;
    input.hasLocationMismatch = model_->hasLocationMismatch();
    // This reads the saved definition, which is also where moveMembersBack() takes its target, and
    // not fields.location, which the picker uses.
    input.savedLocationIsBound =
        saved && std::holds_alternative<WorkspaceLocationBinding::Bound>(saved->location.cases());
    input.operationRunning = now.running;
    input.pendingMigration = now.pending;
    input.hasUnsavedChanges = host_.hasUnsavedChanges();
    const WorkspaceEditorLocationHeader header = workspaceEditorLocationHeader(input);

    setVisible(header.isPresent);
    moveBack_->setVisible(header.showsMoveMembersBack);
    moveBack_->setEnabled(!header.isDisabled);
    change_->setEnabled(!header.isDisabled);
    change_->setToolTip(L10n::text(header.changeLocationToolTip));
    // The symbol is drawn again only for another appearance.
    const views::Appearance appearance = views::appearanceOf(palette());
    if (symbolAppearance_ != appearance) {
        symbolAppearance_ = appearance;
        change_->setIcon(QIcon(views::SymbolImage::pixmap(QStringLiteral("display.and.arrow.down"), 14,
                                                          views::primaryColor(appearance), devicePixelRatioF())));
    }
    // A hidden picker can wait, because presentLocationPicker() refreshes it before showing it.
    if (popup_ && popup_->isVisible())
        refreshPicker();
}

bool WorkspaceEditorLocationSection::isLocationPickerPresented() const
{
    return popup_ && popup_->isVisible();
}

WorkspaceLocationPicker* WorkspaceEditorLocationSection::picker() const
{
    // This tests for the popup object, not for its visibility; isLocationPickerPresented() tells
    // whether it is on screen. The cast relies on presentLocationPicker() being the place that
    // sets the content.
    return popup_ ? static_cast<WorkspaceLocationPicker*>(popup_->content()) : nullptr;
}

void WorkspaceEditorLocationSection::presentLocationPicker()
{
    // This must come first, since the display and the default desktop below are both chosen from
    // what the host then holds.
    host_.refreshLocationContext();
    targetDisplayID_ = initialTargetDisplay(model_->fields.location.value(), host_.locationContext());
    selectDefaultTargetSpace();
    if (!popup_) {
        auto* popup = new views::AnchoredPopup(change_);
        auto* picker = new WorkspaceLocationPicker(popup);
        // These two callbacks are set once and read the members when called, whereas onMove is
        // replaced at each refreshPicker(). They capture this, which holds because the destructor
        // deletes the popup and the picker with it.
        picker->onDisplayChosen = [this](const QString& display) { chooseTargetDisplay(display); };
        picker->onSpaceChosen = [this](std::uint64_t space) { chooseTargetSpace(space); };
        popup->setContent(picker);
        popup_ = popup;
    }
    refreshPicker();
    popup_->present();
}

void WorkspaceEditorLocationSection::chooseTargetDisplay(const QString& displayID)
{
    // Choosing the same display again keeps the desktop the user picked; going on would reset it
    // to the default.
    if (displayID == targetDisplayID_)
        return;
    targetDisplayID_ = displayID;
    // The old Space number belongs to the previous display, so a new one is chosen before the
    // picker is drawn.
    selectDefaultTargetSpace();
    refreshPicker();
}

void WorkspaceEditorLocationSection::chooseTargetSpace(std::uint64_t spaceID)
{
    // The number is stored unchecked; selectedTargetEvidence() returns none if it is not an
    // ordinary desktop of the target display.
    targetSpaceID_ = spaceID;
    refreshPicker();
}

void WorkspaceEditorLocationSection::selectDefaultTargetSpace()
{
    targetSpaceID_ = defaultTargetSpace(host_.locationContext(), host_.locationTopology(), targetDisplayID_);
}

std::optional<WorkspaceLocationEvidence> WorkspaceEditorLocationSection::selectedTargetEvidence() const
{
    // The qualifier is needed to reach the free function, as the plain name would find this
    // member. The evidence is built anew at each call, with a new observation time.
    return sorvan::selectedTargetEvidence(host_.locationTopology(), targetDisplayID_, targetSpaceID_,
                                          currentTime(*model_));
}

void WorkspaceEditorLocationSection::refreshPicker()
{
    WorkspaceLocationPicker* shown = picker();
    if (!shown)
        return;
    const WorkspaceLocationContext& context = host_.locationContext();
    const std::optional<WorkspaceSpaceTopology>& topology = host_.locationTopology();
    WorkspaceLocationPickerContent content;
    // Incremented before use, so the first display reads "屏幕 1"; the numbers follow the context's
    // order.
    int row = 0;
    for (const WorkspaceLocationDisplay& display : context.displays)
        content.displays.emplace_back(display.id, L10n::text(L10n::message("屏幕 ", ++row, " · ", display.name)));
    content.targetDisplayID = targetDisplayID_;
    for (const WorkspaceSpaceDescriptor& space : targetSpaces(topology, targetDisplayID_))
        content.spaces.emplace_back(space.id.rawValue, spaceTitle(context, topology, targetDisplayID_, space.id.rawValue));
    content.targetSpaceID = targetSpaceID_;
    const std::optional<WorkspaceLocationEvidence> target = selectedTargetEvidence();
    // The target is wrapped as a bound location only so that forBinding can present it; the
    // Scene's own binding is untouched.
    if (target)
        content.target = WorkspaceLocationPresentation::forBinding(WorkspaceLocationBinding::bound(*target),
                                                                   context);
    const std::optional<WorkspaceDefinition>& saved = model_->fields.savedDefinition.value();
    content.memberText = L10n::text(
        L10n::counted(L10n::message("将移动 ", saved ? saved->members.size() : 0, " 个成员窗口，并在目标屏幕应用布局。"), 0));
    content.moveEnabled = !isMoveToTargetDisabled(readNow(*model_).running, model_->fields.location.value(), target);
    content.diagnostic = context.diagnostic;
    shown->setContent(content);
    // Another display's rows may want another width.
    if (popup_->isVisible())
        popup_->fitContent();
    // The move takes the place shown when the button was drawn.
    shown->onMove = [this, workspaceID = saved ? saved->workspaceID : QUuid(), target] {
        // Without a target the callback does nothing. With one it uses the ID and place captured
        // by value, not the members as they stand at the click.
        if (target)
            moveSceneToTarget(workspaceID, *target);
    };
}

void WorkspaceEditorLocationSection::moveMembersBack()
{
    // The state is read again at the click, because the button reflects the last refresh and the
    // engine or the saved Scene may have changed since.
    const Now now = readNow(*model_);
    const std::optional<WorkspaceDefinition>& saved = model_->fields.savedDefinition.value();
    if (!now.migration || !saved)
        return;
    const auto* bound = std::get_if<WorkspaceLocationBinding::Bound>(&saved->location.cases());
    if (!bound)
        return;
    // The section is passed along so that the task can skip the view's steps if the section is
    // gone by the time the move ends.
    host_.startTask(moveWorkspace({now.migration, model_, this, &host_}, saved->workspaceID, bound->evidence));
}

// Both parameters are copies, so they stay good even if refreshPicker() replaces the callback that
// made this call.
void WorkspaceEditorLocationSection::moveSceneToTarget(QUuid workspaceID, WorkspaceLocationEvidence target)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> migration = model_->migrationCoordinator();
    if (!migration)
        return;
    // The picker is closed before the task starts, so it does not stay open over a running move.
    if (popup_)
        popup_->close();
    host_.startTask(moveWorkspace({migration, model_, this, &host_}, workspaceID, std::move(target)));
}

} // namespace sorvan
