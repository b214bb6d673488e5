/*
 * Ties the name field, layout diagram, message, progress text and buttons to a shared editor
 * model. Typing and clicks go to the model; observed field changes come back through refresh(),
 * which rewrites the widgets from the model's current values instead of tracking single changes.
 * Loading and saving are tasks spawned on the coordinator's main actor, the load at the first
 * show. A language change goes through retranslate(), which sets the fixed texts and ends in
 * refresh() for those that depend on state.
 */
#include "editor/views/WorkspaceEditorContent.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceLayoutDiagram.h"
#include "foundation/Observable.h"
#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvan {

// The observers capture the widget's bare this, so these tokens must not outlive it. The struct is
// completed here, which is why the destructor is defaulted in this file and not in the header.
struct WorkspaceEditorContent::Observations {
    std::vector<ObservationToken> fields;
    ObservationToken language;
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
    // The position's ID serves as both member and leaf ID. Map keys are unique, so one application
    // in two positions gives two distinct members.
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
    // With no coordinator the task is dropped here without being spawned.
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = model.coordinator())
        spawn(coordinator->mainActor().executor(), std::move(task));
}

} // namespace

WorkspaceEditorContent::WorkspaceEditorContent(std::shared_ptr<WorkspaceEditorModel> model,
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
    // Reserves the space even when there is no message, so the diagram above does not jump as
    // short messages come and go.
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
    layout->addLayout(footer);
    // The shortcut works through the button, so Escape does nothing while refresh() has Close
    // disabled.
    close_->setShortcut(QKeySequence(Qt::Key_Escape));
    saveAndApply_->setDefault(true);

    // textEdited reports the user's typing but not setText(), so the name written by refresh() is
    // not sent back to the model.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->setName(text); });
    connect(close_, &QPushButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    connect(save_, &QPushButton::clicked, this, [this] { startSave(false); });
    connect(saveAndApply_, &QPushButton::clicked, this, [this] { startSave(true); });

    WorkspaceEditorModel::Fields& fields = model_->fields;
    // Takes any field type and ignores the value, so one lambda serves every field below.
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
    observations_->language = Localization::shared().observeResolved([this](AppLanguage) { retranslate(); });
    // The first fill of texts and enabled states, once all widgets exist.
    retranslate();
}

WorkspaceEditorContent::~WorkspaceEditorContent() = default;

void WorkspaceEditorContent::retranslate()
{
    name_->setPlaceholderText(lookedUp("场景名称，例如：开发、写作"));
    name_->setAccessibleName(lookedUp("场景名称"));
    close_->setText(lookedUp("关闭"));
    save_->setText(lookedUp("保存"));
    saveAndApply_->setText(lookedUp("保存并应用"));
    refresh();
}

void WorkspaceEditorContent::refresh()
{
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    // setText() moves the cursor to the end. When "ab" becomes "axb" by typing and the model
    // already holds "axb", skipping the call leaves the cursor after the x.
    if (name_->text() != fields.name.value())
        name_->setText(fields.name.value());
    diagram_->setLayout(fields.layout.value(), diagramMembers(fields.applications.value()));
    message_->setText(model_->message().value_or(QString()));
    // Assigning a window (its chooser is modal) is no running operation.
    const bool running = fields.isBusy.value() && !fields.isAssigning.value();
    // While running, the model's own progress text wins and the reading text stands in when it is
    // empty. Otherwise the count of filled positions is shown, so three applications give "3
    // 个布局成员".
    progress_->setText(running ? fields.progress.value().isEmpty() ? lookedUp("正在读取窗口…") : fields.progress.value()
                               : L10n::text(L10n::message(static_cast<qint64>(fields.applications.value().size()), " 个布局成员")));
    name_->setEnabled(!running);
    close_->setEnabled(!running);
    save_->setEnabled(model_->canSave() && !running);
    // Saving needs only canSave(); applying also needs at least one filled position.
    saveAndApply_->setEnabled(model_->canSave() && !fields.applications.value().empty() && !running);
}

void WorkspaceEditorContent::startSave(bool apply)
{
    start(*model_, model_->saveAndApply(apply));
}

void WorkspaceEditorContent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again after each hide, but the load is requested only once. The flag is set
    // before the task starts, so it records the request and not a finished load.
    if (!loaded_) {
        loaded_ = true;
        start(*model_, model_->load());
    }
}

} // namespace sorvan
