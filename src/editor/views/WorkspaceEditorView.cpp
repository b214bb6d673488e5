#include "editor/views/WorkspaceEditorView.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorApplicationList.h"
#include "editor/views/WorkspaceEditorDerivedValues.h"
#include "editor/views/WorkspaceEditorDiscardQuestion.h"
#include "editor/views/WorkspaceEditorDrop.h"
#include "editor/views/WorkspaceEditorFooterState.h"
#include "editor/views/WorkspaceEditorLayoutSlots.h"
#include "editor/views/WorkspaceEditorSceneLocation.h"
#include "editor/views/WorkspaceEditorScreenRow.h"
#include "editor/views/WorkspaceEditorTask.h"
#include "editor/views/WorkspaceEditorTemplateButton.h"
#include "foundation/Observable.h"
#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "model/WorkspaceDisplayName.h"
#include "platform/ApplicationNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkspaceNotifications.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"
#include "views/Appearance.h"
#include "views/BusyIndicator.h"
#include "views/ElidedText.h"
#include "views/ElidingLabel.h"
#include "views/LineBreaks.h"
#include "views/RovingFocus.h"
#include "views/SidewaysScrollArea.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanAccent.h"
#include "views/theme/SorvanFocusRing.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace sorvan {

struct WorkspaceEditorView::Observations {
    std::vector<ObservationToken> fields;
    std::vector<ObservationToken> migration;
    ObservationToken language;
    ObservationToken screenParameters;
    ObservationToken activeSpace;
    ObservationToken locationMismatches;
    ObservationToken busyScenes;
    std::map<QUuid, WorkspaceWindowID> savedWindowSelections;
    // A new Scene's name and layout as the editor first showed them.
    WorkspaceEditorOpening opening;
};

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// As tall as the strip one editor shows of another it lies over.
constexpr int titleStripHeight = 24;

// A one-pixel line between the window's rows or columns.
QFrame* divider(QFrame::Shape shape, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QLabel* headline(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(views::systemFont(13, QFont::Bold));
    return label;
}

std::optional<WorkspaceEditorMigrationState> migrationState(WorkspaceMigrationCoordinator* coordinator)
{
    if (!coordinator)
        return std::nullopt;
    return WorkspaceEditorMigrationState{coordinator->operation().value(), coordinator->isRunning().value()};
}

// The view may go while these tasks wait (the coordinator replaces a hidden editor when its
// Scene is opened again): the model and the engine are still served, the view's own steps are
// skipped once it is gone. The appear task has no steps of the view's after it starts.

Task<void> reload(QPointer<WorkspaceEditorView> view, std::shared_ptr<WorkspaceEditorModel> model)
{
    co_await model->load();
    if (view)
        view->takeSelectionSnapshot();
}

Task<void> appear(std::shared_ptr<WorkspaceEditorModel> model)
{
    co_await model->reloadApplications();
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
    WorkspaceMigrationDraft draft{layout, operation.draft.placement};
    co_await migration->saveLayoutDraft(operation.id(), std::move(draft));
    const std::optional<WorkspaceMigrationOperation>& stored = migration->operation().value();
    if (!stored || stored->id() != operation.id() || stored->operationVersion <= operation.operationVersion
        || stored->draft.layout != model->fields.layout.value())
        co_return;
    if (view)
        view->setEditingMigrationDraft(false);
    co_await migration->resume(operation.id());
    co_await reload(view, model);
    if (view)
        view->refreshLocationContext();
}

} // namespace

WorkspaceEditorView::WorkspaceEditorView(std::shared_ptr<WorkspaceEditorModel> model,
                                         WorkspaceEditorViewServices services, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), services_(std::move(services))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    buildHeader(content);
    content->addWidget(divider(QFrame::HLine, this));
    buildMainArea(content);
    content->addWidget(divider(QFrame::HLine, this));
    buildMigrationArea(content);
    buildMessageArea(content);
    buildFooter(content);
    pointerShield_ = new QWidget(this);
    pointerShield_->hide();
    applyColors();
    observe();
    retranslate();
    placeSections();
}

WorkspaceEditorView::~WorkspaceEditorView()
{
    // The question is a child of this view: it goes first, answering no one, while the view
    // it would call back is still whole.
    if (discardQuestion_) {
        QObject::disconnect(discardQuestion_, nullptr, nullptr, nullptr);
        delete discardQuestion_.data();
    }
}

void WorkspaceEditorView::buildHeader(QBoxLayout* content)
{
    // The title strip takes the room above the name that the header's margin had.
    auto* title = new views::ElidingLabel(QString(), this);
    title->setObjectName(QStringLiteral("titleStrip"));
    title->setFont(views::systemFont(12, QFont::Medium));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(titleStripHeight);
    // The window's width is the other rows' to set: a long name is cut, whole in its tooltip.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    title->setContentsMargins(24, 0, 24, 0);
    titleStrip_ = title;
    content->addWidget(titleStrip_);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(24, 0, 24, 24);
    header->setSpacing(16);
    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("sceneSymbol"));
    symbol->setFixedSize(26, 26);
    header->addWidget(symbol);
    name_ = new QLineEdit(this);
    name_->setFont(views::systemFont(17, QFont::DemiBold));
    name_->setMinimumWidth(220);
    name_->setMaximumWidth(300);
    name_->setMinimumHeight(30);
    header->addWidget(name_, 1);
    nameReason_ = new QLabel(this);
    nameReason_->setObjectName(QStringLiteral("nameReason"));
    nameReason_->setFont(views::systemFont(12));
    nameReason_->setMinimumWidth(120);
    nameReason_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameReason_->hide();
    nameReason_->installEventFilter(this);
    header->addWidget(nameReason_, 1);
    sceneLocation_ = new views::ElidingLabel(QString(), this);
    sceneLocation_->setObjectName(QStringLiteral("sceneLocation"));
    sceneLocation_->setFont(views::systemFont(12));
    sceneLocation_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sceneLocation_->hide();
    header->addWidget(sceneLocation_, 2);
    header->addStretch(0);
    // The location section goes here (see locationSectionHost).
    locationHost_ = new QWidget(this);
    auto* location = new QHBoxLayout(locationHost_);
    location->setContentsMargins(0, 0, 0, 0);
    location->setSpacing(8);
    header->addWidget(locationHost_);
    content->addLayout(header);
    // A name is one line: a pasted line break is saved as the space the field shows for it,
    // so what is shown is what is saved.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setName(workspaceNameWithoutControls(text)); });
    name_->installEventFilter(this);
}

void WorkspaceEditorView::buildMainArea(QBoxLayout* content)
{
    auto* main = new QHBoxLayout();
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    auto* listColumn = new QWidget(this);
    listColumn->setObjectName(QStringLiteral("applicationListColumn"));
    listColumn->setFixedWidth(320);
    listColumn->setAutoFillBackground(true);
    listColumn->setBackgroundRole(QPalette::Base);
    auto* list = new QVBoxLayout(listColumn);
    list->setContentsMargins(18, 18, 18, 18);
    list->setSpacing(14);
    applicationList_ = new WorkspaceEditorApplicationList(model_, services_.icons, listColumn);
    list->addWidget(applicationList_);
    main->addWidget(listColumn);
    main->addWidget(divider(QFrame::VLine, this));
    auto* layoutColumn = new QVBoxLayout();
    layoutColumn->setContentsMargins(24, 24, 24, 24);
    layoutColumn->setSpacing(18);
    buildLayoutArea(layoutColumn);
    main->addLayout(layoutColumn, 1);
    content->addLayout(main, 1);
}

void WorkspaceEditorView::buildLayoutArea(QBoxLayout* column)
{
    templatesHeading_ = headline(this);
    column->addWidget(templatesHeading_);

    templateStrip_ = new QWidget(this);
    auto* strip = new QHBoxLayout(templateStrip_);
    // Room beside the first and last templates for the focus ring, which the strip would clip
    // (above and below it keeps inside the templates: the strip takes no height from the diagram).
    constexpr int ringReach = SorvanFocusRing::width + SorvanFocusRing::gap;
    strip->setContentsMargins(ringReach, 0, ringReach, 0);
    strip->setSpacing(10);
    for (const WorkspaceLayoutTemplate layoutTemplate : allWorkspaceLayoutTemplates()) {
        auto* button = new WorkspaceEditorTemplateButton(layoutTemplate, templateStrip_);
        connect(button, &QAbstractButton::clicked, this,
                [this, layoutTemplate] { model_->changeTemplate(layoutTemplate); });
        strip->addWidget(button);
        templateButtons_.push_back(button);
    }
    // Wider than the column at the window's first size: the arrows at its ends and the ordinary
    // wheel scroll it, and a button clicked or reached by the arrow keys comes wholly into view.
    auto* stripScroll = templateScroll_ = new views::SidewaysScrollArea(this);
    stripScroll->setObjectName(QStringLiteral("templateStripScroll"));
    stripScroll->setFocusPolicy(Qt::NoFocus);
    stripScroll->setWidget(templateStrip_);
    for (WorkspaceEditorTemplateButton* button : templateButtons_)
        connect(button, &QAbstractButton::clicked, stripScroll, [stripScroll, button] {
            stripScroll->ensureWidgetVisible(button, 0, 0);
        });
    stripScroll->setFixedHeight(templateStrip_->sizeHint().height());
    stripScroll->viewport()->setAutoFillBackground(false);
    templateStrip_->setAutoFillBackground(false);
    column->addWidget(stripScroll);

    auto* screenRow = new QHBoxLayout();
    screenHeading_ = headline(this);
    screenRow->addWidget(screenHeading_);
    screenRow->addStretch(1);
    screenSize_ = new QLabel(this);
    screenSize_->setFont(views::systemFont(12));
    screenRow->addWidget(screenSize_);
    column->addLayout(screenRow);

    // The layout canvas: the slots of the chosen screen, taking the space left.
    layoutSlots_ = new WorkspaceEditorLayoutSlots(model_, services_.icons, this);
    layoutSlots_->onDrop = [this](const QStringList& items, const QUuid& position) {
        return handleDrop(items, position);
    };
    column->addWidget(layoutSlots_, 1);

    hint_ = new QLabel(this);
    hint_->setWordWrap(true);
    hint_->setFont(views::systemFont(12));
    column->addWidget(hint_);
}

void WorkspaceEditorView::buildMigrationArea(QBoxLayout* content)
{
    migrationArea_ = new QScrollArea(this);
    migrationArea_->setObjectName(QStringLiteral("migrationArea"));
    migrationArea_->setFrameShape(QFrame::NoFrame);
    migrationArea_->setWidgetResizable(true);
    migrationArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    migrationArea_->setMaximumHeight(migrationAreaHeight);
    // The migration panel goes here (see migrationPanelHost).
    migrationHost_ = new QWidget();
    migrationHost_->setObjectName(QStringLiteral("migrationPanelHost"));
    auto* panel = new QVBoxLayout(migrationHost_);
    panel->setContentsMargins(16, 16, 16, 16);
    panel->setSpacing(9);
    panel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    migrationArea_->setWidget(migrationHost_);
    migrationArea_->hide();
    content->addWidget(migrationArea_);
    // The panel's actions sit under the scrolled part, so "停止后续迁移" is whole on screen
    // however far the rows reach.
    migrationActionsHost_ = new QWidget(this);
    migrationActionsHost_->setObjectName(QStringLiteral("migrationActionsHost"));
    migrationActionsHost_->setAttribute(Qt::WA_StyledBackground);
    auto* actions = new QVBoxLayout(migrationActionsHost_);
    actions->setContentsMargins(16, 0, 16, 12);
    migrationActionsHost_->hide();
    content->addWidget(migrationActionsHost_);
}

void WorkspaceEditorView::buildMessageArea(QBoxLayout* content)
{
    auto* area = new QScrollArea(this);
    messageArea_ = area;
    area->setObjectName(QStringLiteral("messageArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(messageAreaHeight);
    area->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget();
    holder->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 8, 24, 0);
    message_ = new QLabel(holder);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setFont(views::systemFont(12));
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(message_);
    column->addStretch(1);
    area->setWidget(holder);
    content->addWidget(area);
}

void WorkspaceEditorView::buildFooter(QBoxLayout* content)
{
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(20, 20, 20, 20);
    footer->setSpacing(12);
    spinner_ = new views::BusyIndicator(views::BusyIndicator::small, this);
    footer->addWidget(spinner_);
    // Takes the room the buttons leave and no more: a reason wider than that ends in "…".
    progress_ = new views::ElidingLabel(QString(), this);
    progress_->setFont(views::systemFont(12));
    progress_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    footer->addWidget(progress_, 1);
    keepMine_ = new QPushButton(this);
    useOther_ = new QPushButton(this);
    close_ = new QPushButton(this);
    save_ = new QPushButton(this);
    saveAndApply_ = new QPushButton(this);
    draft_ = new QPushButton(this);
    for (QPushButton* button : {keepMine_, useOther_, close_, save_, saveAndApply_, draft_})
        footer->addWidget(button);
    content->addLayout(footer);
    spinner_->hide();
    draft_->hide();
    keepMine_->hide();
    useOther_->hide();
    saveAndApply_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(save_, &QPushButton::clicked, this, [this] { startSave(false); });
    connect(saveAndApply_, &QPushButton::clicked, this, [this] { startSave(true); });
    connect(draft_, &QPushButton::clicked, this, [this] { startDraft(); });
    connect(keepMine_, &QPushButton::clicked, this,
            [this] { startEditorTask(*model_, model_->keepEditedVersion()); });
    connect(useOther_, &QPushButton::clicked, this, [this] { startEditorTask(*model_, model_->useOtherVersion()); });
}

void WorkspaceEditorView::observe()
{
    WorkspaceEditorModel::Fields& fields = model_->fields;
    const auto changed = [this](const auto&) { refresh(); };
    observations_ = std::make_unique<Observations>();
    std::vector<ObservationToken>& observed = observations_->fields;
    observed.push_back(fields.name.observe(changed));
    observed.push_back(fields.layout.observe(changed));
    observed.push_back(fields.applications.observe(changed));
    observed.push_back(fields.selectedWindows.observe(changed));
    observed.push_back(fields.windowMatches.observe(changed));
    observed.push_back(fields.location.observe(changed));
    observed.push_back(fields.screens.observe(changed));
    observed.push_back(fields.screenIndex.observe(changed));
    observed.push_back(fields.isBusy.observe(changed));
    observed.push_back(fields.isLoading.observe(changed));
    observed.push_back(fields.isAssigning.observe(changed));
    observed.push_back(fields.messageContent.observe(changed));
    observed.push_back(fields.progress.observe(changed));
    observed.push_back(fields.conflictingDefinition.observe(changed));
    observed.push_back(fields.saveUnanswered.observe(changed));
    // A save that succeeded makes what the editor holds the saved state, the windows its apply
    // chose included.
    observed.push_back(fields.savedEdits.observe([this](const auto&) { takeSelectionSnapshot(); }));
    observed.push_back(fields.savedDefinition.observe([this](const auto&) {
        observeMigration();
        refresh();
    }));
    observations_->language = Localization::shared().observeResolved([this](AppLanguage) { retranslate(); });
    // The displays or the current Space changed: the location and the windows' places are news.
    const auto moved = [this](const platform::Notification&) {
        refreshLocationContext();
        startApplicationsReload();
    };
    if (services_.notifications)
        observations_->screenParameters = services_.notifications->addObserver(
            platform::ApplicationNotifications::didChangeScreenParameters, nullptr, moved);
    if (services_.workspaceNotifications)
        observations_->activeSpace = services_.workspaceNotifications->addObserver(
            platform::WorkspaceNotifications::activeSpaceDidChange, nullptr, moved);
    // Whether the Scene's windows strayed from its place: "将成员移回 Scene 位置" follows.
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = model_->coordinator()) {
        observations_->locationMismatches = coordinator->observeLocationMismatches([this] { refresh(); });
        // An apply of the Scene from the drawer greys Save and says why until it ends.
        observations_->busyScenes = coordinator->observeBusyScenes([this] { refresh(); });
    }
    observeMigration();
}

void WorkspaceEditorView::retranslate()
{
    name_->setPlaceholderText(lookedUp("场景名称，例如：开发、写作"));
    name_->setAccessibleName(lookedUp("场景名称"));
    templatesHeading_->setText(lookedUp("布局模板"));
    for (WorkspaceEditorTemplateButton* button : templateButtons_)
        button->retranslate();
    templateScroll_->setArrowNames(lookedUp("向左滚动"), lookedUp("向右滚动"));
    applicationList_->retranslate();
    layoutSlots_->retranslate();
    screenHeading_->setText(lookedUp("屏幕布局"));
    hint_->setText(views::withEndHeldTogether(lookedUp(
        "从左侧拖入窗口或 App，或先选择布局位置，再点击左侧条目。应用时启动并排列窗口，尺寸以 App 实际支持为准。")));
    close_->setText(lookedUp("关闭"));
    save_->setText(lookedUp("保存"));
    saveAndApply_->setText(lookedUp("保存并应用"));
    draft_->setText(lookedUp("保存布局草稿并继续"));
    keepMine_->setText(lookedUp("保留我的版本"));
    useOther_->setText(lookedUp("使用另一版本"));
    refresh();
}

// The derived values as read now.
struct WorkspaceEditorView::Derived {
    std::shared_ptr<WorkspaceMigrationCoordinator> migration;
    std::optional<WorkspaceEditorMigrationState> state;
    std::optional<WorkspaceMigrationOperation> pending;
    bool running = false;
    bool editingLocked = false;
    bool layoutLocked = false;
};

WorkspaceEditorView::Derived WorkspaceEditorView::derived() const
{
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    Derived values;
    values.migration = model_->migrationCoordinator();
    values.state = migrationState(values.migration.get());
    values.pending = sorvan::pendingMigration(values.state, fields.savedDefinition.value());
    values.running = sorvan::isOperationRunning(fields.isBusy.value(), fields.isAssigning.value(), values.state);
    values.editingLocked = sorvan::isEditingLocked(values.running, values.pending);
    values.layoutLocked = sorvan::isLayoutLocked(values.running, values.pending, editingMigrationDraft_);
    return values;
}

std::optional<WorkspaceMigrationOperation> WorkspaceEditorView::pendingMigration() const
{
    return derived().pending;
}

bool WorkspaceEditorView::isOperationRunning() const
{
    return derived().running;
}

bool WorkspaceEditorView::isEditingLocked() const
{
    return derived().editingLocked;
}

bool WorkspaceEditorView::isLayoutLocked() const
{
    return derived().layoutLocked;
}

void WorkspaceEditorView::applyColors()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor accent = sorvanAccent(appearance);
    QPalette tinted = tintedWithSorvanAccent(palette());
    if (name_->palette() != tinted)
        name_->setPalette(tinted);
    QPalette titlePalette = titleStrip_->palette();
    titlePalette.setColor(QPalette::WindowText, views::secondaryColor(appearance));
    if (titleStrip_->palette() != titlePalette)
        titleStrip_->setPalette(titlePalette);
    const auto symbol = findChild<QLabel*>(QStringLiteral("sceneSymbol"));
    symbol->setPixmap(views::SymbolImage::pixmap(QStringLiteral("rectangle.3.group"), 26, accent, devicePixelRatioF()));
    QColor areaGround = accent;
    areaGround.setAlphaF(0.05f);
    const QString ground = QStringLiteral("#migrationArea, #migrationPanelHost, #migrationActionsHost { background: %1; }")
                               .arg(areaGround.name(QColor::HexArgb));
    migrationArea_->setStyleSheet(ground);
    migrationActionsHost_->setStyleSheet(ground);
    const QString secondary = views::secondaryColor(appearance).name(QColor::HexArgb);
    screenSize_->setStyleSheet(QStringLiteral("color: %1;").arg(secondary));
    hint_->setStyleSheet(QStringLiteral("color: %1;").arg(secondary));
    progress_->setStyleSheet(progressStyledRunning_ ? QString() : QStringLiteral("color: %1;").arg(secondary));
    // The warning's orange, darkened on the light ground until it reads there.
    const QColor warning = views::legibleOn(views::systemColor(views::SystemColor::orange, appearance),
                                            palette().color(QPalette::Window));
    message_->setStyleSheet(QStringLiteral("color: %1;").arg(warning.name()));
    // Prominent buttons carry the fixed tint in both appearances. Disabled, they step back
    // behind the enabled buttons: a faint fill and dimmed text, never a lighter one in the dark.
    const bool dark = appearance == views::Appearance::dark;
    const QColor disabledGround = dark ? QColor::fromRgbF(1, 1, 1, 0.07f) : QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.45f);
    const QColor disabledText = dark ? QColor::fromRgbF(1, 1, 1, 0.3f) : QColor::fromRgbF(1, 1, 1, 0.85f);
    for (QPushButton* prominent : {saveAndApply_, draft_}) {
        prominent->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: 5px;"
                                                " padding: 4px 12px; }"
                                                "QPushButton:disabled { background-color: %2; color: %3; }")
                                     .arg(sorvanAccentFixed().name(), disabledGround.name(QColor::HexArgb),
                                          disabledText.name(QColor::HexArgb)));
    }
}

void WorkspaceEditorView::refresh()
{
    // Guarded: a section may make its controls again as it redraws.
    const QPointer<QWidget> focused = window()->focusWidget();
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    // Shown without direction overrides, as the card shows it; the saved name keeps them
    // until the person edits it.
    const QString shownName = workspaceNameWithoutControls(fields.name.value());
    titleStrip_->setWholeText(shownName.isEmpty() ? lookedUp("新建 Scene") : shownName);
    if (name_->text() != shownName) {
        // Typing keeps its place when the text comes back changed (a pasted line break).
        const int cursor = name_->cursorPosition();
        const bool typing = name_->hasFocus();
        name_->setText(shownName);
        if (typing)
            name_->setCursorPosition(std::min(cursor, static_cast<int>(shownName.size())));
    }

    const std::optional<WorkspaceLayoutTemplate> matching = model_->matchingTemplate();
    std::vector<QWidget*> templates;
    QWidget* chosen = nullptr;
    for (WorkspaceEditorTemplateButton* button : templateButtons_) {
        button->setSelected(matching == button->layoutTemplate());
        templates.push_back(button);
        if (button->isSelected())
            chosen = button;
    }
    // The strip is one stop: Tab comes to the chosen template, unless the arrows are at work.
    if (!templateStrip_->isAncestorOf(focusWidget()))
        views::setRovingStop(templates, chosen);

    const std::optional<platform::Screen> screen = model_->selectedScreen();
    const std::optional<L10n::Message> size =
        screen ? workspaceEditorScreenSizeText(screen->visibleFrame) : std::nullopt;
    screenSize_->setVisible(size.has_value());
    screenSize_->setText(size ? L10n::text(*size) : QString());

    // Where the Scene is from the moment its first window gives it a place, before any save.
    const std::optional<L10n::Message> place = workspaceEditorSceneLocation(fields.location.value(), location_.context);
    sceneLocation_->setWholeText(place ? L10n::text(*place) : QString());
    sceneLocation_->setVisible(place.has_value());

    const std::optional<QString> message = model_->message();
    message_->setText(message.value_or(QString()));
    // Without a message its room goes to what lies above (see fitMigrationArea).
    const bool showsMessage = !message_->text().isEmpty();
    const int heightBefore = messageArea_->height();
    fitMessageArea();
    if (messageArea_->isVisibleTo(this) != showsMessage || messageArea_->height() != heightBefore) {
        messageArea_->setVisible(showsMessage);
        if (layout() && isVisible())
            layout()->activate();
    }

    const Derived now = derived();
    WorkspaceEditorFooterInput input;
    input.operationRunning = now.running;
    input.editingLocked = now.editingLocked;
    input.migrationRunning = now.state && now.state->isRunning;
    if (now.migration)
        input.migrationPhase = now.migration->phase().value();
    input.progress = fields.progress.value() ? L10n::text(*fields.progress.value()) : QString();
    input.memberCount = fields.applications.value().size();
    input.canSave = model_->canSave();
    input.nameMissing = isBlank(fields.name.value());
    input.sceneBusyElsewhere = model_->sceneBusyCause();
    input.unfinishedMigration =
        !now.running && now.pending && now.pending->status == WorkspaceMigrationStatus::active;
    input.offersDraftButton = editingMigrationDraft_ && now.pending && now.migration;
    input.sceneChangedElsewhere = fields.conflictingDefinition.value().has_value();
    input.saveUnanswered = fields.saveUnanswered.value();
    const WorkspaceEditorFooterState footer = workspaceEditorFooterState(input);

    applicationList_->setEditingLocked(now.editingLocked);
    layoutSlots_->setEditingLocked(now.editingLocked);
    spinner_->setVisible(now.running);
    progress_->setWholeText(L10n::text(footer.status));
    name_->setEnabled(!now.editingLocked);
    templateStrip_->setEnabled(!now.layoutLocked);
    close_->setEnabled(footer.closeEnabled);
    save_->setVisible(!footer.showsDraftButton);
    saveAndApply_->setVisible(!footer.showsDraftButton);
    draft_->setVisible(footer.showsDraftButton);
    save_->setEnabled(footer.saveEnabled);
    saveAndApply_->setEnabled(footer.saveAndApplyEnabled);
    save_->setToolTip(footer.saveToolTip ? L10n::text(*footer.saveToolTip) : QString());
    // The reason a blank name greys Save is said where the name is typed, not only on hover.
    const bool nameBlocksSave = input.nameMissing && !footer.showsDraftButton && !footer.saveEnabled
                             && !now.running && !input.unfinishedMigration;
    nameReason_->setProperty("reason", nameBlocksSave ? L10n::text(L10n::Message("Scene 需要名称：输入名称后即可保存"))
                                                      : QString());
    nameReason_->setVisible(nameBlocksSave);
    fitNameReason();
    saveAndApply_->setToolTip(footer.saveAndApplyToolTip ? L10n::text(*footer.saveAndApplyToolTip) : QString());
    draft_->setEnabled(footer.draftEnabled);
    keepMine_->setVisible(footer.showsVersionChoice);
    useOther_->setVisible(footer.showsVersionChoice);
    keepMine_->setEnabled(footer.keepMineEnabled);
    useOther_->setEnabled(footer.useOtherEnabled);

    const std::optional<WorkspaceDefinition>& saved = fields.savedDefinition.value();
    const bool migrationShown = now.migration && saved && now.migration->workspaceID().value() == saved->workspaceID
                             && now.migration->phase().value() != WorkspaceMigrationPhase::idle;
    migrationArea_->setVisible(migrationShown);
    migrationActionsHost_->setVisible(migrationShown);

    // The status reads in the secondary colour at rest only.
    if (progressStyledRunning_ != now.running) {
        progressStyledRunning_ = now.running;
        applyColors();
    }

    pointerShield_->setVisible(fields.isAssigning.value());
    pointerShield_->raise();
    Q_EMIT stateChanged();
    keepFocusOnWhatActs(focused.data());
}

void WorkspaceEditorView::keepFocusOnWhatActs(QWidget* focused)
{
    const auto canAct = [](const QWidget* control) {
        return control && control->isVisibleTo(control->window()) && control->isEnabled();
    };
    // While an operation runs nearly every control is greyed, and Qt hands the focus of one
    // to the next still enabled (the search field), where the ring would claim the keys do
    // something: the editor holds them, and the control the person used has them back once
    // it can act.
    if (focused && focused != this && isAncestorOf(focused) && !canAct(focused)) {
        focusBeforeLock_ = focused;
        SorvanFocusRing::holdFocus(*this);
        return;
    }
    if (window()->focusWidget() != this) {
        focusBeforeLock_ = nullptr;
        return;
    }
    if (canAct(focusBeforeLock_))
        std::exchange(focusBeforeLock_, nullptr)->setFocus(Qt::OtherFocusReason);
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
    observed.push_back(migration->workspaceID().observe(changed));
}

QHBoxLayout* WorkspaceEditorView::locationSectionLayout() const
{
    return static_cast<QHBoxLayout*>(locationHost_->layout());
}

QVBoxLayout* WorkspaceEditorView::migrationPanelLayout() const
{
    return static_cast<QVBoxLayout*>(migrationHost_->layout());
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
    refresh();
}

bool WorkspaceEditorView::hasUnsavedChanges() const
{
    return sorvan::hasUnsavedChanges(model_->fields, observations_->savedWindowSelections);
}

QLabel* WorkspaceEditorView::sceneLocationLabel() const
{
    return sceneLocation_;
}

void WorkspaceEditorView::refreshLocationContext()
{
    const std::shared_ptr<WorkspaceCoordinator> coordinator = model_->coordinator();
    if (!coordinator)
        return;
    location_ = refreshedLocation(
        location_, coordinator->spaces().readTopology(coordinator->mainActor(),
                                                      WorkspaceSpaceReadBatch::make(coordinator->clock().now())));
    applicationList_->setLocationContext(location_.context);
    Q_EMIT locationContextChanged();
    // The Scene's place is said against the desktop in front, which may have changed.
    refresh();
}

Task<void> WorkspaceEditorView::reloadSavedScene()
{
    return reload(this, model_);
}

Task<void> WorkspaceEditorView::saveMigrationDraftAndContinue(std::shared_ptr<WorkspaceMigrationCoordinator> coordinator,
                                                              WorkspaceMigrationOperation operation)
{
    return continueAfterDraft(this, model_, std::move(coordinator), std::move(operation));
}

void WorkspaceEditorView::closeWindow()
{
    if (!mayCloseNow())
        return;
    if (const std::shared_ptr<WorkspaceEditorWindowing> window = model_->window())
        window->close();
}

bool WorkspaceEditorView::mayCloseNow()
{
    // A save that waits for the disk keeps the edit and writes it when the disk answers: the
    // editor's message said so, and closing throws nothing away.
    if (!holdsUnsavedEdit() || model_->fields.saveUnanswered.value())
        return true;
    askToDiscard(nullptr);
    return false;
}

bool WorkspaceEditorView::holdsUnsavedEdit() const
{
    const std::optional<WorkspaceEditorMigrationState> migration =
        workspaceEditorMigrationState(model_->migrationCoordinator().get());
    if (migration && (migration->isRunning || migration->operation)) {
        // A move under way, or one the journal holds, sets the Scene's place and windows itself
        // (until the catalog's new version reaches the editor) and finishes on the next start:
        // only what the person changed would be lost.
        const std::optional<WorkspaceDefinition>& saved = model_->fields.savedDefinition.value();
        return saved && (model_->fields.name.value() != saved->name || model_->fields.layout.value() != saved->layout);
    }
    return closingDiscardsAnEdit(model_->fields, observations_->savedWindowSelections, observations_->opening,
                                 saveTried_);
}

void WorkspaceEditorView::askToDiscard(std::function<void(bool discard)> answer)
{
    if (answer)
        discardAnswers_.push_back(std::move(answer));
    if (discardQuestion_) {
        views::presentWindow(*discardQuestion_);
        return;
    }
    // The question is this view's child: it never answers once the view has gone.
    discardQuestion_ = askToDiscardEdit(*this, [this](bool discard) {
        if (discard) {
            if (const std::shared_ptr<WorkspaceEditorWindowing> window = model_->window())
                window->close();
        }
        for (const auto& waiting : std::exchange(discardAnswers_, {}))
            waiting(discard);
    });
}

QMessageBox* WorkspaceEditorView::discardQuestion() const
{
    return discardQuestion_;
}

void WorkspaceEditorView::startDraft()
{
    const Derived now = derived();
    if (!now.migration || !now.pending)
        return;
    startEditorTask(*model_, saveMigrationDraftAndContinue(now.migration, *now.pending));
}

void WorkspaceEditorView::startApplicationsReload()
{
    startEditorTask(*model_, model_->reloadApplications());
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
        startEditorTask(*model_, model_->assignWindow(id.application.rawValue, position, id));
        return true;
    }
    return false;
}

void WorkspaceEditorView::startSave(bool apply)
{
    saveTried_ = true;
    startEditorTask(*model_, model_->saveAndApply(apply));
}

void WorkspaceEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Few of the editor's controls mark the focus themselves (the tiles, rows and templates
    // draw their own look): a person working from the keyboard sees where it is.
    SorvanFocusRing::install(*this);
    if (loaded_)
        return;
    loaded_ = true;
    // The default name the coordinator gave a new Scene is no edit of the person's; what they
    // change from here is.
    observations_->opening = {model_->fields.name.value(), model_->fields.layout.value()};
    takeSelectionSnapshot();
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = model_->coordinator()) {
        const std::optional<platform::Screen> screen = windowScreen ? windowScreen() : std::nullopt;
        location_.editorDisplayID =
            WorkspaceLocationContext::displayKeyForScreen(screen, *coordinator->spaces().system.displays);
    }
    refreshLocationContext();
    startEditorTask(*model_, appear(model_));
}

void WorkspaceEditorView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours drawn from the palette follow a change of appearance.
    if (event->type() == QEvent::PaletteChange && observations_) {
        applyColors();
        refresh();
    }
}

void WorkspaceEditorView::keyPressEvent(QKeyEvent* event)
{
    // The editor is no dialog, so no button takes these keys by itself: Return runs the focused
    // button (a push button, a template; Space they take by itself), else "保存并应用", and
    // Escape "关闭", each when offered and enabled, as a click on it would. A control that uses
    // the key itself (an open list's Escape, the search field's Return, a row, a tile) keeps it.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QAbstractButton* button = nullptr;
    if (isReturn) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        button = focused && isAncestorOf(focused) ? focused : saveAndApply_;
    } else if (event->key() == Qt::Key_Escape) {
        button = close_;
    }
    if (!button || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (button->isVisible() && button->isEnabled())
        button->click();
    event->accept();
}

bool WorkspaceEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nameReason_ && event->type() == QEvent::Resize) {
        fitNameReason();
    } else if (watched == name_ && event->type() == QEvent::FocusIn && !nameOffered_) {
        // The field takes the keyboard as the editor opens: its name (the default one of a
        // new Scene) is selected, so typing replaces it. Tab selects it by itself; a click
        // places the cursor.
        nameOffered_ = true;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason)
            name_->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceEditorView::fitNameReason()
{
    const QString reason = nameReason_->property("reason").toString();
    const QString shown = views::elidedToLines(reason, nameReason_->font(), nameReason_->width(), 2);
    if (nameReason_->text() != shown)
        nameReason_->setText(shown);
    const bool cut = shown.isEmpty() || (shown.endsWith(QChar(0x2026)) && !reason.endsWith(QChar(0x2026)));
    const QString tip = cut ? reason : QString();
    if (nameReason_->toolTip() != tip)
        nameReason_->setToolTip(tip);
}

void WorkspaceEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pointerShield_->setGeometry(rect());
    fitMessageArea();
    fitMigrationArea();
}

void WorkspaceEditorView::fitMessageArea()
{
    // A failure's words are longer in some languages than others; all of them show, and only
    // a message past the highest scrolls. The area spans the view: while it is hidden its own
    // width is stale (never laid out, it is a narrow default one), and a line measured there
    // would wrap into a band of many.
    const int wanted = messageArea_->widget()->heightForWidth(width());
    const int height = std::clamp(wanted, 0, messageAreaHighest);
    if (messageArea_->height() != height || messageArea_->minimumHeight() != height)
        messageArea_->setFixedHeight(height);
}

} // namespace sorvan
