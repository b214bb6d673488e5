/*
 * Shows one overview category at a time, below up to three notices: source issues, screen capture,
 * and a failed reading of the current windows. Rendering reads the store, sets the notices, then
 * either brings up the empty state or turns the store's entries into keyed grid items and shows
 * that category's list. The keys tie a store entry to its card, so they decide which card widgets
 * live on from one render to the next. Pages and notices are built once, in the constructor; later
 * renders fill, show and switch them.
 */
#include "overview/views/CategoryContent.h"

#include "foundation/IsoDate.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/OverviewStore.h"
#include "overview/views/CardGrid.h"
#include "overview/views/CardList.h"
#include "overview/views/FinderCardHoverReporter.h"
#include "overview/views/OverviewCardFactory.h"
#include "overview/views/OverviewCardOperations.h"
#include "overview/views/PlaceholderCard.h"
#include "overview/views/SourceIssueBanner.h"
#include "overview/views/WindowConsoleRules.h"
#include "overview/views/WindowEmptyState.h"
#include "overview/views/WorkspaceEmptyState.h"
#include "system/finder/WindowConsoleStore.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace sorvan {

namespace {

// Measuring and painting share this side, so the text is drawn at the offset the size hint allows
// for: 14 + 12 + 4 = 30.
constexpr qreal chipSymbolSide = 12;

// The orange line that opens the screen-recording prompt: a warning symbol and a text,
// padded 14 by 7, the full width of the column.
class WarningChip final : public QAbstractButton {
public:
    explicit WarningChip(QWidget* parent) : QAbstractButton(parent)
    {
        setFont(views::systemFont(12));
        // The height stays at the size hint while the width follows the column.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The 28 is the left and right padding together, the 14 the top and bottom: a text 100
        // wide asks for 28 + 12 + 4 + 100 = 144.
        return {qRound(28 + chipSymbolSide + 4 + metrics.horizontalAdvance(text())), qRound(metrics.height() + 14)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor orange = views::systemColor(views::SystemColor::orange, views::appearanceOf(palette()));
        QPainter painter(this);
        // The chip paints itself whole, so dimming is what shows it as pressed.
        painter.setOpacity(isDown() ? 0.65 : 1);
        painter.drawPixmap(QPointF(14, (height() - chipSymbolSide) / 2),
                           views::SymbolImage::pixmap(QStringLiteral("exclamationmark.triangle.fill"), chipSymbolSide,
                                                      orange, devicePixelRatioF()));
        painter.setPen(orange);
        painter.setFont(font());
        painter.drawText(QRectF(14 + chipSymbolSide + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
};

// Calling an empty std::function throws, so an action that was not supplied is skipped here.
void run(const std::function<void()>& action)
{
    if (action)
        action();
}

// Makes a grid item whose closures carry all they need, since the grid may call them after the
// render that built them is over. The content is a snapshot: a later change in the store reaches
// the card through the item of a later render.
CardGrid::Item cardItem(const QString& key, std::shared_ptr<OverviewCardFactory> cards, OverviewCardContent content)
{
    // One constant copy serves both closures, and copying the item copies the pointer and not the
    // content.
    auto shared = std::make_shared<const OverviewCardContent>(std::move(content));
    return CardGrid::Item{
        .key = key,
        .make = [cards, shared](QWidget* parent) { return cards->makeCard(*shared, parent); },
        .update = [cards, shared](QWidget& card) { cards->updateCard(card, *shared); },
    };
}

// Keys count from 0, so going from three placeholders to two drops "placeholder:2" and keeps the
// other two cards. The cast in the update relies on this prefix being used for nothing but
// PlaceholderCard within a grid. A count of zero adds nothing.
void appendPlaceholders(std::vector<CardGrid::Item>& items, int count)
{
    for (int index = 0; index < count; ++index) {
        items.push_back(CardGrid::Item{
            .key = QStringLiteral("placeholder:%1").arg(index),
            .make = [](QWidget* parent) { return new PlaceholderCard(parent); },
            .update = [](QWidget& card) { static_cast<PlaceholderCard&>(card).retitle(); },
        });
    }
}

// The launch date tells apart two runs of an application that were given the same process number.
// Without a date the last part stays empty, as in "unavailable:some.app|512|".
QString processKey(const LiveProcessIdentity& process)
{
    return QStringLiteral("unavailable:%1|%2|%3")
        .arg(process.applicationBundleIdentifier)
        .arg(process.processIdentifier)
        .arg(process.launchDate ? QString::number(process.launchDate->toMSecsSinceEpoch()) : QString());
}

} // namespace

// The banner and the empty states take their callbacks from actions_, because the parameter of
// that name has been moved from by then; actions_ must therefore be declared before them. The
// grids and empty states start without a parent and get one when they are added to a layout or to
// the stack. The lists start null, as they are built around the finished grids in the body.
CategoryContent::CategoryContent(std::shared_ptr<OverviewStore> store, std::shared_ptr<OverviewCardFactory> cards,
                                 std::shared_ptr<OverviewCardOperations> cardOperations, Actions actions,
                                 QWidget* parent)
    : QWidget(parent)
    , store_(std::move(store))
    , cards_(std::move(cards))
    , cardOperations_(std::move(cardOperations))
    , actions_(std::move(actions))
    , banner_(new SourceIssueBanner(actions_.openAccessibilitySettings, this))
    , chip_(new WarningChip(this))
    , note_(new QWidget(this))
    , noteTitle_(new QLabel(note_))
    , noteDetail_(new QLabel(note_))
    , main_(new QStackedWidget(this))
    , emptyState_(new WindowEmptyState(actions_.showAllWindows))
    , finderGrid_(new CardGrid)
    , applicationGrid_(new CardGrid)
    , workspaceGrid_(new CardGrid)
    , workspaceEmptyState_(new WorkspaceEmptyState(actions_.createWorkspace))
    , finderList_(nullptr)
    , applicationList_(nullptr)
    , workspaceList_(nullptr)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(banner_);

    // The action is looked up at the click, and the connection ends with this widget.
    connect(chip_, &QAbstractButton::clicked, this, [this] { run(actions_.toggleScreenCaptureWarning); });
    column->addWidget(chip_);

    auto* noteColumn = new QVBoxLayout(note_);
    noteColumn->setContentsMargins(12, 12, 12, 12);
    noteColumn->setSpacing(5);
    noteTitle_->setFont(views::systemFont(12, QFont::DemiBold));
    noteDetail_->setFont(views::systemFont(12));
    noteDetail_->setWordWrap(true);
    // Lets the user select the failure's text and copy it.
    noteDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noteColumn->addWidget(noteTitle_);
    noteColumn->addWidget(noteDetail_);
    column->addWidget(note_);

    finderList_ = makeList(*finderGrid_);
    applicationList_ = makeList(*applicationGrid_);
    // The Scenes' invitation sits above their grid, in the same list.
    auto* workspaceColumn = new QWidget;
    auto* workspaceLayout = new QVBoxLayout(workspaceColumn);
    workspaceLayout->setContentsMargins(0, 0, 0, 0);
    workspaceLayout->setSpacing(0);
    workspaceLayout->addWidget(workspaceEmptyState_);
    workspaceLayout->addWidget(workspaceGrid_);
    // The stretch takes the spare height, so invitation and grid stay together at the top.
    workspaceLayout->addStretch(1);
    workspaceList_ = new CardList(workspaceColumn, *workspaceGrid_);
    // The first page added to a QStackedWidget becomes the current one, so the empty state is what
    // stands here until the first render. Later switches go by widget, so the order of the pages
    // carries no other meaning.
    main_->addWidget(emptyState_);
    main_->addWidget(finderList_);
    main_->addWidget(applicationList_);
    main_->addWidget(workspaceList_);
    // The stretch factor gives the pages all the height that the visible notices leave.
    column->addWidget(main_, 1);
    // No palette change need come before the first showing, so the note gets its colours here.
    recolour();
}

// Wraps a grid in a scrolling list of its own. The list is returned without a parent, so the
// caller has to add it to the stack, which then owns it.
CardList* CategoryContent::makeList(CardGrid& grid)
{
    // The grid sits at the top; the rest of the list stays empty.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&grid);
    layout->addStretch(1);
    return new CardList(holder, grid);
}

// The cases return for each named category; null is left for a value outside them.
CardGrid* CategoryContent::grid(OverviewCategory category) const
{
    switch (category) {
    case OverviewCategory::finder:
        return finderGrid_;
    case OverviewCategory::application:
        return applicationGrid_;
    case OverviewCategory::workspace:
        return workspaceGrid_;
    }
    return nullptr;
}

// The page chosen by the last render: the empty state or one of the three lists.
QWidget* CategoryContent::mainPart() const
{
    return main_->currentWidget();
}

// The hidden lists are reset as well, so switching category afterwards also starts at the top.
void CategoryContent::scrollToTop()
{
    for (CardList* list : {finderList_, applicationList_, workspaceList_})
        list->scrollToTop();
}

// Brings the notices and the page of one category up to date. The other categories' grids keep the
// cards of their own last render until they are chosen again.
void CategoryContent::render(OverviewCategory category, bool showsScreenCaptureChip)
{
    const OverviewStore& store = *store_;
    const AppLanguage language = Localization::shared().resolved();

    const std::vector<OverviewSourceIssue> issues = consoleBannerIssues(store, category);
    // Content before visibility: showing the banner lays it out, and a title set afterwards
    // would wait for a later layout pass with the width of the icon alone.
    if (!issues.empty())
        banner_->setContent(sourceIssueBannerContent(issues));
    banner_->setVisible(!issues.empty());

    chip_->setVisible(showsScreenCaptureChip);
    // Set at each render, so a change of language reaches the chip.
    chip_->setText(L10n::localizedString(QStringLiteral("预览需要截屏权限"), {}, language));

    const auto& visibilityFailure = store.visibilityFailure.value();
    // The failure concerns the current-windows scope, so under the scope of all windows it is left
    // unshown, as it is for Scenes. The check for a value comes last here, and the dereference
    // below depends on it.
    const bool showsNote = category != OverviewCategory::workspace
        && store.windowScope.value() == OverviewWindowScope::current && visibilityFailure.has_value();
    note_->setVisible(showsNote);
    if (showsNote) {
        noteTitle_->setText(L10n::localizedString(QStringLiteral("无法读取当前窗口，可切换到全部"), {}, language));
        const QString detail = visibilityFailure->shownMessage();
        noteDetail_->setText(detail);
        // A hidden label takes no room in the layout, so a failure without a message leaves no gap
        // below the title.
        noteDetail_->setVisible(!detail.isEmpty());
    }

    // Returning here leaves the category's grid as it was, with the cards of an earlier render,
    // out of sight behind the empty state.
    if (showsEmptyState(EmptyStateInputs::of(store, category))) {
        emptyState_->setScope(store.windowScope.value());
        main_->setCurrentWidget(emptyState_);
        return;
    }
    // Each case fills its grid before its list comes to the front, so the list does not appear
    // with outdated cards.
    switch (category) {
    case OverviewCategory::finder:
        renderFinder();
        main_->setCurrentWidget(finderList_);
        break;
    case OverviewCategory::application:
        renderApplications();
        main_->setCurrentWidget(applicationList_);
        break;
    case OverviewCategory::workspace:
        renderWorkspaces();
        main_->setCurrentWidget(workspaceList_);
        break;
    }
}

// Builds one item per Finder window in the store's order, then the placeholders, and hands the
// whole list to the grid, which drops the cards of windows no longer in it.
void CategoryContent::renderFinder()
{
    const OverviewStore& store = *store_;
    const OverviewCardOperations& operations = *cardOperations_;
    // A location is worked out under the scope of all windows; under the current one the card gets
    // the empty presentation.
    const bool all = store.windowScope.value() == OverviewWindowScope::all;
    const auto& opening = store.finderStore()->openingWindowIDs.value();
    const auto& closing = store.finderStore()->closingWindowIDs.value();
    const auto& layouts = store.layoutOperations.value();
    const auto& layoutFailures = store.layoutFailures.value();
    std::vector<CardGrid::Item> items;
    for (const FinderWindowSnapshot& window : store.finderWindows()) {
        FinderOverviewCard card{
            .window = window,
            .location = all ? store.finderLocationPresentation(window) : WorkspaceLocationPresentation::empty(),
            .controlIsAvailable = operations.isFinderWindowControlAvailable(window),
            .isOpening = opening.contains(window.sourceWindowID),
            .isClosing = closing.contains(window.sourceWindowID),
            .isLayingOut = false,
            .layoutAction = operations.finderLayoutActionState(window),
            .layoutFailure = std::nullopt,
        };
        // Layout progress and failures are kept by the window-server identity, so an
        // unmapped window shows neither, whatever the store holds.
        if (const WindowServerWindow* mapped = window.cgWindowMapping.mappedWindow()) {
            const WindowLayoutTarget target = WindowLayoutTarget::finder(FinderWindowPreviewIdentity{
                .sourceWindowID = window.sourceWindowID, .cgWindowID = mapped->cgWindowID, .finderPID = mapped->ownerPID});
            card.isLayingOut = layouts.contains(target);
            if (const auto failure = layoutFailures.find(target); failure != layoutFailures.end())
                card.layoutFailure = failure->second.message();
        }
        // Copied out of the loop's window because the closure below outlives the iteration.
        const std::int64_t sourceWindowID = window.sourceWindowID;
        CardGrid::Item item = cardItem(QStringLiteral("finder:%1").arg(sourceWindowID), cards_, std::move(card));
        // The grid keys cards by window number, so a card's reporter names its window for good.
        if (actions_.hoverFinderWindow) {
            // Wraps the item's own make function, which is moved into the new closure before the
            // member is overwritten. The reporter is attached on making and not on updating, so a
            // card that stays through ten renders still has one reporter. A null card is passed on
            // without one.
            item.make = [make = std::move(item.make), report = actions_.hoverFinderWindow,
                         sourceWindowID](QWidget* parent) {
                QWidget* made = make(parent);
                if (made)
                    new FinderCardHoverReporter(*made, sourceWindowID, report);
                return made;
            };
        }
        items.push_back(std::move(item));
    }
    appendPlaceholders(items, store.placeholderCount(OverviewCategory::finder));
    finderGrid_->setItems(std::move(items));
}

// Builds the items in three runs: application cards, then unavailable applications under the scope
// of all windows, then placeholders. A card can carry two separate failures, a layout failure
// found by its accessibility identity and an action failure found by its card id.
void CategoryContent::renderApplications()
{
    const OverviewStore& store = *store_;
    const OverviewCardOperations& operations = *cardOperations_;
    const bool all = store.windowScope.value() == OverviewWindowScope::all;
    const auto& failures = store.lastActionFailures.value();
    const auto& layoutFailures = store.layoutFailures.value();
    std::vector<CardGrid::Item> items;
    for (const OverviewApplicationCard& card : store.applicationCards()) {
        ApplicationOverviewCard configured{
            .card = card,
            .location = all ? store.locationPresentation(card.id) : WorkspaceLocationPresentation::empty(),
            .raiseAction = operations.raiseActionState(card),
            .closeAction = operations.closeActionState(card),
            .layoutAction = operations.layoutActionState(card),
            .layoutFailure = std::nullopt,
            .failure = std::nullopt,
        };
        // A card without an accessibility identity has no layout target, so no failure of one.
        if (card.accessibilityIdentity) {
            const auto failure = layoutFailures.find(WindowLayoutTarget::application(*card.accessibilityIdentity));
            if (failure != layoutFailures.end())
                configured.layoutFailure = failure->second.message();
        }
        if (const auto failure = failures.find(card.id); failure != failures.end())
            configured.failure = failure->second;
        items.push_back(cardItem(QStringLiteral("application:%1").arg(card.id.rawValue.toString(QUuid::WithoutBraces)),
                                 cards_, std::move(configured)));
    }
    if (all) {
        for (const OverviewUnavailableApplicationCard& card : store.allUnavailableApplicationCards.value())
            items.push_back(cardItem(processKey(card.process), cards_, card));
    }
    appendPlaceholders(items, store.placeholderCount(OverviewCategory::application));
    applicationGrid_->setItems(std::move(items));
}

// Fills the Scenes' list, where the invitation and the grid share one page, so both are set at
// each call.
void CategoryContent::renderWorkspaces()
{
    const OverviewStore& store = *store_;
    const auto& workspaces = store.allWorkspaceCards.value();
    // No invitation to a first Scene that could not be saved.
    workspaceEmptyState_->setVisible(workspaces.empty() && !store.isLoading(OverviewCategory::workspace)
                                     && !workspaceCreationUnavailableReason(store));
    workspaceEmptyState_->retitle();
    std::vector<CardGrid::Item> items;
    // Keyed by id, so a Scene whose content changes keeps its card and has it updated in place.
    for (const OverviewWorkspaceCard& card : workspaces)
        items.push_back(cardItem(QStringLiteral("scene:%1").arg(card.id.toString(QUuid::WithoutBraces)), cards_, card));
    appendPlaceholders(items, store.placeholderCount(OverviewCategory::workspace));
    // Also called with an empty list, which is what clears the card of the last Scene removed.
    workspaceGrid_->setItems(std::move(items));
}

void CategoryContent::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Recolouring sets the palettes of the two labels and not this widget's own, so it does not
    // lead back here.
    if (event->type() == QEvent::PaletteChange)
        recolour();
}

void CategoryContent::recolour()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    // Starting from the note's palette keeps its other colours; WindowText is the role a QLabel
    // draws its text in. The colour depends on the appearance and is set explicitly, so it has to
    // be worked out again whenever the palette changes.
    QPalette notePalette = note_->palette();
    notePalette.setColor(QPalette::WindowText, views::secondaryColor(appearance));
    noteTitle_->setPalette(notePalette);
    noteDetail_->setPalette(notePalette);
}

} // namespace sorvan
