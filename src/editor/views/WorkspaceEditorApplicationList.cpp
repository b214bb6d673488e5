/*
 * Lists what can be put into a layout position: open windows, applications to launch, and
 * applications whose windows could not be read. The model's fields notify, refresh() reads them
 * all again and brings the row widgets into line, and a click goes back to the model, for the pane
 * selected at that moment. Rows are cached by key, so a row keeps its identity, and with it the
 * focus, from one refresh to the next; the shown lists hold the current order. A row left out is
 * hidden, and is deleted only when the model no longer lists its subject. Arrow keys move between
 * the rows.
 */
#include "editor/views/WorkspaceEditorApplicationList.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceApplicationIcon.h"
#include "editor/views/WorkspaceEditorDrop.h"
#include "editor/views/WorkspaceEditorTask.h"
#include "localisation/L10n.h"
#include "views/Appearance.h"
#include "views/BusyIndicator.h"
#include "views/RovingFocus.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The label gets no colour here; applyColors() sets it, and sets it again when the palette
// changes.
QLabel* caption(QWidget* parent, QFont::Weight weight)
{
    auto* label = new QLabel(parent);
    label->setFont(views::systemFont(12, weight));
    return label;
}

} // namespace

WorkspaceEditorApplicationList::WorkspaceEditorApplicationList(std::shared_ptr<WorkspaceEditorModel> model,
                                                               std::shared_ptr<const platform::ApplicationIcons> icons,
                                                               QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , icons_(std::move(icons))
    , refreshButton_(new QPushButton(this))
    , search_(new QLineEdit(this))
    , spinner_(new views::BusyIndicator(views::BusyIndicator::small, this))
    , scroll_(new QScrollArea(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout();
    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("applicationsHeading"));
    heading->setFont(views::systemFont(13, QFont::Bold));
    header->addWidget(heading);
    header->addStretch(1);
    refreshButton_->setFlat(true);
    refreshButton_->setFixedSize(22, 22);
    refreshButton_->setCursor(Qt::PointingHandCursor);
    header->addWidget(refreshButton_);
    column->addLayout(header);

    search_->setClearButtonEnabled(true);
    column->addWidget(search_);
    column->addWidget(spinner_, 0, Qt::AlignLeft);

    scroll_->setFrameShape(QFrame::NoFrame);
    // The rows are the stop; the list around them is none.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("applicationListContent"));
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    // Both groups and the error title must exist before retranslate() at the end of the
    // constructor, which writes to their labels without checking them. The order of the calls is
    // also the order on screen.
    buildGroup(windows_, list_);
    buildGroup(launch_, list_);
    readErrorTitle_ = caption(content, QFont::DemiBold);
    list_->addWidget(readErrorTitle_);
    list_->addStretch(1);
    scroll_->setWidget(content);
    scroll_->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    connect(refreshButton_, &QPushButton::clicked, this,
            [this] { startEditorTask(*model_, model_->reloadApplications()); });
    // textEdited reports only the user's edits, not setText(), so refresh() can write the query
    // back into the field without starting a loop.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->fields.query.set(text); });

    WorkspaceEditorModel::Fields& fields = model_->fields;
    // The argument is generic because the fields have different types, and it is ignored:
    // refresh() reads every field it needs from the model again.
    const auto changed = [this](const auto&) { refresh(); };
    observations_.push_back(fields.query.observe(changed));
    observations_.push_back(fields.isLoading.observe(changed));
    observations_.push_back(fields.isBusy.observe(changed));
    observations_.push_back(fields.selectedPane.observe(changed));
    observations_.push_back(fields.runningIDs.observe(changed));
    observations_.push_back(fields.applicationWindows.observe(changed));
    observations_.push_back(fields.applicationWindowErrors.observe(changed));
    // New choices come from a new read of the applications: their icons may have changed too.
    observations_.push_back(fields.choices.observe([this](const auto&) {
        iconCache_.clear();
        refresh();
    }));
    // Ends in refresh(), so this call sets the texts and colours and also makes the first rows.
    retranslate();
}

WorkspaceEditorApplicationList::~WorkspaceEditorApplicationList() = default;

// The box becomes a child of the widget that carries the list's layout. Its "empty" label and its
// rows share one column, and showRows() shows the label only while the group has no rows.
void WorkspaceEditorApplicationList::buildGroup(Group& group, QVBoxLayout* list)
{
    group.box = new QWidget(list->parentWidget());
    auto* column = new QVBoxLayout(group.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    group.title = caption(group.box, QFont::DemiBold);
    group.title->setContentsMargins(0, 8, 0, 0);
    column->addWidget(group.title);
    group.empty = caption(group.box, QFont::Normal);
    group.empty->setContentsMargins(0, 8, 0, 8);
    column->addWidget(group.empty);
    group.rows = new QVBoxLayout();
    group.rows->setContentsMargins(0, 0, 0, 0);
    group.rows->setSpacing(6);
    column->addLayout(group.rows);
    list->addWidget(group.box);
}

// The closing refresh() is needed for the language as well: the hints on the rows are looked up
// there and not here.
void WorkspaceEditorApplicationList::retranslate()
{
    findChild<QLabel*>(QStringLiteral("applicationsHeading"))->setText(lookedUp("应用"));
    refreshButton_->setToolTip(lookedUp("刷新应用列表"));
    refreshButton_->setAccessibleName(lookedUp("刷新应用列表"));
    search_->setPlaceholderText(lookedUp("搜索 App"));
    windows_.title->setText(lookedUp("已有窗口"));
    launch_.title->setText(lookedUp("可打开"));
    windows_.empty->setText(lookedUp("暂无应用"));
    launch_.empty->setText(lookedUp("暂无应用"));
    readErrorTitle_->setText(lookedUp("暂时无法读取窗口"));
    applyColors();
    refresh();
}

void WorkspaceEditorApplicationList::setEditingLocked(bool locked)
{
    // Besides saving work, this keeps a repeated lock from overwriting the remembered row after
    // the first lock has already taken its focus away.
    if (editingLocked_ == locked)
        return;
    editingLocked_ = locked;
    // The lock disables the rows, and Qt sends the focus of a disabled row away; the row
    // chosen from the keyboard has it again once the lock is over.
    QWidget* focused = QApplication::focusWidget();
    // The focus and the rows are read before refresh() disables anything; afterwards the focused
    // row would no longer be known. Focus outside the rows, such as in the search field, is not
    // remembered, since this lock does not disable that field.
    const std::vector<QWidget*> rows = shownRows();
    if (locked)
        focusBeforeLock_ = std::ranges::find(rows, focused) != rows.end() ? focused : nullptr;
    refresh();
    // A launch row is still disabled here if the applications are loading, and a row the search
    // has since filtered out is hidden. Neither gets the focus back, and the memory is cleared all
    // the same.
    if (!locked && focusBeforeLock_ && focusBeforeLock_->isEnabled() && focusBeforeLock_->isVisible())
        focusBeforeLock_->setFocus(Qt::OtherFocusReason);
    if (!locked)
        focusBeforeLock_ = nullptr;
}

void WorkspaceEditorApplicationList::setLocationContext(const WorkspaceLocationContext& context)
{
    if (locationContext_ == context)
        return;
    // The location shown on each window row is worked out from this context, so a new one needs a
    // full refresh().
    locationContext_ = context;
    refresh();
}

// The reference points into iconCache_ and is good only until the cache is cleared, so callers
// should use it at once and not keep it.
const QPixmap& WorkspaceEditorApplicationList::icon(const QString& bundleIdentifier)
{
    const auto cached = iconCache_.find(bundleIdentifier);
    if (cached != iconCache_.end())
        return cached->second;
    const qreal ratio = devicePixelRatioF();
    // The image is requested in device pixels: at a ratio of 2 it has twice iconSide on each side,
    // and setDevicePixelRatio() below makes it draw at iconSide again.
    const int side = static_cast<int>(WorkspaceEditorApplicationRow::iconSide * ratio);
    QPixmap pixmap;
    if (const std::optional<QImage> image =
            icons_ ? WorkspaceApplicationIcon::image(*icons_, bundleIdentifier, side) : std::nullopt) {
        pixmap = QPixmap::fromImage(*image);
        pixmap.setDevicePixelRatio(ratio);
    } else {
        pixmap = views::SymbolImage::pixmap(WorkspaceApplicationIcon::unknownSymbol, WorkspaceEditorApplicationRow::iconSide,
                                            views::secondaryColor(views::appearanceOf(palette())), ratio);
    }
    return iconCache_.emplace(bundleIdentifier, std::move(pixmap)).first->second;
}

// Finds the row for a key or makes it. The kind and the parent count only when the row is made; a
// cached row keeps those it has.
WorkspaceEditorApplicationRow* WorkspaceEditorApplicationList::row(
    std::map<QString, WorkspaceEditorApplicationRow*>& rows, const QString& key,
    WorkspaceEditorApplicationRow::Kind kind, QWidget* parent)
{
    auto found = rows.find(key);
    if (found == rows.end()) {
        auto* made = new WorkspaceEditorApplicationRow(kind, parent);
        made->installEventFilter(this);
        // Tab comes to the rows after the search field, wherever the row was made (Qt orders
        // only controls that take the focus); refresh then picks the one row Tab reaches.
        made->setFocusPolicy(Qt::TabFocus);
        setTabOrder(search_, made);
        made->setFocusPolicy(Qt::NoFocus);
        found = rows.emplace(key, made).first;
    }
    return found->second;
}

// Lays out the given rows in their order and records them as shown. Taking a widget out of a
// layout neither hides nor deletes it: going from A, B to B, C leaves A visible until refresh()
// hides it.
void WorkspaceEditorApplicationList::showRows(Group& group, std::vector<WorkspaceEditorApplicationRow*> rows)
{
    group.empty->setVisible(rows.empty());
    // An unchanged list leaves the layout alone, which is the usual case when only the content of
    // the rows has changed.
    if (rows == group.shown)
        return;
    for (WorkspaceEditorApplicationRow* shown : group.shown)
        group.rows->removeWidget(shown);
    for (WorkspaceEditorApplicationRow* row : rows) {
        group.rows->addWidget(row);
        row->show();
    }
    group.shown = std::move(rows);
}

// Brings every row into line with the model. The steps depend on their order: note the rows shown
// before, fill and place the new ones, hide those that fell out, delete those whose subject is
// gone, and only then choose the Tab stop from what is left.
void WorkspaceEditorApplicationList::refresh()
{
    using Kind = WorkspaceEditorApplicationRow::Kind;
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    const bool loading = fields.isLoading.value();
    const std::map<QString, QString>& errors = fields.applicationWindowErrors.value();
    const std::map<QString, std::vector<WorkspaceEditorWindowRow>>& applicationWindows =
        fields.applicationWindows.value();
    const auto failure = [&](const QString& bundleIdentifier) -> std::optional<QString> {
        const auto found = errors.find(bundleIdentifier);
        return found == errors.end() ? std::nullopt : std::optional(found->second);
    };

    spinner_->setVisible(loading);
    refreshButton_->setEnabled(!loading && !fields.isBusy.value());
    refreshButton_->setIcon(QIcon(views::SymbolImage::pixmap(
        QStringLiteral("arrow.clockwise"), 14, views::secondaryColor(views::appearanceOf(palette())),
        devicePixelRatioF())));
    // Written only when different, because setText() moves the cursor to the end and would disturb
    // someone typing in the middle of the query.
    if (search_->text() != fields.query.value())
        search_->setText(fields.query.value());

    // Collected now because showRows() overwrites the shown lists, and the rows that drop out
    // could not be found afterwards.
    std::vector<WorkspaceEditorApplicationRow*> previous;
    for (Group* group : {&windows_, &launch_})
        previous.insert(previous.end(), group->shown.begin(), group->shown.end());
    previous.insert(previous.end(), readErrorsShown_.begin(), readErrorsShown_.end());

    std::vector<WorkspaceEditorApplicationRow*> shownWindows;
    for (const WorkspaceApplicationChoice& choice : model_->choicesWithWindows()) {
        const QString& bundleIdentifier = choice.application.rawValue;
        const auto windows = applicationWindows.find(bundleIdentifier);
        if (windows == applicationWindows.end())
            continue;
        for (const WorkspaceEditorWindowRow& window : windows->second) {
            // The drag payload also serves as the row's key. dropGoneRows() builds its set of live
            // windows from the same payloads, so a change of key here must be made there too, or
            // rows still in use would be deleted.
            const QString payload = window.dragPayload();
            WorkspaceEditorApplicationRow* shown = row(windowRows_, payload, Kind::window, windows_.box);
            WorkspaceLocationPresentation::LiveWindow live;
            live.displayID = locationContext_.displayForFrame(window.window.bounds);
            live.spaceIDs = window.spaceIDs;
            live.diagnostic = window.diagnostic;
            live.compact = true;
            shown->setContent({icon(bundleIdentifier), choice.application.title, window.window.title,
                               WorkspaceLocationPresentation::forWindow(live, locationContext_),
                               failure(bundleIdentifier), lookedUp("将此窗口放入选中的布局位置"), payload});
            // Window rows stay usable while the applications load; launch rows below do not.
            shown->setEnabled(!editingLocked_);
            // The handler outlives this loop, and `window` refers to data in the model that a
            // later read may replace, so the ID is copied into it.
            const WorkspaceWindowID id = window.id();
            shown->onClick = [this, id] {
                // The pane is read at the click and not now, so the row acts on the selection of
                // that moment; with none selected the click does nothing.
                if (const std::optional<QUuid> pane = model_->fields.selectedPane.value())
                    startEditorTask(*model_, model_->assignWindow(id.application.rawValue, *pane, id));
            };
            shownWindows.push_back(shown);
        }
    }
    showRows(windows_, std::move(shownWindows));

    std::vector<WorkspaceEditorApplicationRow*> shownLaunches;
    for (const WorkspaceApplicationChoice& choice : model_->launchOnlyChoices()) {
        const QString& bundleIdentifier = choice.application.rawValue;
        WorkspaceEditorApplicationRow* shown = row(launchRows_, bundleIdentifier, Kind::launch, launch_.box);
        shown->setContent({icon(bundleIdentifier), choice.application.title, std::nullopt,
                           WorkspaceLocationPresentation::empty(), failure(bundleIdentifier),
                           lookedUp("加入应用启动配置；应用场景时启动"), workspaceLaunchDragPayload(bundleIdentifier)});
        shown->setEnabled(!editingLocked_ && !loading);
        shown->onClick = [this, bundleIdentifier] {
            if (const std::optional<QUuid> pane = model_->fields.selectedPane.value())
                model_->assignApplication(bundleIdentifier, *pane);
        };
        shownLaunches.push_back(shown);
    }
    showRows(launch_, std::move(shownLaunches));

    // The read-error rows sit in the list itself, after their title.
    std::vector<WorkspaceEditorApplicationRow*> shownErrors;
    // The editing lock does not disable these rows: a click on one shows a message and assigns
    // nothing.
    for (const WorkspaceApplicationChoice& choice : model_->choicesWithWindowErrors()) {
        const QString& bundleIdentifier = choice.application.rawValue;
        WorkspaceEditorApplicationRow* shown =
            row(readErrorRows_, bundleIdentifier, Kind::readError, list_->parentWidget());
        shown->setContent({icon(bundleIdentifier), choice.application.title, std::nullopt,
                           WorkspaceLocationPresentation::empty(), failure(bundleIdentifier),
                           lookedUp("点击查看原因和恢复方法"), QString()});
        shown->onClick = [this, bundleIdentifier] {
            // The reason is looked up at the click, so the message is the latest one recorded; if
            // the error has been cleared meanwhile, no text is passed.
            const std::map<QString, QString>& recorded = model_->fields.applicationWindowErrors.value();
            const auto found = recorded.find(bundleIdentifier);
            model_->showMessageText(found == recorded.end() ? std::nullopt : std::optional(found->second));
        };
        shownErrors.push_back(shown);
    }
    readErrorTitle_->setVisible(!shownErrors.empty());
    if (shownErrors != readErrorsShown_) {
        for (WorkspaceEditorApplicationRow* shown : readErrorsShown_)
            list_->removeWidget(shown);
        // The list holds the two group boxes at 0 and 1, the title at 2 and the stretch after it.
        // Two error rows therefore go in at 3 and 4 and push the stretch to 5, which keeps the
        // rows packed at the top.
        int at = list_->indexOf(readErrorTitle_) + 1;
        for (WorkspaceEditorApplicationRow* shown : shownErrors) {
            list_->insertWidget(at++, shown);
            shown->show();
        }
        readErrorsShown_ = std::move(shownErrors);
    }

    // Rows no longer shown are hidden, and kept for when the search finds them again.
    std::vector<WorkspaceEditorApplicationRow*> now;
    for (Group* group : {&windows_, &launch_})
        now.insert(now.end(), group->shown.begin(), group->shown.end());
    now.insert(now.end(), readErrorsShown_.begin(), readErrorsShown_.end());
    // Sorted by address only for the binary search below; the order on screen lives in the shown
    // lists.
    std::sort(now.begin(), now.end());
    // Only rows that really dropped out are hidden. Hiding them all and showing some again would
    // take the focus from a row that stays.
    for (WorkspaceEditorApplicationRow* was : previous) {
        if (!std::binary_search(now.begin(), now.end(), was))
            was->hide();
    }
    // Comes after the shown lists have been rebuilt, since those hold plain pointers to the rows
    // that may be deleted here.
    dropGoneRows();
    views::setRovingStop(shownRows(), tabStop_);
}

// The order is that of the screen from top to bottom: windows, launches, read errors. Arrow keys
// follow it, so Down on the last window row leads on to the first launch row.
std::vector<QWidget*> WorkspaceEditorApplicationList::shownRows() const
{
    std::vector<QWidget*> rows;
    for (const Group* group : {&windows_, &launch_})
        rows.insert(rows.end(), group->shown.begin(), group->shown.end());
    rows.insert(rows.end(), readErrorsShown_.begin(), readErrorsShown_.end());
    return rows;
}

// row() installs this filter on the rows it makes, which is what allows `watched` to be cast to a
// widget.
bool WorkspaceEditorApplicationList::eventFilter(QObject* watched, QEvent* event)
{
    // The row that last had the focus becomes the Tab stop, so Tab returns to it; the event itself
    // goes on to the row.
    if (event->type() == QEvent::FocusIn)
        tabStop_ = static_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
    // The keypad modifier is let through because macOS sets it on ordinary arrow keys. With
    // another modifier, such as Shift, the key is left to the row.
    if (step == 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    // At the list's end the focus stays.
    views::moveRovingFocus(shownRows(), *static_cast<QWidget*>(watched), step);
    // The key is consumed even when the focus could not move, so the scroll area does not scroll
    // in its place.
    return true;
}

// Deletes cached rows by what the model lists, not by what is shown: a row that only the search
// has hidden stays. Launch rows are checked against all choices, so an application that has since
// opened a window keeps its hidden launch row for later.
void WorkspaceEditorApplicationList::dropGoneRows()
{
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    std::set<QString> windows;
    for (const auto& [bundleIdentifier, rows] : fields.applicationWindows.value())
        for (const WorkspaceEditorWindowRow& window : rows)
            windows.insert(window.dragPayload());
    std::set<QString> applications;
    for (const WorkspaceApplicationChoice& choice : fields.choices.value())
        applications.insert(choice.application.rawValue);
    std::set<QString> failures;
    for (const auto& [bundleIdentifier, reason] : fields.applicationWindowErrors.value())
        failures.insert(bundleIdentifier);
    // A row whose window or application the model no longer lists can never show again. It
    // goes once its events are done: it may be the row whose click led here.
    const auto drop = [](std::map<QString, WorkspaceEditorApplicationRow*>& rows, const std::set<QString>& live) {
        for (auto row = rows.begin(); row != rows.end();) {
            if (live.contains(row->first)) {
                ++row;
                continue;
            }
            // Hidden at once because deleteLater() leaves the widget alive until control returns
            // to the event loop. Erasing the entry now means that a subject listed again in the
            // meantime gets a new row and not the dying one.
            row->second->hide();
            row->second->deleteLater();
            row = rows.erase(row);
        }
    };
    drop(windowRows_, windows);
    drop(launchRows_, applications);
    drop(readErrorRows_, failures);
}

// This and the two accessors below return only the rows now shown, in display order; cached rows
// that are hidden are left out.
std::vector<WorkspaceEditorApplicationRow*> WorkspaceEditorApplicationList::windowRows() const
{
    return windows_.shown;
}

std::vector<WorkspaceEditorApplicationRow*> WorkspaceEditorApplicationList::launchRows() const
{
    return launch_.shown;
}

std::vector<WorkspaceEditorApplicationRow*> WorkspaceEditorApplicationList::readErrorRows() const
{
    return readErrorsShown_;
}

void WorkspaceEditorApplicationList::applyColors()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    // HexArgb keeps the alpha of the colour, which the default form of name() would drop, turning
    // a translucent grey opaque.
    const QString secondary = QStringLiteral("color: %1;").arg(views::secondaryColor(appearance).name(QColor::HexArgb));
    const QString tertiary = QStringLiteral("color: %1;").arg(views::tertiaryColor(appearance).name(QColor::HexArgb));
    for (QLabel* label : {windows_.title, launch_.title, readErrorTitle_})
        label->setStyleSheet(secondary);
    for (QLabel* label : {windows_.empty, launch_.empty})
        label->setStyleSheet(tertiary);
}

void WorkspaceEditorApplicationList::keyPressEvent(QKeyEvent* event)
{
    // Typing a search and confirming it neither fills a position nor saves and closes the
    // editor: the rows it found wait for a click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && search_->hasFocus()) {
        // Accepting the key ends it here; left unaccepted, it would pass on to the parent widgets,
        // where a dialog may treat it as its default button.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkspaceEditorApplicationList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // readErrorTitle_ is the last label the constructor makes, so once it is set, the others that
    // applyColors() writes to exist as well.
    if (event->type() == QEvent::PaletteChange && readErrorTitle_) {
        iconCache_.clear();  // the stand-in symbol is drawn in the appearance's colour
        applyColors();
        refresh();
    }
}

} // namespace sorvan
