/*
 * Shows a fixed-size window in which the user picks an open window or an application to launch,
 * and reports the choice through onChooseWindow or onLaunch. Two scans feed it: scanWindows reads
 * the running applications' windows, one application at a time, and present starts the search of
 * the application folders on the scan executor. Each fills a store of its own, from which
 * applyFilter derives the filtered list, the table, the selection and the buttons. Tasks resume on
 * the main executor, where the life token, and for windows also the scan number, decides whether a
 * result still counts.
 */
#include "session/views/WorkspaceApplicationPicker.h"

#include "foundation/CheckedConversion.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/RunOn.h"
#include "localisation/L10n.h"
#include "localisation/PluralRules.h"
#include "localisation/StringInterpolation.h"
#include "localisation/controller/LanguageController.h"
#include "platform/ApplicationBundle.h"
#include "platform/ApplicationIcons.h"
#include "platform/NotificationCenter.h"
#include "platform/OpenPanel.h"
#include "platform/ScreenMapping.h"
#include "platform/SystemWorkspace.h"
#include "platform/views/BitmapImage.h"
#include "session/views/WorkspaceSessionDesktop.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "views/Appearance.h"
#include "views/ElidedText.h"
#include "views/ElidingLabel.h"
#include "views/LineBreaks.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanFocusRing.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <unordered_set>

namespace sorvan {

namespace {

const char16_t windowTitleKey[] = u"添加应用窗口";
// Row height and icon side in points. makeCell lays out its labels by them, and fillTable takes
// the item height and the icon's pixel size from them.
constexpr int rowHeight = 54;
constexpr int iconSide = 30;

// The search goes through this joined text too, so a query can match across both parts, as in
// "Editor · Notes". A row without a window has the application's title alone.
QString windowRowName(const WorkspaceExistingWindowRow& row)
{
    return row.window ? row.application.title + QStringLiteral(" · ") + row.window->title : row.application.title;
}

// Whether `text` contains `query` as a search field finds it: case and diacritics ignored.
bool containsQuery(const QString& text, const QString& query)
{
    // KD splits é into e and a combining accent, and the accent is dropped, so "cafe" finds
    // "Café". It also replaces compatibility forms, such as a full-width Ａ by a plain A. Both
    // sides are folded the same way, or a query typed with an accent would find nothing.
    const auto folded = [](const QString& value) {
        QString decomposed = value.normalized(QString::NormalizationForm_KD);
        decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        return decomposed.toCaseFolded();
    };
    return folded(text).contains(folded(query));
}

// Builds the widget of one row. It has no parent yet; the list takes it over in setItemWidget. The
// object name "detail" is relied on: colourCell tells the reason from the name by it.
QWidget* makeCell(const QString& name, const QString& detail, const std::optional<QImage>& icon)
{
    auto* cell = new QWidget;
    cell->setFixedHeight(rowHeight);
    auto* image = new QLabel(cell);
    image->setObjectName(QStringLiteral("icon"));
    image->setGeometry(8, 12, iconSide, iconSide);
    if (icon) {
        QPixmap pixmap = QPixmap::fromImage(*icon);
        // An image 60 pixels wide gets the ratio 60 / 30 = 2 and fills the 30-point square at full
        // density. Without the ratio it would be drawn twice as large and cut off by the label.
        pixmap.setDevicePixelRatio(static_cast<qreal>(icon->width()) / iconSide);
        image->setPixmap(pixmap);
    }
    // A name too long for the row ends in "…"; a reason takes two lines, smaller than the
    // name, and ends in "…" past them. The row's tooltip holds both whole, also on a row that
    // cannot be chosen.
    auto* nameLabel = new views::ElidingLabel(name, cell);
    nameLabel->setObjectName(QStringLiteral("name"));
    nameLabel->setGeometry(48, 4, 444, 20);
    auto* detailLabel = new QLabel(cell);
    detailLabel->setObjectName(QStringLiteral("detail"));
    QFont small = nameLabel->font();
    // One and a half points smaller than the name, but not below 8: 13 gives 11.5, while 9 gives 8
    // and not 7.5.
    small.setPointSizeF(std::max(8.0, small.pointSizeF() - 1.5));
    detailLabel->setFont(small);
    detailLabel->setGeometry(48, 24, 444, rowHeight - 24 - 2);
    detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString shownDetail = views::elidedToLines(detail, small, detailLabel->width(), 2);
    detailLabel->setText(shownDetail);
    cell->setAccessibleName(L10n::text(L10n::Message(QStringLiteral("%1$@，%2$@"), {name, detail})));
    cell->setToolTip(name + QStringLiteral("\n") + detail);
    return cell;
}

// The row's texts in colours that read on its ground: the highlight on the chosen row, the
// list's own ground on the others, the reason dimmed yet legible on both.
void colourCell(QWidget& cell, bool chosen)
{
    // The cell inherits its palette from the list it sits in, so the highlight that colourCells
    // has set there arrives here. The labels paint their own text and do not follow the list's
    // highlighted-text role, hence the explicit colours.
    const QPalette list = cell.palette();
    const QColor ground = list.color(chosen ? QPalette::Highlight : QPalette::Base);
    const QColor name = views::legibleOn(list.color(chosen ? QPalette::HighlightedText : QPalette::Text), ground);
    QColor dimmed = name;
    dimmed.setAlphaF(0.72f);
    const QColor detail = views::legibleOn(dimmed, ground);
    for (auto* label : cell.findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, label->objectName() == QLatin1String("detail") ? detail : name);
        label->setPalette(palette);
    }
}

// Runs on a selection change and from updateButtons, since refilling the table makes new cells
// that have no colours yet. The palette is settled first and the cells follow, because colourCell
// reads the highlight from it.
void colourCells(QListWidget& table)
{
    // The chosen row's text must read on its highlight: the list's own text colour, the
    // highlight deepened (lightened, under dark text) until it reads well.
    QPalette palette = table.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QColor highlight = palette.color(group, QPalette::Highlight);
        const QColor text = palette.color(group, QPalette::Text);
        const bool lightText = text.lightnessF() > 0.5;
        // Each step changes the highlight's brightness by a factor of 1.1 and tests again, so a
        // highlight that already has a contrast of 4.8 is left alone. The cap of 20 steps ends the
        // loop for a colour that cannot get there, such as black, which lighter() leaves black.
        for (int step = 0; step < 20 && views::contrastRatio(text, highlight) < 4.8; ++step)
            highlight = lightText ? highlight.darker(110) : highlight.lighter(110);
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    // Set only on a difference, so that repeated calls cause no palette change, and no repaint for
    // it, once the highlight reads well.
    if (palette != table.palette())
        table.setPalette(palette);
    for (int row = 0; row < table.count(); ++row) {
        // The current row and the selection are separate states in Qt and can change one after the
        // other, so either marks a row as chosen.
        if (QWidget* cell = table.itemWidget(table.item(row)))
            colourCell(*cell, row == table.currentRow() || table.item(row)->isSelected());
    }
}
} // namespace

// The picker's titled window: closing it, by its button or by the picker, tells the picker
// once; Return runs a focused button (Space it takes by itself), else the primary action on
// the list's selection, also from the search field and the list, which pass the key on.
class WorkspaceApplicationPicker::Window final : public QWidget {
public:
    std::function<void()> willClose;
    std::function<void()> returnPressed;
    std::function<void()> escapePressed;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Runs before the base class handles the event, so the scan has been told to stop by the
        // time the window disappears.
        if (willClose)
            willClose();
        QWidget::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                // A disabled button swallows Return as well; otherwise the key would go on to the
                // primary action while another button has the focus.
                if (button->isEnabled())
                    button->click();
                return;
            }
            if (returnPressed) {
                returnPressed();
                return;
            }
        }
        if (event->key() == Qt::Key_Escape && escapePressed) {
            escapePressed();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

std::vector<WorkspaceApplicationChoice>
WorkspaceApplicationPicker::scanApplicationFolders(const std::vector<QUrl>& firstBundles,
                                                   const ApplicationFolderScanServices& services)
{
    // The namespace is needed: unqualified, the name would find this member, which would call
    // itself without end.
    return sorvan::scanApplicationFolders(firstBundles, services);
}

// Creates the controls, then connects them, and fills in the texts last, since setTexts and
// updateButtons use nearly all of them. The signals have to wait until after the tabs are added:
// the first addTab already changes the current tab, and the handler would meet controls that do
// not exist yet.
WorkspaceApplicationPicker::WorkspaceApplicationPicker(std::shared_ptr<WorkspaceWindowAccess> access,
                                                       WorkspaceWindowIDSet occupied, WorkspaceAdmissionRule admission,
                                                       WorkspaceApplicationPickerServices services)
    : access_(std::move(access))
    , occupied_(std::move(occupied))
    , admission_(std::move(admission))
    , services_(std::move(services))
    , window_(std::make_unique<Window>())
{
    window_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window_->setFixedSize(contentWidth, contentHeight);
    // The ring every window of Sorvan's shows around the control the keys reach, its list
    // included, whose chosen row is blue whether it has the keys or not.
    SorvanFocusRing::install(*window_);
    // Escape closes it (see Window): an apply or a live Scene goes on.
    views::setWindowRole(*window_, views::WindowRole{.level = views::WindowLevel::normal, .escapeClosesIt = true});
    // Qt's origin is the top left: a frame y from the bottom becomes 540 − y − height.
    const auto place = [](QWidget* control, int x, int y, int width, int height) {
        // The tabs at y 490 with height 30 land at 540 − 490 − 30 = 20 from the top, the list at
        // 540 − 94 − 342 = 104.
        control->setGeometry(x, contentHeight - y - height, width, height);
    };
    mode_ = new QTabBar(window_.get());
    // The tab indexes are the values of Mode, so the order of the tabs must match it. The tabs
    // start without text; setTexts names them.
    mode_->addTab(QString());
    mode_->addTab(QString());
    mode_->setExpanding(true);
    place(mode_, 20, 490, 520, 30);
    search_ = new QLineEdit(window_.get());
    search_->setClearButtonEnabled(true);
    place(search_, 20, 448, 520, 30);
    table_ = new QListWidget(window_.get());
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    place(table_, 20, 94, 520, 342);
    // Over the empty list, at its top, while a search finds nothing.
    noMatch_ = new QLabel(table_->viewport());
    noMatch_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noMatch_->setWordWrap(true);
    noMatch_->setForegroundRole(QPalette::PlaceholderText);
    noMatch_->setGeometry(16, 24, 520 - 2 * 16 - 4, 60);
    noMatch_->hide();
    hint_ = new QLabel(window_.get());
    QFont small = hint_->font();
    small.setPointSizeF(11);
    hint_->setFont(small);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    // Two lines: a hint longer in another language wraps instead of being cut.
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(hint_, 20, 54, 520, 38);
    hint_->setText(L10n::text(L10n::message("正在读取已打开应用的窗口…")));
    secondary_ = new QPushButton(window_.get());
    cancel_ = new QPushButton(window_.get());
    primary_ = new QPushButton(window_.get());

    // The destructor resets life_ before anything else, so a callback holding this weak token
    // finds it expired and leaves the picker alone. The wrapper also takes and drops whatever
    // arguments a signal brings.
    const std::weak_ptr<int> life = life_;
    const auto whileAlive = [life](auto body) {
        return [life, body](auto&&...) {
            if (life.lock())
                body();
        };
    };
    QObject::connect(mode_, &QTabBar::currentChanged, window_.get(), whileAlive([this] {
                         // Clearing announces a text change, and so filters, only when there was
                         // text; the explicit applyFilter below covers a field that was already
                         // empty.
                         search_->clear();
                         table_->setAccessibleName(L10n::text(mode() == launchMode ? L10n::message("可启动的应用")
                                                                                : L10n::message("已打开应用的窗口")));
                         applyFilter();
                     }));
    QObject::connect(search_, &QLineEdit::textChanged, window_.get(), whileAlive([this] { applyFilter(); }));
    QObject::connect(table_, &QListWidget::currentRowChanged, window_.get(), whileAlive([this] { updateButtons(); }));
    // The selection can change while the current row stays the same, which currentRowChanged does
    // not tell, so the colours follow the selection model as well.
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, window_.get(),
                     whileAlive([this] { colourCells(*table_); }));
    QObject::connect(table_, &QListWidget::itemDoubleClicked, window_.get(), whileAlive([this] { performPrimary(); }));
    QObject::connect(primary_, &QPushButton::clicked, window_.get(), whileAlive([this] { performPrimary(); }));
    QObject::connect(secondary_, &QPushButton::clicked, window_.get(), whileAlive([this] { performSecondary(); }));
    QObject::connect(cancel_, &QPushButton::clicked, window_.get(), whileAlive([this] { close(); }));
    window_->willClose = whileAlive([this] { windowWillClose(); });
    window_->returnPressed = whileAlive([this] { performPrimary(); });
    window_->escapePressed = whileAlive([this] { close(); });

    setTexts();
    updateButtons();
    if (services_.notifications) {
        languageObservation_ = services_.notifications->addObserver(
            LanguageController::languageDidChangeNotification, nullptr,
            [this, life](const platform::Notification&) {
                if (life.lock())
                    languageDidChange();
            });
    }
}

WorkspaceApplicationPicker::~WorkspaceApplicationPicker()
{
    // The token goes first: from here on, a callback or resumed task that checks it returns before
    // touching a member. The window's own callbacks are cleared while window_ still exists, so
    // that nothing it does on its way out reaches the picker.
    life_.reset();
    scanTask_.cancel();
    window_->willClose = nullptr;
    window_->returnPressed = nullptr;
    window_->escapePressed = nullptr;
}

// Sets the texts that stay the same whatever the rows are. Button labels and the hint come from
// updateButtons and applyFilter, so a change of language needs those as well.
void WorkspaceApplicationPicker::setTexts()
{
    window_->setWindowTitle(L10n::text(L10n::Message(QString::fromUtf16(windowTitleKey))));
    mode_->setTabText(windowMode, L10n::text(L10n::message("已有窗口")));
    mode_->setTabText(launchMode, L10n::text(L10n::message("启动应用")));
    search_->setPlaceholderText(L10n::text(L10n::message("搜索应用或窗口标题")));
    search_->setAccessibleName(L10n::text(L10n::message("搜索应用或窗口")));
    table_->setAccessibleName(
        L10n::text(mode() == launchMode ? L10n::message("可启动的应用") : L10n::message("已打开应用的窗口")));
}

WorkspaceApplicationPicker::Mode WorkspaceApplicationPicker::mode() const
{
    // Any index other than launchMode, including the −1 of a tab bar without a current tab, counts
    // as windowMode.
    return mode_->currentIndex() == launchMode ? launchMode : windowMode;
}

// Shows the picker and starts both scans, once: closing does not clear presented_, so a later call
// does nothing. The window scan comes first and does not depend on the scan executor.
void WorkspaceApplicationPicker::present(const WorkspaceRect& around)
{
    if (presented_)
        return;
    presented_ = true;
    // The content's top left, from its bottom-left origin over the middle of the Scene.
    const WorkspacePoint topLeft{around.midX() - contentWidth / 2.0, around.midY() - contentHeight / 2.0 + contentHeight};
    // In y-up coordinates the top edge lies above the middle: a Scene centred at y 450 gives 450 −
    // 270 + 540 = 720. The mapping turns that into Qt's y-down position; without a mapping the
    // numbers are used as they are.
    const QPointF position = services_.screenMapping ? services_.screenMapping->toQt(topLeft)
                                                     : QPointF(topLeft.x, topLeft.y);
    window_->move(position.toPoint());
    views::presentWindow(*window_);
    search_->setFocus();

    scanWindows();

    // The running applications are read here, on the main thread, and only the URLs of their
    // bundles travel to the scan executor.
    std::vector<QUrl> firstBundles;
    if (services_.workspace) {
        for (const platform::RunningApplication& running : services_.workspace->runningApplications()) {
            if (running.activationPolicy == platform::ApplicationActivationPolicy::regular && running.bundleURL)
                firstBundles.push_back(*running.bundleURL);
        }
    }
    // Without a scan executor no folder search starts; choosing an application through the open
    // panel does not depend on it.
    if (!services_.scanExecutor)
        return;
    // Whatever the coroutine needs comes in as a parameter, which its frame keeps. A capture would
    // belong to the lambda object, which is gone once present returns. self is a bare pointer, so
    // it is used only after the life token has been found alive.
    auto load = [](std::weak_ptr<int> life, WorkspaceApplicationPicker* self, Executor executor,
                   std::vector<QUrl> bundles, ApplicationFolderScanServices folders) -> Task<void> {
        auto scan = [bundles = std::move(bundles), folders = std::move(folders)] {
            return WorkspaceApplicationPicker::scanApplicationFolders(bundles, folders);
        };
        std::vector<WorkspaceApplicationChoice> found = co_await invokeOn(std::move(executor), std::move(scan));
        if (!life.lock())
            co_return;
        self->choices_ = std::move(found);
        // The result is stored in either mode, but the table is refilled only while the launch
        // list is showing; otherwise the next switch to that tab filters it.
        self->logListed(launchMode);
        if (self->mode() == launchMode)
            self->applyFilter();
    };
    spawn(services_.main.executor(),
          load(life_, this, services_.scanExecutor, std::move(firstBundles), services_.folders));
}

void WorkspaceApplicationPicker::close()
{
    window_->close();
}

QWidget* WorkspaceApplicationPicker::window() const
{
    return window_.get();
}

bool WorkspaceApplicationPicker::isVisible() const
{
    return window_->isVisible();
}

// Closing by the title bar or by close() leads here through closeEvent. Cancelling asks the window
// scan to stop, and the new number makes it stale even if a read is still finishing. The folder
// search is not tied to this number and may still deliver its list while the picker lives.
void WorkspaceApplicationPicker::windowWillClose()
{
    scanTask_.cancel();
    ++scanGeneration_;
}

// Goes through the tab bar, whose change handler clears the search and refills the table. Setting
// the mode that is already current changes nothing.
void WorkspaceApplicationPicker::setMode(Mode mode)
{
    mode_->setCurrentIndex(mode);
}

// Starts a fresh reading of the windows, for present and for the refresh button. The previous task
// is cancelled and outdated by the new number before the stores are rebuilt, so its late result
// cannot land among the new rows.
void WorkspaceApplicationPicker::scanWindows()
{
    scanTask_.cancel();
    const std::uint64_t number = ++scanGeneration_;

    std::vector<WorkspaceApplication> applications;
    if (services_.workspace) {
        std::unordered_set<QString> seen;
        for (const platform::RunningApplication& running : services_.workspace->runningApplications()) {
            // The bundle identifier is the key of an application's rows, so a process without one
            // is left out. Several processes with the same identifier make one entry, titled after
            // the first.
            if (running.activationPolicy != platform::ApplicationActivationPolicy::regular || !running.bundleIdentifier)
                continue;
            const QString& identifier = *running.bundleIdentifier;
            if (identifier == services_.ownBundleIdentifier || !seen.insert(identifier).second)
                continue;
            applications.push_back({identifier, running.localizedName.value_or(identifier)});
        }
    }
    std::vector<QString> titles;
    titles.reserve(applications.size());
    for (const WorkspaceApplication& application : applications)
        titles.push_back(application.title);
    running_.clear();
    // titleOrder gives indexes into titles, which are also those of applications. Each entry is
    // moved out, so an index may come up only once and applications must not be used afterwards.
    for (const std::size_t index : titleOrder(titles))
        running_.push_back(std::move(applications[index]));

    windowRowsByApplication_.clear();
    // A placeholder stands for each application until readWindows replaces it, so one that is slow
    // to answer does not look as if it were missing.
    for (const WorkspaceApplication& application : running_)
        windowRowsByApplication_[application.rawValue] = {readingRow(application)};
    applyFilter();
    scanTask_ = spawn(services_.main.executor(), readWindows(life_, static_cast<std::int64_t>(number)));
}

// Reads the applications in the order of running_ and stores the rows after each one, so the list
// fills up step by step. The task belongs to the main executor; the eligibleWindows call is handed
// to the window access and awaited.
Task<void> WorkspaceApplicationPicker::readWindows(std::weak_ptr<int> life, std::int64_t number)
{
    const auto stale = [&]() -> Task<bool> {
        const bool cancelled = co_await isCancelled();
        // The order matters: scanGeneration_ belongs to the picker and may be read only once the
        // life token is known to hold. The cancellation is awaited before that, so nothing
        // suspends between the check of the token and the read.
        co_return cancelled || !life.lock() || static_cast<std::int64_t>(scanGeneration_) != number;
    };
    const bool staleAtStart = co_await stale();
    if (staleAtStart)
        co_return;
    // Both are copies: scanWindows may replace running_ during a wait, and the picker may go away
    // while the access is still in use.
    const std::vector<WorkspaceApplication> applications = running_;
    const std::shared_ptr<WorkspaceWindowAccess> access = access_;
    for (const WorkspaceApplication& application : applications) {
        const bool staleBeforeRead = co_await stale();
        if (staleBeforeRead)
            co_return;
        WorkspaceApplicationWindowRead read;
        try {
            auto eligible = [application](WorkspaceWindowAccess& actor) {
                return actor.eligibleWindows(application, std::nullopt);
            };
            read.windows = co_await access->isolated(std::move(eligible));
        } catch (...) {
            // A failed read is kept as the outcome of this one application, and the loop goes on
            // with the next.
            read.failure = WorkspaceSessionErrorText::description(std::current_exception());
        }
        const bool staleAfterRead = co_await stale();
        if (staleAfterRead)
            co_return;
        // The session refuses a window on a desktop out of sight: its row says so at once.
        for (WorkspaceWindow& window : read.windows) {
            // A reason that the read has already given is kept; the desktop is looked up only for
            // a window that has none.
            if (!window.unavailableReason
                && WorkspaceSessionDesktop::liesOnHiddenDesktop(*access, services_.main, window))
                window.unavailableReason = WorkspaceSessionDesktop::hiddenDesktopRefusal();
        }
        windowRowsByApplication_[application.rawValue] = existingWindowRows(application, read, occupied_, admission_);
        if (mode() == windowMode)
            applyFilter();
    }
    // Reached only by a scan that got to its end, so an abandoned one logs no list.
    logListed(windowMode);
}

// Logs one identifier per row of the whole store, not of the filtered list, so an application with
// three window rows appears three times.
void WorkspaceApplicationPicker::logListed(Mode which) const
{
    QStringList rows;
    if (which == launchMode) {
        for (const WorkspaceApplicationChoice& choice : choices_)
            rows.append(choice.application.rawValue);
    } else {
        for (const WorkspaceApplication& application : running_) {
            const auto found = windowRowsByApplication_.find(application.rawValue);
            if (found == windowRowsByApplication_.end())
                continue;
            for (const WorkspaceExistingWindowRow& row : found->second)
                rows.append(row.application.rawValue);
        }
    }
    logInfo(lcWorkspaceSession(), "picker listed mode=%1 rows=%2",
            which == launchMode ? QStringLiteral("launch") : QStringLiteral("windows"), rows.join(QLatin1Char(',')));
}

// One refill can run updateButtons twice, through the row change and directly; comparing with the
// last text logged keeps that to one line. No selection reads as row −1 with an empty app.
void WorkspaceApplicationPicker::logSelection()
{
    const bool launching = mode() == launchMode;
    const std::optional<int> selected = selectedIndex();
    QString application;
    if (selected && launching)
        application = filteredApps_[static_cast<std::size_t>(*selected)].application.rawValue;
    else if (selected)
        application = filteredWindows_[static_cast<std::size_t>(*selected)].application.rawValue;
    const QString selection = QStringLiteral("mode=%1 row=%2 app=%3")
                                  .arg(launching ? QStringLiteral("launch") : QStringLiteral("windows"))
                                  .arg(selected.value_or(-1))
                                  .arg(application);
    if (selection == loggedSelection_)
        return;
    loggedSelection_ = selection;
    logInfo(lcWorkspaceSession(), "picker selected %1", selection);
}

// A rule that is not set refuses nothing; a set one refuses by returning a value.
bool WorkspaceApplicationPicker::refuses(const WorkspaceApplication& application) const
{
    return admission_ && admission_(application).has_value();
}

// Checks the table's row against the filtered list of the current mode, so callers may index that
// list with the result directly. This relies on table rows and filtered entries standing in the
// same order, which fillTable provides.
std::optional<int> WorkspaceApplicationPicker::selectedIndex() const
{
    const int row = table_->currentRow();
    const std::size_t count = mode() == launchMode ? filteredApps_.size() : filteredWindows_.size();
    if (row < 0 || static_cast<std::size_t>(row) >= count)
        return std::nullopt;
    return row;
}

// Derives everything on show from the stores. The selection is remembered by application or
// window, not by row, and before the lists are cleared, because a new query or a finished read
// shifts the rows: a window in row 3 may be in row 0 afterwards and stays chosen.
void WorkspaceApplicationPicker::applyFilter()
{
    const bool launching = mode() == launchMode;
    const std::optional<int> selected = selectedIndex();
    std::optional<WorkspaceWindowID> keptWindow;
    std::optional<QString> keptApplication;
    if (selected && launching)
        keptApplication = filteredApps_[static_cast<std::size_t>(*selected)].application.rawValue;
    else if (selected && filteredWindows_[static_cast<std::size_t>(*selected)].window)
        keptWindow = filteredWindows_[static_cast<std::size_t>(*selected)].window->id;

    const QString query = search_->text().trimmed();
    std::optional<int> select;
    if (launching) {
        filteredApps_.clear();
        for (const WorkspaceApplicationChoice& choice : choices_) {
            if (query.isEmpty() || containsQuery(choice.application.title, query)
                || containsQuery(choice.application.rawValue, query))
                filteredApps_.push_back(choice);
        }
        for (std::size_t i = 0; i < filteredApps_.size() && keptApplication && !select; ++i) {
            if (filteredApps_[i].application.rawValue == *keptApplication)
                select = static_cast<int>(i);
        }
        // Falls back to the first application even if the admission rule refuses it; updateButtons
        // then disables the primary button.
        if (!select && !filteredApps_.empty())
            select = 0;
    } else {
        filteredWindows_.clear();
        for (const WorkspaceApplication& application : running_) {
            const auto rows = windowRowsByApplication_.find(application.rawValue);
            if (rows == windowRowsByApplication_.end())
                continue;
            for (const WorkspaceExistingWindowRow& row : rows->second) {
                if (query.isEmpty() || containsQuery(windowRowName(row), query)
                    || containsQuery(row.application.rawValue, query))
                    filteredWindows_.push_back(row);
            }
        }
        // The window chosen before wins while it is still listed, even if it has become
        // unavailable. Only without it does the loop below look for the first window that is
        // available and not occupied; if there is none, no row is chosen.
        for (std::size_t i = 0; i < filteredWindows_.size() && keptWindow && !select; ++i) {
            if (filteredWindows_[i].window && filteredWindows_[i].window->id == *keptWindow)
                select = static_cast<int>(i);
        }
        // The refusal of the admission rule does not count here: its row shows why.
        for (std::size_t i = 0; i < filteredWindows_.size() && !select; ++i) {
            const auto& window = filteredWindows_[i].window;
            if (window && !window->unavailableReason && !occupied_.contains(window->id))
                select = static_cast<int>(i);
        }
    }
    fillTable();
    // Has to follow fillTable, which empties the table. When there is nothing to select, no row
    // change is announced, so updateButtons is also called directly below.
    table_->setCurrentRow(select.value_or(-1));
    showNoMatch(query);
    hint_->setText(views::withEndHeldTogether(
        L10n::text(launching ? L10n::message("选择应用启动，或点击“浏览…”选择其他应用。")
                             : L10n::counted(L10n::message(static_cast<qint64>(running_.size()),
                                                           " 个已打开应用 · 可按应用名或窗口标题搜索"),
                                             0))));
    updateButtons();
}

void WorkspaceApplicationPicker::showNoMatch(const QString& query)
{
    const bool none = mode() == launchMode ? filteredApps_.empty() : filteredWindows_.empty();
    // The query arrives trimmed, so a search of blanks counts as none, and a list that is empty
    // without a search shows no message.
    noMatch_->setVisible(none && !query.isEmpty());
    // isHidden asks about the label itself; isVisible would also say no while the window is not on
    // the screen.
    if (noMatch_->isHidden())
        return;
    // A long search is cut short on screen; the tooltip has the whole text.
    const QString shown = noMatch_->fontMetrics().elidedText(query, Qt::ElideMiddle, noMatch_->width() / 2);
    noMatch_->setText(L10n::text(L10n::message("没有与“", shown, "”匹配的结果")));
    noMatch_->setToolTip(shown == query ? QString() : L10n::text(L10n::message("没有与“", query, "”匹配的结果")));
}

void WorkspaceApplicationPicker::fillTable()
{
    // Clearing and adding rows would announce row changes while table and filtered list do not
    // match yet. applyFilter sets the row once both are complete.
    const QSignalBlocker quiet(table_);
    table_->clear();
    // The system's icon at the screen's pixel density; none when it knows no such application.
    const std::optional<int> iconPixels = checkedRoundedIntegral<int>(iconSide * window_->devicePixelRatioF());
    const auto icon = [&](const QString& bundleIdentifier) -> std::optional<QImage> {
        // At a device pixel ratio of 2 the 30-point icon is asked for at 60 pixels. Without an
        // icon service or a usable size the row is built with its icon place empty.
        if (!services_.icons || !iconPixels)
            return std::nullopt;
        const auto bitmap = services_.icons->icon(bundleIdentifier, *iconPixels);
        return bitmap && !bitmap->isNull() ? std::optional(platform::imageOf(*bitmap)) : std::nullopt;
    };
    const auto add = [this](const QString& name, const QString& detail, const std::optional<QImage>& image) {
        // Creating the item with the table as its parent appends it, so its widget can be attached
        // right away.
        auto* item = new QListWidgetItem(table_);
        item->setSizeHint(QSize(500, rowHeight));
        table_->setItemWidget(item, makeCell(name, detail, image));
    };
    if (mode() == launchMode) {
        // Whether an application runs is asked afresh at each fill, so a row's text can change
        // without a new folder search.
        for (const WorkspaceApplicationChoice& choice : filteredApps_) {
            const bool isRunning =
                services_.workspace && !services_.workspace->runningApplications(choice.application.rawValue).empty();
            add(choice.application.title,
                L10n::text(isRunning ? L10n::message("正在运行") : L10n::message("启动后加入窗口")),
                icon(choice.application.rawValue));
        }
    } else {
        // The detail becomes text only here, so a change of language can redo the rows without
        // reading the windows again.
        for (const WorkspaceExistingWindowRow& row : filteredWindows_)
            add(windowRowName(row), L10n::text(row.detail), icon(row.application.rawValue));
    }
}

void WorkspaceApplicationPicker::updateButtons()
{
    const bool launching = mode() == launchMode;
    primary_->setText(L10n::text(launching ? L10n::message("启动并加入") : L10n::message("加入所选窗口")));
    secondary_->setText(L10n::text(launching ? L10n::message("浏览…") : L10n::message("刷新窗口")));
    cancel_->setText(L10n::text(L10n::message("取消")));
    // The secondary action on the left; Cancel beside the primary action on the right.
    const int available = window_->width() - 32;
    // The outer limit wins over the minimum width. In a window 560 wide, 528 are available: Cancel
    // gets 90 to 132 and the secondary action 150 to 168. With 90 and 150 taken, the primary
    // action has 180 to 264, and its right edge stays 16 from the window's.
    const int cancelWidth = std::min(available / 4, std::max(cancel_->sizeHint().width(), 90));
    const int secondaryWidth = std::min(available / 3 - 8, std::max(secondary_->sizeHint().width(), 150));
    const int primaryWidth =
        std::min(available - secondaryWidth - cancelWidth - 24, std::max(primary_->sizeHint().width(), 180));
    const int primaryX = available + 16 - primaryWidth;
    secondary_->setGeometry(16, contentHeight - 20 - 30, secondaryWidth, 30);
    cancel_->setGeometry(primaryX - 8 - cancelWidth, contentHeight - 20 - 30, cancelWidth, 30);
    primary_->setGeometry(primaryX, contentHeight - 20 - 30, primaryWidth, 30);

    colourCells(*table_);
    const std::optional<int> selected = selectedIndex();
    bool enabled = false;
    if (selected && launching) {
        enabled = !refuses(filteredApps_[static_cast<std::size_t>(*selected)].application);
    } else if (selected) {
        const auto& window = filteredWindows_[static_cast<std::size_t>(*selected)].window;
        enabled = window && isChoosable(*window, occupied_, admission_);
    }
    primary_->setEnabled(enabled);
    logSelection();
}

// A double click and Return come here without passing the primary button, so whether the choice is
// allowed is tested again instead of being taken from the button's state.
void WorkspaceApplicationPicker::performPrimary()
{
    const std::optional<int> selected = selectedIndex();
    if (!selected)
        return;
    if (mode() == launchMode) {
        launch(filteredApps_[static_cast<std::size_t>(*selected)]);
        return;
    }
    // A copy, like the callback below: the callback may drop the picker, and filteredWindows_ with
    // it.
    const std::optional<WorkspaceWindow> window = filteredWindows_[static_cast<std::size_t>(*selected)].window;
    if (!window || !isChoosable(*window, occupied_, admission_))
        return;
    const auto callback = onChooseWindow;
    close();
    if (callback)
        callback(*window);
}

void WorkspaceApplicationPicker::performSecondary()
{
    if (mode() == windowMode) {
        scanWindows();
        return;
    }
    if (!services_.openPanel)
        return;
    const platform::OpenPanelConfiguration configuration{
        .directory = QUrl::fromLocalFile(QStringLiteral("/Applications")),
        .prompt = L10n::text(L10n::message("启动并加入")),
        .applicationsOnly = true,
    };
    const std::weak_ptr<int> life = life_;
    // The answer may come after the picker is gone, so the life token is checked before the picker
    // is used. A cancelled or empty answer leaves the picker as it was.
    services_.openPanel->beginSheet(window_.get(), configuration, [this, life](platform::OpenPanelResult result) {
        if (result.ok && !result.urls.empty() && life.lock())
            chooseApplication(result.urls.front());
    });
}

// Accepts a bundle only if it names a non-empty identifier other than the program's own; otherwise
// the picker stays open without a message. The title loses its extension, so Foo.app becomes Foo.
// launch then applies the admission rule as it does for a listed application.
void WorkspaceApplicationPicker::chooseApplication(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const auto& bundles = services_.folders.bundles;
    const std::shared_ptr<const platform::ApplicationBundle> bundle = bundles ? bundles->bundle(path) : nullptr;
    const std::optional<QString> identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    if (!identifier || identifier->isEmpty() || *identifier == services_.ownBundleIdentifier)
        return;
    QString title = services_.folders.workspace ? services_.folders.workspace->displayName(path) : url.fileName();
    title.remove(QStringLiteral(".app"), Qt::CaseSensitive);
    launch({WorkspaceApplication{*identifier, title}, url});
}

void WorkspaceApplicationPicker::launch(WorkspaceApplicationChoice choice)
{
    // A refused application leaves the picker open and says nothing: its row shows why.
    if (refuses(choice.application))
        return;
    // The callback may drop this picker: it is called last, from a copy.
    const auto callback = onLaunch;
    close();
    if (callback)
        callback(choice);
}

// setTexts covers the fixed texts; applyFilter then rebuilds rows, hint and buttons in the new
// language and keeps the selection.
void WorkspaceApplicationPicker::languageDidChange()
{
    setTexts();
    applyFilter();
}

} // namespace sorvan
