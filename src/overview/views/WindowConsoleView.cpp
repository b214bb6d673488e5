/*
 * Builds the drawer and keeps it in step with the overview store. Store values flow one way: each
 * observed change calls render(), which reads everything afresh and sets the children. Clicks
 * either change a member and render, or go to the console operations, whose changes to the store
 * come back through the observers. The constructor has to build all the children before observe()
 * and render(), which use them without checking. Work that waits runs in spawned tasks that hold
 * the operations and not the view, so the drawer may go away meanwhile.
 */
#include "overview/views/WindowConsoleView.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/OverviewStore.h"
#include "overview/views/AccessibilityPermissionPanel.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/CategoryContent.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/DrawerApplicationCommands.h"
#include "overview/views/DrawerKeyboard.h"
#include "overview/views/MessageBanner.h"
#include "overview/views/OverviewCardFactory.h"
#include "overview/views/PanelChrome.h"
#include "overview/views/PromptLayer.h"
#include "overview/views/PromptTransition.h"
#include "overview/views/ScopePicker.h"
#include "overview/views/ScreenRecordingPrompt.h"
#include "overview/views/TintedGround.h"
#include "overview/views/ToolbarButton.h"
#include "overview/views/WindowConsoleOperations.h"
#include "overview/views/WindowConsoleRules.h"
#include "platform/UserDefaults.h"
#include "system/finder/WindowConsoleStore.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanAccent.h"
#include "views/theme/SorvanBrandMark.h"
#include "views/theme/SorvanFocusRing.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace sorvan {

namespace {

// Fixes the header's height and is also what placeBanner() centres the banner in, so both have to
// read the same number.
constexpr qreal headerHeight = 64;
// This margin and the spacing below serve the header's row and placeBanner() alike; the banner
// would run into the more button if the two disagreed.
constexpr int headerSideMargin = 16;
constexpr int headerSpacing = 10;
// The banner's room above and below within the header.
constexpr int bannerInset = 4;
constexpr qreal footerHeight = 54;
// Room above the first tab and below the last.
constexpr int tabsMargin = 12;
constexpr qreal promptMaximumWidth = 420;

QString lookUp(const char16_t* key)
{
    // Takes the language in effect at the call, so a text set with it stays in the old language
    // until retitle() sets it again.
    return L10n::localizedString(QString::fromUtf16(key), {}, Localization::shared().resolved());
}

QColor white(qreal alpha)
{
    QColor colour(Qt::white);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QColor black(qreal alpha)
{
    QColor colour(Qt::black);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The panel's outline, laid over the whole content; it takes no clicks.
class PanelOutline : public QWidget {
public:
    explicit PanelOutline(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setOptions(bool reduceTransparency, bool increasedContrast)
    {
        stroke_ = PanelChrome::panelOutline(reduceTransparency, increasedContrast);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Empty until setOptions() has run, so an outline that was never told the options draws
        // nothing.
        if (!stroke_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PanelChrome::strokeRoundedInside(painter, rect(), PanelChrome::panelCornerRadius,
                                         PanelChrome::primary(views::appearanceOf(palette()), stroke_->opacity),
                                         stroke_->width);
    }

private:
    std::optional<PanelChrome::Stroke> stroke_;
};

// The tasks the console starts: each holds the operations, never the view, and nobody
// keeps or cancels it.
Task<void> recheckAccessibilityTask(std::shared_ptr<WindowConsoleOperations> operations)
{
    // The parameter is a shared pointer by value, so the coroutine keeps the operations alive
    // across its wait even when the view is gone.
    const bool trusted = operations->updateAccessibilityAuthorization();
    // Only missing trust brings up the request; the refresh below runs either way.
    if (!trusted)
        operations->requestAccessibilityPermission();
    co_await operations->refresh(true);
}

Task<void> visibleRefreshTask(std::shared_ptr<WindowConsoleOperations> operations)
{
    co_await operations->refresh(true);
}

Task<void> requestScreenCaptureTask(std::shared_ptr<WindowConsoleOperations> operations)
{
    co_await operations->requestScreenCapturePermission();
    // Comes after the wait so that it meets the permission as the flow left it. The flow returns
    // no answer, so this runs whether or not the permission was given.
    operations->startWorkspaceSnapshotRefreshIfNeeded();
}

Task<void> recheckScreenCaptureTask(std::shared_ptr<WindowConsoleOperations> operations)
{
    // The same order as after a request: first the state of the permission, then the pictures that
    // depend on it.
    co_await operations->refreshScreenCapturePermission();
    operations->startWorkspaceSnapshotRefreshIfNeeded();
}

Task<void> openNewWorkspaceEditorTask(std::shared_ptr<WindowConsoleOperations> operations)
{
    co_await operations->openWorkspaceEditor(std::nullopt);
}

void require(bool present, const char* what)
{
    // Thrown from the constructor, this also keeps the destructor from running, which would use
    // the store that may be missing.
    if (!present)
        throw std::invalid_argument(std::string("WindowConsoleView needs ") + what);
}

} // namespace

WindowConsoleView::WindowConsoleView(WindowConsoleServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    // These checks come before any use, as the rest of the class dereferences the services without
    // looking again. The two callbacks for authorization and hover are not required: they may be
    // empty and are tested at each call.
    require(services_.store != nullptr, "the overview store");
    require(services_.operations != nullptr, "the console operations");
    require(services_.commands != nullptr, "the application commands");
    require(services_.cards != nullptr, "a card factory");
    require(services_.cardOperations != nullptr, "the card operations");
    require(services_.userDefaults != nullptr, "the user defaults");
    services_.store->mainActor().requireCurrent("WindowConsoleView");
    // A key that was never stored leaves the member at its initial value. rememberDismissal()
    // writes the same key, so a drawer built later starts with the choice made in this one.
    if (const auto stored = services_.userDefaults->object(QString::fromLatin1(permissionWarningDismissedKey)))
        isPermissionWarningDismissed_ = stored->toBool();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader();
    column->addWidget(header_);
    // Reads increasedContrast_ at each paint through the captured view, so a change of contrast
    // needs only a repaint and no new fill.
    const auto separatorFill = [this](views::Appearance appearance) {
        return PanelChrome::primary(appearance, increasedContrast_ ? 0.24 : 0.08);
    };
    auto* separator = new TintedGround(separatorFill, this);
    separator->setFixedHeight(1);
    column->addWidget(separator);
    // Out of the column: it floats in the header (see placeBanner).
    messageBanner_ = new MessageBanner(this);
    // A message stays while the person reads it with the pointer on it.
    connect(messageBanner_, &MessageBanner::pointerRests, this, [this](bool resting) {
        // The banner can show a line from each of the two stores, so both messages are held and
        // released together.
        services_.store->holdMessage(resting);
        services_.store->finderStore()->holdMessage(resting);
    });
    buildCategoryPage();
    column->addWidget(categoryPage_, 1);
    accessibilityPanel_ = new AccessibilityPermissionPanel([this] { recheckAccessibility(); },
                                                           [this] { refreshAfterGrant(); }, this);
    // Has the same stretch as the category page. render() shows one of the two at a time, and a
    // hidden widget takes no room in the column.
    column->addWidget(accessibilityPanel_, 1);
    // The drawer's controls draw themselves: the ring shows which one the keys reach.
    SorvanFocusRing::install(*this);
    // Takes the footer by reference, so buildCategoryPage() has to come first.
    new DrawerKeyboard(*this, *footer_);

    outline_ = new PanelOutline(this);
    // The prompt floats on a layer that casts its shadow, so the shadow follows the prompt
    // as it fades and grows in, and draws the last look of the prompt while it leaves.
    promptLayer_ = new PromptLayer(this);
    prompt_ = new ScreenRecordingPrompt(
        ScreenRecordingPrompt::Actions{
            .close = [this] { closeScreenRecordingPrompt(); },
            .request = [this] { requestScreenRecordingPermission(); },
            .openSettings = [this] { openScreenRecordingSettings(); },
            .recheck = [this] { recheckScreenRecordingPermission(); },
            .dismissOnCloseChanged = [this](bool dismiss) { setDismissPermissionWarningOnClose(dismiss); },
        },
        promptLayer_);
    auto* shadow = new QGraphicsDropShadowEffect(promptLayer_);
    shadow->setColor(black(0.2));
    shadow->setBlurRadius(36);
    shadow->setOffset(0, 8);
    promptLayer_->setGraphicsEffect(shadow);
    // A widget has room for one graphics effect, and setting another replaces it. The shadow
    // therefore sits on the layer and the fade on the prompt itself.
    promptEffect_ = new PromptPresenceEffect(prompt_);
    prompt_->setGraphicsEffect(promptEffect_);
    // Hidden explicitly, as Qt would otherwise show both children along with the drawer.
    prompt_->hide();
    promptLayer_->hide();
    // The second pointer points at the store's clock but shares ownership of the store, so the
    // clock cannot go away while the transition holds it.
    promptTransition_ = std::make_unique<PromptTransition>(
        services_.store->mainActor().executor(), std::shared_ptr<Clock>(services_.store, &services_.store->clock()),
        [this](PromptPresence presence) {
            // A step goes to the live prompt while it is shown or coming in, and to the picture of
            // it while it leaves.
            if (promptShown_)
                promptEffect_->setPresence(presence);
            else
                promptLayer_->setGhostPresence(presence);
        },
        [this] {
            // Only the end of a leave takes the layer down. If the prompt was asked back
            // meanwhile, promptShown_ is true again and the layer stays.
            if (!promptShown_) {
                promptLayer_->clearGhost();
                promptLayer_->hide();
            }
        });

    setMinimumSize(360, 300);
    // Comes last because a callback renders at once and needs every child built above.
    observe();
    render();
}

WindowConsoleView::~WindowConsoleView()
{
    // No observer or frame of the prompt's transition may reach the half-destroyed view.
    observations_.clear();
    promptTransition_.reset();
    // Nor the banner, which says the pointer left it as QWidget's destructor hides it; no
    // pointer rests on a banner that is gone, so its message is held no longer.
    if (messageBanner_)
        disconnect(messageBanner_, nullptr, this, nullptr);
    services_.store->holdMessage(false);
    services_.store->finderStore()->holdMessage(false);
}

void WindowConsoleView::buildHeader()
{
    header_ = new TintedGround(
        [](views::Appearance appearance) { return white(appearance == views::Appearance::dark ? 0.06 : 0.22); }, this);
    header_->setFixedHeight(qRound(headerHeight));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(headerSideMargin, 0, headerSideMargin, 0);
    row->setSpacing(headerSpacing);
    brandMark_ = new SorvanBrandMark(36, header_);
    row->addWidget(brandMark_);
    productName_ = new QLabel(QStringLiteral("Sorvan"), header_);
    productName_->setFont(views::systemFont(17, QFont::DemiBold));
    row->addWidget(productName_);
    // Keeps the more button at the right end even when a banner hides the mark and the name before
    // it.
    row->addStretch(1);
    moreButton_ = new ToolbarButton(QStringLiteral("ellipsis"), 32, 13, header_);
    // Stays empty here. render() takes an empty menu as the sign that no text has been set yet and
    // calls retitle().
    moreMenu_ = new QMenu(this);
    connect(moreButton_, &QAbstractButton::clicked, this,
            [this] {
                // Opens leftwards under the button at the drawer's right edge, so that it stays
                // over the drawer, within the desktop drawn around it.
                moreMenu_->ensurePolished();
                // Measured after the polish, which applies the style and font that decide the
                // width.
                const int width = moreMenu_->sizeHint().width();
                // Lines up the right edges of menu and button: with a button 32 wide and a menu
                // 120 wide, the menu starts 88 left of the button.
                moreMenu_->popup(moreButton_->mapToGlobal(QPoint(moreButton_->width() - width, moreButton_->height())));
            });
    row->addWidget(moreButton_);
}

void WindowConsoleView::buildCategoryPage()
{
    categoryPage_ = new QWidget(this);
    auto* column = new QVBoxLayout(categoryPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* area = new TintedGround(
        [](views::Appearance appearance) { return black(appearance == views::Appearance::dark ? 0.035 : 0.02); },
        categoryPage_);
    categoryArea_ = area;
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebar = new QWidget(area);
    sidebar->setFixedWidth(76);
    auto* tabs = new QVBoxLayout(sidebar);
    tabs->setContentsMargins(0, tabsMargin, 0, tabsMargin);
    tabs->setSpacing(8);
    for (const OverviewCategory category : availableConsoleCategories()) {
        auto* tab = new CategoryTab(category, sidebar);
        // Captures the category by value, as the loop's variable is gone by the time of a click.
        connect(tab, &QAbstractButton::clicked, this, [this, category] { chooseCategory(category); });
        tabs->addWidget(tab, 0, Qt::AlignHCenter);
        // Kept in the order of the sidebar, top to bottom; alertAreas() relies on the last entry
        // being the lowest tab.
        tabs_.push_back(tab);
    }
    tabs->addStretch(1);
    row->addWidget(sidebar);
    auto* line = new TintedGround(
        [this](views::Appearance appearance) { return PanelChrome::primary(appearance, increasedContrast_ ? 0.2 : 0.07); },
        area);
    line->setFixedWidth(1);
    row->addWidget(line);
    // The callbacks lead to the view's own methods where the view has a say, so a Scene created
    // from the content takes the same way as one from the footer.
    content_ = new CategoryContent(services_.store, services_.cards, services_.cardOperations,
                                   CategoryContent::Actions{
                                       .openAccessibilitySettings = [this] { openAccessibilitySettings(); },
                                       .toggleScreenCaptureWarning = [this] { toggleScreenCaptureWarning(); },
                                       .showAllWindows =
                                           [this] { services_.operations->setWindowScope(OverviewWindowScope::all); },
                                       .createWorkspace = [this] { createWorkspace(); },
                                       .hoverFinderWindow =
                                           [this](std::optional<std::int64_t> sourceWindowID) {
                                               if (services_.onHoveredWindowChange)
                                                   services_.onHoveredWindowChange(sourceWindowID);
                                           },
                                   },
                                   area);
    row->addWidget(content_, 1);
    column->addWidget(area, 1);

    auto* separator = new TintedGround(
        [this](views::Appearance appearance) { return PanelChrome::primary(appearance, increasedContrast_ ? 0.24 : 0.08); },
        categoryPage_);
    separator->setFixedHeight(1);
    column->addWidget(separator);

    footer_ = new TintedGround(
        [](views::Appearance appearance) { return white(appearance == views::Appearance::dark ? 0.045 : 0.18); },
        categoryPage_);
    footer_->setFixedHeight(qRound(footerHeight));
    auto* footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(14, 0, 14, 0);
    footerRow->setSpacing(8);
    // The choice is not kept here. It goes to the operations, and the picker shows it once the
    // observer of the window scope renders.
    scopePicker_ = new ScopePicker([this](OverviewWindowScope scope) { services_.operations->setWindowScope(scope); },
                                   footer_);
    footerRow->addWidget(scopePicker_);
    footerCreate_ = new BorderedButton(BorderedButton::Look::bordered, BorderedButton::Size::regular, footer_);
    footerCreate_->setSymbol(QStringLiteral("plus"));
    connect(footerCreate_, &QPushButton::clicked, this, [this] { createWorkspace(); });
    footerRow->addWidget(footerCreate_);
    footerRow->addStretch(1);
    column->addWidget(footer_);
}

void WindowConsoleView::observe()
{
    OverviewStore& store = *services_.store;
    // One generic callback fits observed values of any type: it ignores the new value, since
    // render() reads all it needs from the stores.
    const auto rerender = [this](const auto&) { render(); };
    observations_.push_back(store.isAccessibilityAuthorized.observe([this](bool authorized) {
        // "Still not allowed" answered a re-check of the permission as it was then.
        accessibilityPanel_->setStillNotAllowed(false);
        if (services_.onAuthorizationChange)
            services_.onAuthorizationChange(authorized);
        // Losing the permission also forgets that the prompt was open, so it does not come back by
        // itself when the permission returns. The hover is cleared because the page with the cards
        // is about to be hidden.
        if (!authorized) {
            setPermissionPanelPresented(false);
            clearHoveredWindow();
        }
        render();
    }));
    observations_.push_back(store.isWindowPreviewEnabled.observe([this](bool enabled) {
        // Without previews there is nothing for the prompt to ask for; it is forgotten here too
        // and stays closed when previews are switched on again.
        if (!enabled) {
            setPermissionPanelPresented(false);
            clearHoveredWindow();
        }
        render();
    }));
    observations_.push_back(store.windowScope.observe(rerender));
    // The cards' location badges and the file-manager windows' control.
    observations_.push_back(store.locationContext.observe(rerender));
    observations_.push_back(store.locationWindows.observe(rerender));
    observations_.push_back(store.windowSpaceIDs.observe(rerender));
    observations_.push_back(store.windowLocationDiagnostics.observe(rerender));
    observations_.push_back(store.visibilityFailure.observe(rerender));
    observations_.push_back(store.onScreenIdentities.observe(rerender));
    observations_.push_back(store.currentFinderIdentities.observe(rerender));
    observations_.push_back(store.allWorkspaceCards.observe(rerender));
    observations_.push_back(store.allFinderWindows.observe(rerender));
    observations_.push_back(store.allApplicationCards.observe(rerender));
    observations_.push_back(store.allUnavailableApplicationCards.observe(rerender));
    observations_.push_back(store.sourceIssues.observe(rerender));
    observations_.push_back(store.loadedCategories.observe(rerender));
    observations_.push_back(store.loadingCategories.observe(rerender));
    observations_.push_back(store.isVisibilityLoading.observe(rerender));
    observations_.push_back(store.hasLoadedVisibility.observe(rerender));
    observations_.push_back(store.message.observe(rerender));
    observations_.push_back(store.lastActionFailures.observe(rerender));
    observations_.push_back(store.layoutOperations.observe(rerender));
    observations_.push_back(store.layoutFailures.observe(rerender));
    observations_.push_back(store.applicationOperations.observe(rerender));
    observations_.push_back(store.applicationCloseOperations.observe(rerender));
    // This second store has a message of its own, which becomes the banner's other line.
    WindowConsoleStore& finder = *store.finderStore();
    observations_.push_back(finder.message.observe(rerender));
    observations_.push_back(finder.openingWindowIDs.observe(rerender));
    observations_.push_back(finder.closingWindowIDs.observe(rerender));
    observations_.push_back(services_.operations->screenCapturePermissionState().observe(rerender));
    // Both calls are needed: retitle() renews the fixed texts, render() those that depend on the
    // state, such as the reason on a greyed create button.
    observations_.push_back(Localization::shared().observeResolved([this](AppLanguage) {
        retitle();
        render();
    }));
}

OverviewCategory WindowConsoleView::resolvedCategory() const
{
    // Gives a tab even when none is selected, while selectedCategory_ itself stays empty so that
    // chooseAutomaticCategory() can still fill it.
    return resolvedConsoleCategory(selectedCategory_);
}

bool WindowConsoleView::shouldShowScreenCaptureWarning() const
{
    const OverviewStore& store = *services_.store;
    // The namespace has to be named, because this method hides the free function of the same name.
    return sorvan::shouldShowScreenCaptureWarning(ScreenCaptureWarningInputs{
        .resolvedCategory = resolvedCategory(),
        .isWindowPreviewEnabled = store.isWindowPreviewEnabled.value(),
        .isAccessibilityAuthorized = store.isAccessibilityAuthorized.value(),
        .isPermissionWarningDismissed = isPermissionWarningDismissed_,
        .permission = services_.operations->screenCapturePermissionState().value(),
    });
}

QWidget* WindowConsoleView::footer() const
{
    return footer_;
}

std::vector<QRect> WindowConsoleView::alertAreas() const
{
    const auto global = [](const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); };
    // isVisibleTo() tells whether the page would show if the drawer did, so the answer also holds
    // while the drawer is hidden.
    if (!categoryPage_->isVisibleTo(this) || tabs_.empty())
        return {global(*accessibilityPanel_)};
    // The content beside the tabs, below the header and any banner, above the footer.
    const QRect beside = global(*content_);
    const QRect area = global(*categoryArea_);
    const CategoryTab& last = *tabs_.back();
    const int belowTabs = last.mapToGlobal(QPoint(0, last.height())).y() + tabsMargin;
    // QRect's bottom() is the last row inside, hence the 1. An area from 100 with height 400 has
    // bottom 499; with the tabs ending at 380, 120 rows are left. Tabs that fill the area give a
    // height of 0. The strip spans the full width, so it overlaps the content's rectangle.
    return {beside, QRect(area.left(), belowTabs, area.width(), std::max(0, area.bottom() + 1 - belowTabs))};
}

CategoryTab* WindowConsoleView::tab(OverviewCategory category) const
{
    for (CategoryTab* tab : tabs_) {
        if (tab->category() == category)
            return tab;
    }
    // Null for a category without a tab, so a caller has to check.
    return nullptr;
}

void WindowConsoleView::setDisplayOptions(bool reduceTransparency, bool increasedContrast)
{
    // Stored before anything is repainted, as the separators' fills and paintEvent() read these
    // members.
    reduceTransparency_ = reduceTransparency;
    increasedContrast_ = increasedContrast;
    moreButton_->setDisplayOptions(reduceTransparency, increasedContrast);
    prompt_->setDisplayOptions(reduceTransparency, increasedContrast);
    // The member has a more general type, since PanelOutline is known only inside this source
    // file. The constructor puts nothing else in it, which the cast depends on.
    static_cast<PanelOutline*>(outline_)->setOptions(reduceTransparency, increasedContrast);
    services_.cards->setContrast(increasedContrast ? views::Contrast::increased : views::Contrast::standard);
    update();
    // Qt cannot know that a fill reads the contrast from the view, so each tinted widget, however
    // deep in the tree, is asked to repaint.
    for (QWidget* child : findChildren<TintedGround*>())
        child->update();
    render();
}

void WindowConsoleView::chooseCategory(OverviewCategory category)
{
    setSelectedCategory(category);
    // The hovered window belonged to the tab just left, so its owner is told that nothing is
    // hovered.
    clearHoveredWindow();
}

void WindowConsoleView::setSelectedCategory(std::optional<OverviewCategory> category)
{
    selectedCategory_ = category;
    const OverviewCategory resolved = resolvedCategory();
    // Reports a change of the tab shown, not of the selection: choosing the very tab that an empty
    // selection had resolved to is not reported again. Before the first show nothing is reported;
    // showEvent() does that.
    if (wasShown_ && reportedCategory_ != resolved) {
        // Noted before the call, so that a call back into this method during selectCategory()
        // finds the tab already reported.
        reportedCategory_ = resolved;
        services_.operations->selectCategory(resolved);
    }
    // When the automatic choice comes here from within render(), this call only asks for one more
    // pass.
    render();
}

void WindowConsoleView::toggleScreenCaptureWarning()
{
    if (!isPermissionPanelPresented_) {
        // Each opening starts unticked, so a tick counts only for the opening in which it was
        // made.
        dismissPermissionWarningOnClose_ = false;
        setPermissionPanelPresented(true);
    } else {
        // Closing by way of the chip counts like the close button, tick included.
        rememberDismissal();
        setPermissionPanelPresented(false);
    }
    render();
}

void WindowConsoleView::closeScreenRecordingPrompt()
{
    rememberDismissal();
    setPermissionPanelPresented(false);
    render();
}

void WindowConsoleView::rememberDismissal()
{
    // Ticking the box alone dismisses nothing; closing with it ticked does, for good.
    if (!dismissPermissionWarningOnClose_)
        return;
    // The member silences the chip and the prompt in this drawer from the next render on; the
    // stored value does so for drawers built later.
    isPermissionWarningDismissed_ = true;
    services_.userDefaults->set(QString::fromLatin1(permissionWarningDismissedKey), true);
}

void WindowConsoleView::setDismissPermissionWarningOnClose(bool dismiss)
{
    // Only noted: render() hands it back to the prompt, and rememberDismissal() acts on it at
    // closing.
    dismissPermissionWarningOnClose_ = dismiss;
}

void WindowConsoleView::setPermissionPanelPresented(bool presented)
{
    // Only a wish. render() shows the prompt when this and the warning both hold, so a caller has
    // to render afterwards.
    isPermissionPanelPresented_ = presented;
}

void WindowConsoleView::createWorkspace()
{
    // Runs on the main actor's executor, because the operations may be used on the main actor
    // only.
    spawn(services_.store->mainActor().executor(), openNewWorkspaceEditorTask(services_.operations));
}

void WindowConsoleView::openAccessibilitySettings()
{
    // A link of the macOS settings that names the accessibility page among the privacy ones. It
    // goes through the operations, so the view opens nothing by itself.
    const QUrl url(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    if (url.isValid())
        services_.operations->openURL(url);
}

void WindowConsoleView::openScreenRecordingSettings()
{
    const QUrl url(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
    if (url.isValid())
        services_.operations->openURL(url);
}

void WindowConsoleView::requestScreenRecordingPermission()
{
    // Only starts the flow. Its outcome comes back through the observer of the permission state,
    // which renders the prompt anew.
    spawn(services_.store->mainActor().executor(), requestScreenCaptureTask(services_.operations));
}

void WindowConsoleView::recheckScreenRecordingPermission()
{
    spawn(services_.store->mainActor().executor(), recheckScreenCaptureTask(services_.operations));
}

void WindowConsoleView::recheckAccessibility()
{
    logInfo(lcDrawerPanel(), "accessibility panel: Open System Settings pressed");
    // Removes the answer to an earlier re-check, as the person is now on the way to change the
    // permission.
    accessibilityPanel_->setStillNotAllowed(false);
    spawn(services_.store->mainActor().executor(), recheckAccessibilityTask(services_.operations));
}

void WindowConsoleView::refreshAfterGrant()
{
    // Answered at once and in words: a re-check that changes nothing must not look ignored.
    const bool trusted = services_.operations->updateAccessibilityAuthorization();
    logInfo(lcDrawerPanel(), "accessibility panel: re-checked on request trusted=%1",
            trusted ? QStringLiteral("true") : QStringLiteral("false"));
    // Has to follow the re-check: a change of the stored trust runs the observer that clears this
    // answer, and one set earlier would be lost.
    accessibilityPanel_->setStillNotAllowed(!trusted);
    // Without trust no refresh is started, unlike in recheckAccessibilityTask(), which refreshes
    // either way.
    if (trusted)
        spawn(services_.store->mainActor().executor(), visibleRefreshTask(services_.operations));
}

void WindowConsoleView::showSettings()
{
    services_.commands->openSettings();
    qCInfo(lcSettings).noquote() << "Settings requested with application activation";
}

void WindowConsoleView::quitApplication()
{
    services_.commands->quit();
}

void WindowConsoleView::clearHoveredWindow()
{
    // An empty identifier means that no window is hovered. It is sent when a tab is chosen, the
    // permission is lost, previews go off or the drawer hides.
    if (services_.onHoveredWindowChange)
        services_.onHoveredWindowChange(std::nullopt);
}

void WindowConsoleView::chooseAutomaticCategory()
{
    const OverviewStore& store = *services_.store;
    // A half-loaded comparison would stick: with App still loading, its count of 0 would lose to a
    // single Finder window, and the selection made then would rule out a later choice.
    const bool bothLoaded = !store.isLoading(OverviewCategory::finder) && !store.isLoading(OverviewCategory::application);
    const std::optional<OverviewCategory> chosen = automaticConsoleCategory(
        selectedCategory_, bothLoaded, store.applicationCards().size(), store.finderWindows().size());
    // Ends the render loop rather than feeding it: the extra pass this causes finds a tab selected
    // and chooses nothing.
    if (chosen)
        setSelectedCategory(chosen);
}

void WindowConsoleView::retitle()
{
    productName_->setText(QStringLiteral("Sorvan"));
    const QString more = lookUp(u"更多");
    moreButton_->setToolTip(more);
    moreButton_->setAccessibleName(more);
    // Deletes the old actions together with their connections, so calling this again neither
    // doubles the entries nor runs a handler twice.
    moreMenu_->clear();
    const qreal ratio = devicePixelRatioF();
    // The icons are fixed pictures in the colour and pixel ratio of this moment, which is why
    // changeEvent() calls this method again for a new palette.
    const QColor symbolColour = views::primaryColor(views::appearanceOf(palette()));
    QAction* settings = moreMenu_->addAction(
        QIcon(views::SymbolImage::pixmap(QStringLiteral("gearshape"), 14, symbolColour, ratio)), lookUp(u"设置"));
    connect(settings, &QAction::triggered, this, [this] { showSettings(); });
    moreMenu_->addSeparator();
    QAction* quit = moreMenu_->addAction(
        QIcon(views::SymbolImage::pixmap(QStringLiteral("power"), 14, symbolColour, ratio)), lookUp(u"退出"));
    connect(quit, &QAction::triggered, this, [this] {
        logNotice(lcDrawerPanel(), "quit requested from the drawer menu");
        quitApplication();
    });
    footer_->setToolTip(lookUp(u"当前显示系统报告在屏幕上的窗口；全部包含已核验的其他桌面可见窗口和最小化窗口。Scene "
                               u"配置不受窗口范围影响。"));
    footerCreate_->setText(lookUp(u"新建 Scene"));
    scopePicker_->retitle();
    for (CategoryTab* tab : tabs_)
        tab->retitle();
    accessibilityPanel_->retitle();
    prompt_->retitle();
}

void WindowConsoleView::render()
{
    // A store operation called while drawing may change the store again: draw once more after.
    if (isRendering_) {
        // The outer call is still in its loop and reads this at the end of the pass, so several
        // changes during one pass cost only one more.
        needsRenderAgain_ = true;
        return;
    }
    isRendering_ = true;
    do {
        needsRenderAgain_ = false;
        if (moreMenu_->isEmpty())
            retitle();
        // Before the first show no tab is chosen for the person, and setSelectedCategory() would
        // not report one either.
        if (wasShown_)
            chooseAutomaticCategory();
        const OverviewStore& store = *services_.store;
        // Read after the automatic choice, so this pass already draws the tab just chosen.
        const OverviewCategory resolved = resolvedCategory();
        renderMessages();
        // Follows renderMessages(), as the banner's lines decide whether it is shown and how tall
        // it is.
        placeBanner();
        const bool authorized = store.isAccessibilityAuthorized.value();
        categoryPage_->setVisible(authorized);
        accessibilityPanel_->setVisible(!authorized);
        const bool warns = shouldShowScreenCaptureWarning();
        for (CategoryTab* tab : tabs_)
            tab->setSelected(tab->category() == resolved);
        // The content is left alone while its page is hidden; the observer of the authorization
        // renders it when the permission returns.
        if (authorized)
            content_->render(resolved, warns);
        // The footer offers one of two controls: the scope on the window tabs, the create button
        // on the Scenes tab, where the scope has no effect.
        scopePicker_->setVisible(resolved != OverviewCategory::workspace);
        footerCreate_->setVisible(resolved == OverviewCategory::workspace);
        // Greyed, it says why: a tooltip shows on a disabled button too.
        const std::optional<QString> notCreatable = workspaceCreationUnavailableReason(store);
        footerCreate_->setEnabled(!notCreatable);
        footerCreate_->setToolTip(notCreatable.value_or(QString()));
        scopePicker_->setScope(store.windowScope.value());
        // Goes in before the prompt is shown, pictured or placed, since its height and its last
        // look come from this content.
        prompt_->setState(services_.operations->screenCapturePermissionState().value());
        prompt_->setDismissOnClose(dismissPermissionWarningOnClose_);
        // The warning can end on its own, for instance when another tab is chosen. The prompt then
        // leaves, but the wish stays, and it comes back with the warning.
        setPromptShown(isPermissionPanelPresented_ && warns);
        // Must follow setPromptShown(), because it places nothing while the layer is hidden.
        placePrompt();
    } while (needsRenderAgain_);
    isRendering_ = false;
}

void WindowConsoleView::renderMessages()
{
    using Tone = MessageBanner::Tone;
    std::vector<MessageBanner::Line> lines;
    if (const auto& message = services_.store->message.value()) {
        using Style = OverviewStore::Message::Style;
        const Tone tone = message->style == Style::error     ? Tone::error
                          : message->style == Style::neutral ? Tone::neutral
                                                             : Tone::success;
        lines.push_back({tone, message->content});
    }
    if (const auto& message = services_.store->finderStore()->message.value()) {
        // Whatever is not an error in this store shows as a success; only the overview store's
        // messages can be neutral.
        lines.push_back({message->style == WindowConsoleStore::Message::Style::error ? Tone::error : Tone::success,
                         message->content});
    }
    // Passed on even when empty, so that a message that has ended leaves the banner.
    messageBanner_->setLines(lines);
}

void WindowConsoleView::placeBanner()
{
    // isHidden() is the banner's own state; isVisible() would also be false whenever the drawer
    // itself is not on screen.
    const bool shown = !messageBanner_->isHidden();
    // The brand gives the banner its place; "···" stays where it is, at the header's end.
    brandMark_->setVisible(!shown);
    productName_->setVisible(!shown);
    if (!shown)
        return;
    const int left = headerSideMargin;
    // Leaves the more button and a gap free: at a width of 400 the right edge is 400 - 16 - 32 -
    // 10 = 342, which gives a banner 326 wide.
    const int right = width() - headerSideMargin - moreButton_->sizeHint().width() - headerSpacing;
    const int bannerWidth = std::max(0, right - left);
    const int bannerHeight = messageBanner_->hasHeightForWidth() ? messageBanner_->heightForWidth(bannerWidth)
                                                                 : messageBanner_->sizeHint().height();
    const int room = qRound(headerHeight) - 2 * bannerInset;
    // The room is 64 - 8 = 56. A banner 40 high is centred at 12; one 80 high starts at 4 and
    // hangs 20 below the header, over the content.
    const int top = bannerHeight <= room ? (qRound(headerHeight) - bannerHeight) / 2 : bannerInset;
    messageBanner_->setGeometry(left, top, bannerWidth, bannerHeight);
    messageBanner_->raise();
    // Under the prompt and the outline, which float over everything.
    if (!promptLayer_->isHidden())
        promptLayer_->raise();
    outline_->raise();
}

void WindowConsoleView::setPromptShown(bool shown)
{
    if (shown == promptShown_)
        return;
    // Set before the transition runs, as its callbacks read this to choose between the prompt and
    // its picture.
    promptShown_ = shown;
    if (shown) {
        promptLayer_->clearGhost();
        // Starts from the visibility reached so far: a prompt asked back halfway through its leave
        // goes on from there without a jump.
        promptEffect_->setPresence(PromptTransition::presence(promptTransition_->visibility()));
        prompt_->show();
        promptLayer_->show();
    } else {
        // The prompt stops taking clicks at once; its last look fades out in its place.
        promptEffect_->setPresence(PromptPresence{});
        // Taken before the hide and with the effect back at its default presence, so that the fade
        // reached so far is put on once, by the layer. When the prompt is not on screen the
        // picture is empty.
        const QPixmap look = prompt_->isVisible() ? prompt_->grab() : QPixmap();
        prompt_->hide();
        promptLayer_->setGhost(look, PromptTransition::presence(promptTransition_->visibility()));
    }
    promptTransition_->run(shown);
}

PromptPresence WindowConsoleView::promptPresence() const
{
    return promptShown_ ? promptEffect_->presence() : promptLayer_->ghostPresence();
}

bool WindowConsoleView::isPromptTransitionRunning() const
{
    return promptTransition_->isRunning();
}

void WindowConsoleView::placePrompt()
{
    // Comes before the early returns, as the outline follows the drawer's size with or without a
    // prompt.
    outline_->setGeometry(rect());
    outline_->raise();
    if (promptLayer_->isHidden())
        return;
    // A leaving prompt keeps the place its last look was taken at.
    if (!promptShown_)
        return;
    // Keeps 16 free on either side: a drawer 360 wide gives 328, one 600 wide stops at 420, and
    // one narrower than 32 gives 0 instead of a negative width.
    const int width = std::max(0, std::min(qRound(promptMaximumWidth), this->width() - 32));
    const int height = prompt_->hasHeightForWidth() ? prompt_->heightForWidth(width) : prompt_->sizeHint().height();
    // The top of 72 lies 7 below the header of 64 and its separator of 1.
    promptLayer_->setGeometry(16, 72, width, height);
    // Relative to the layer, which has just been moved, hence the corner at 0, 0.
    prompt_->setGeometry(0, 0, width, height);
    promptLayer_->raise();
}

void WindowConsoleView::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (PanelChrome::backdrop(reduceTransparency_, services_.systemMajorVersion)) {
    case PanelChrome::Backdrop::windowBackground:
        PanelChrome::fillRounded(painter, rect(), PanelChrome::panelCornerRadius,
                                 PanelChrome::windowBackground(appearance));
        break;
    case PanelChrome::Backdrop::material:
        PanelChrome::fillRounded(painter, rect(), PanelChrome::panelCornerRadius, PanelChrome::material(appearance));
        break;
    // The view paints no ground of its own here; the tinted parts and the outline still draw
    // themselves.
    case PanelChrome::Backdrop::clear:
        break;
    }
}

void WindowConsoleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), PanelChrome::panelCornerRadius, PanelChrome::panelCornerRadius);
    // Cuts the children to the rounded shape as well, since the header's and footer's fills are
    // plain rectangles, and keeps the corners outside the curve from taking clicks.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    // Both are placed by hand outside the column, so no layout moves them when the size changes.
    placePrompt();
    placeBanner();
}

void WindowConsoleView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!wasShown_) {
        // Set before the render, which makes the automatic choice only once this is true.
        wasShown_ = true;
        render();
    }
    // The drawer opened again starts at the top of its lists, as it did the first time.
    content_->scrollToTop();
    // Reported at every show, even when the tab is the same as before, whereas
    // setSelectedCategory() reports changes only.
    reportedCategory_ = resolvedCategory();
    services_.operations->selectCategory(*reportedCategory_);
}

void WindowConsoleView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The drawer may hide with the pointer still on a card, so the hover is ended here.
    clearHoveredWindow();
    // The drawer opened again asks afresh.
    accessibilityPanel_->setStillNotAllowed(false);
}

void WindowConsoleView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // Everything inside is tinted with Sorvan's accent.
    const QPalette tinted = tintedWithSorvanAccent(palette());
    // setPalette() sends another palette change that comes back here, and the return leaves the
    // rest to that round. This ends only because tinting an already tinted palette changes
    // nothing; a tint that added up would loop.
    if (tinted != palette()) {
        setPalette(tinted);
        return;
    }
    retitle();
}

} // namespace sorvan
