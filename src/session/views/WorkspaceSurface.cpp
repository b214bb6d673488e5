/*
 * Places the Scene panel's controls and turns mouse events into drag reports. A layout request
 * queues one event that ends in layoutPanes, which makes, names, places and hides the controls
 * from the fields the session wrote. Mouse events arrive on the surface itself or, for presses in
 * a pane's header, through the event filter on its buttons; both ways meet in mouseDown,
 * mouseDragged and mouseUp, which share `dragging` and pass through report. Cursor rectangles are
 * kept from the last resetCursorRects call, so they need a new one after the layout changes.
 */
#include "session/views/WorkspaceSurface.h"

#include "foundation/Clock.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/NotificationCenter.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/views/WorkspaceLabel.h"
#include "session/views/WorkspacePanel.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/WidgetGeometry.h"
#include "views/theme/SorvanAccent.h"
#include "views/theme/SorvanFocusRing.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>

namespace sorvan {

namespace {

namespace Geometry = WorkspaceSurfaceGeometry;

// "SorvanLanguageDidChange", posted by the language controller, which this library does not link.
const QString languageDidChangeNotification = QStringLiteral("SorvanLanguageDidChange");

constexpr double symbolSide = 14;

QString localized(const L10n::Message& message)
{
    return L10n::text(message);
}


// Negative sizes, as a very small panel may yield, become zero. When widgetGeometry gives no
// rectangle, the widget keeps the geometry it had.
void place(QWidget& widget, const QRectF& qtRect)
{
    const QRectF sized(qtRect.topLeft(), QSizeF(std::max(qtRect.width(), 0.0), std::max(qtRect.height(), 0.0)));
    if (const std::optional<QRect> frame = views::widgetGeometry(sized))
        widget.setGeometry(*frame);
}

Qt::CursorShape shapeOf(Geometry::Cursor cursor)
{
    switch (cursor) {
    case Geometry::Cursor::openHand: return Qt::OpenHandCursor;
    case Geometry::Cursor::resizeUpDown: return Qt::SizeVerCursor;
    case Geometry::Cursor::resizeLeftRight: return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

// The clock must not be null, since each layout pass reads it. The centre may be: the texts then
// follow a language change only where a layout pass sets them anew.
WorkspaceSurface::WorkspaceSurface(std::shared_ptr<const Clock> clock,
                                   std::shared_ptr<platform::NotificationCenter> notifications, QWidget* parent)
    : QWidget(parent)
    , clock_(std::move(clock))
    , workspaceTitle_(localized(L10n::Message(QStringLiteral("自定义桌面"))))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking Qt sends moves only while a button is down, and the cursor shape and
    // hovered divider would not follow a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(localized(L10n::Message(QStringLiteral("自定义桌面场景"))));

    title_ = new WorkspaceLabel(this);
    title_->setText(workspaceTitle_);
    title_->setFont(views::systemFont(15, QFont::DemiBold));
    // Shortened while a status line shows beside it; the tooltip has the whole name.
    title_->setElideMode(Qt::ElideRight);
    title_->setToolTip(workspaceTitle_);

    addButton_ = makeButton(QStringLiteral("plus"));
    retitleAddButton(*addButton_);
    connect(addButton_, &QPushButton::clicked, this, [this] {
        if (onAdd)
            onAdd();
    });

    emptyButton_ = makeButton(QStringLiteral("plus"));
    retitleAddButton(*emptyButton_);
    connect(emptyButton_, &QPushButton::clicked, this, [this] {
        if (onAdd)
            onAdd();
    });
    emptyButton_->setShortcut(QKeySequence(Qt::Key_Return));

    moreButton_ = makeButton(QStringLiteral("ellipsis"));
    moreButton_->setFlat(true);
    moreButton_->setAccessibleName(localized(L10n::Message(QStringLiteral("场景菜单"))));
    connect(moreButton_, &QPushButton::clicked, this, [this] {
        if (onWorkspaceMenu)
            onWorkspaceMenu();
    });

    status_ = new WorkspaceLabel(this);
    status_->setFont(views::systemFont(11));
    // Whole sentences: cut after a word, the whole text in the tooltip.
    status_->setElidesAtWords(true);
    status_->hide();
    // The title gives way to a status line that shows, and takes its room back after.
    status_->installEventFilter(this);
    // Comes after all the fixed buttons are made: it gives each its icon and uses emptyButton_
    // without a null check.
    refreshAppearance();

    if (notifications) {
        languageObservation_ = notifications->addObserver(languageDidChangeNotification, nullptr,
                                                          [this](const platform::Notification&) { languageDidChange(); });
    }
}

// Gives a held press its closing false, so the session does not go on counting the mouse as
// tracked. What onButtonHeld refers to must therefore still be alive when the surface is
// destroyed.
WorkspaceSurface::~WorkspaceSurface()
{
    if (buttonHeld_)
        setButtonHeld(false);
}

QString WorkspaceSurface::addApplicationText()
{
    return localized(L10n::Message(QStringLiteral("添加应用")));
}

QLabel* WorkspaceSurface::status() const
{
    return status_;
}

QPushButton* WorkspaceSurface::makeButton(const QString& symbol)
{
    auto* button = new QPushButton(this);
    // Only the symbol's name is stored here; refreshAppearance reads it back and draws the icon,
    // then and after each palette change.
    button->setProperty("sorvanSymbol", symbol);
    // Reached by Tab, not taken by a click: a click leaves the keys with the surface.
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(this);
    return button;
}

void WorkspaceSurface::retitleAddButton(QPushButton& button)
{
    const QString title = addApplicationText();
    button.setText(title);
    button.setAccessibleName(title);
}

void WorkspaceSurface::setWorkspaceTitle(const QString& title)
{
    workspaceTitle_ = title;
    updateTitle();
}

void WorkspaceSurface::updateTitle()
{
    title_->setText(workspaceTitle_);
    title_->setToolTip(workspaceTitle_);
    setAccessibleName(localized(L10n::message(workspaceTitle_, " 场景")));
}

void WorkspaceSurface::languageDidChange()
{
    retitleAddButton(*addButton_);
    retitleAddButton(*emptyButton_);
    for (const auto& [pane, button] : paneAddButtons_)
        retitleAddButton(*button);
    moreButton_->setAccessibleName(localized(L10n::Message(QStringLiteral("场景菜单"))));
    setAccessibleName(localized(L10n::message(workspaceTitle_, " 场景")));
    // The new titles have other widths, and the layout pass also renews the texts made there: the
    // fallback pane titles, tooltips and the accessible names of the pane controls.
    setNeedsLayout();
    update();
}

WorkspaceSize WorkspaceSurface::boundsSize() const
{
    return {static_cast<double>(width()), static_cast<double>(height())};
}

// Flips a rectangle by the surface's height. With a height of 600, one from y 100 to y 150 has its
// top edge at 600 - 150 = 450 in Qt's coordinates.
QRectF WorkspaceSurface::qtRect(const WorkspaceRect& rect) const
{
    const WorkspaceRect qt = flipped(rect, height());
    return {qt.minX(), qt.minY(), qt.width(), qt.height()};
}

WorkspacePoint WorkspaceSurface::surfacePoint(const QPointF& widgetPoint) const
{
    return flipped(WorkspacePoint{widgetPoint.x(), widgetPoint.y()}, height());
}

// Layout.

void WorkspaceSurface::setNeedsLayout()
{
    if (needsLayout_)
        return;
    // Set until layoutPanes runs, whether through the queued event or earlier through a resize;
    // requests in between add no further event.
    needsLayout_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void WorkspaceSurface::setNeedsDisplay()
{
    needsDisplay_ = true;
    update();
}

void WorkspaceSurface::displayIfNeeded()
{
    // Qt's repaint paints before it returns, where update only queues a paint.
    if (needsDisplay_)
        repaint();
}

void WorkspaceSurface::layoutPanes()
{
    // Cleared before the work, so that a request raised during this pass queues another one
    // instead of being lost.
    needsLayout_ = false;
    const double start = clock_->uptime();
    // Read before anything is disabled or hidden, because Qt moves the focus on as soon as that
    // happens. It is a guarded pointer since the pass may delete the control. Focus outside the
    // surface, or on the surface itself, is dropped: isAncestorOf is false for the widget itself.
    QPointer<QWidget> focused = window()->focusWidget();
    if (focused && !isAncestorOf(focused))
        focused.clear();
    const WorkspaceSize bounds = boundsSize();
    const views::Appearance appearance = views::appearanceOf(palette());

    // The status line is asked with isHidden, its own setting, not isVisible, which would also be
    // false while the panel is not on screen yet.
    const Geometry::ControlFrames frames =
        Geometry::controlFrames(geometry, bounds, addButton_->sizeHint().width(), emptyButton_->sizeHint().width(),
                                title_->sizeHint().width(), !status_->isHidden());
    place(*title_, qtRect(frames.title));
    place(*addButton_, qtRect(frames.addButton));
    place(*moreButton_, qtRect(frames.moreButton));
    place(*emptyButton_, qtRect(frames.emptyButton));
    const bool hasPanes = geometry.root && !geometry.root->paneIDs().empty();
    // Shown only when the layout has no pane at all and no drop is being previewed.
    emptyButton_->setHidden(hasPanes || preview);
    // The Scene menu answers during every operation: it can cancel one, or say why it waits.
    for (QPushButton* button : {addButton_, emptyButton_}) {
        button->setEnabled(!busy);
        button->setToolTip(busy ? busyReason : QString());
    }
    place(*status_, qtRect(frames.status));

    const Geometry::Arrangement arrangement = Geometry::arrange(geometry);
    std::set<QUuid> present;
    for (const WorkspaceTile& tile : arrangement.tiles)
        present.insert(tile.id);
    // Collected first and removed afterwards, since removePaneControls erases from the very map
    // this loop walks.
    std::vector<QUuid> gone;
    for (const auto& [pane, label] : paneLabels_) {
        if (!present.contains(pane))
            gone.push_back(pane);
    }
    for (const QUuid& pane : gone)
        removePaneControls(pane);

    const QColor accent = sorvanAccent(appearance);
    // Tab goes as the eye reads: the title strip's buttons, then each pane's, in the panes' order.
    QWidget::setTabOrder(addButton_, moreButton_);
    QWidget::setTabOrder(moreButton_, emptyButton_);
    QWidget* previous = emptyButton_;
    for (const WorkspaceTile& tile : arrangement.tiles) {
        // The lookups with at() below throw for an unknown pane, so the controls have to exist
        // from here on.
        if (!paneLabels_.contains(tile.id))
            makePaneControls(tile.id);
        WorkspaceLabel& label = *paneLabels_.at(tile.id);
        QPushButton& menu = *paneMenus_.at(tile.id);
        QPushButton& add = *paneAddButtons_.at(tile.id);
        const bool occupied = occupiedPaneIDs.contains(tile.id);
        QWidget::setTabOrder(previous, &menu);
        QWidget::setTabOrder(&menu, &add);
        previous = &add;

        QString labelText;
        // The session's own title wins. Without one the text depends on occupancy alone: a general
        // name for an application window, or for an empty pane.
        if (const auto presentation = panes.find(tile.id); presentation != panes.end())
            labelText = presentation->second.title;
        else
            labelText = localized(L10n::Message(occupied ? QStringLiteral("应用窗口") : QStringLiteral("空分区")));
        label.setText(labelText);
        label.setToolTip(labelText);
        QPalette labelPalette = label.palette();
        labelPalette.setColor(QPalette::WindowText, selected == tile.id ? accent : views::primaryColor(appearance));
        label.setPalette(labelPalette);

        const Geometry::PaneControlFrames paneFrames = Geometry::paneControlFrames(tile.frame, add.sizeHint().width());
        place(label, qtRect(paneFrames.label));
        place(menu, qtRect(paneFrames.menuButton));
        menu.setToolTip(busy ? busyReason : localized(L10n::Message(QStringLiteral("添加或移出这个分区的应用"))));
        menu.setAccessibleName(localized(L10n::message("分区菜单 · ", labelText)));
        menu.setEnabled(!busy);
        place(add, qtRect(paneFrames.addButton));
        add.setEnabled(!busy);
        add.setToolTip(busy ? busyReason : QString());
        add.setAccessibleName(localized(L10n::message("向", labelText, "添加应用")));

        // A preview hides all three controls. Otherwise the label shows with exactly one button:
        // the menu on an occupied pane, the add button on a free one.
        label.setHidden(preview.has_value());
        menu.setHidden(preview || !occupied);
        add.setHidden(preview || occupied);
    }

    // Comes last because it judges by the final enabled and hidden states of the controls, which
    // the loop above has just set.
    keepFocusThroughLayout(focused);
    // The clock counts in seconds and the record is in milliseconds: a pass of 0.004 s is recorded
    // as 4.
    if (dragDiagnostics)
        dragDiagnostics->record(u"surface_layout_ms", (clock_->uptime() - start) * 1000);
}

// Works over several passes. Say a pane's add button has the keys and the session turns busy: the
// button is disabled, so this pass remembers it and the surface holds the keys. In a later pass
// `before` is null, as the surface itself has the focus, and the second half looks for an heir. If
// the pane is occupied by then, its add button is hidden and the title strip's button gets the
// keys.
void WorkspaceSurface::keepFocusThroughLayout(const QPointer<QWidget>& before)
{
    // Visibility is asked relative to the surface, so a control counts as able to act even while
    // the whole panel is off screen.
    const auto canAct = [this](const QWidget* control) {
        return control && control->isVisibleTo(this) && control->isEnabled();
    };
    auto* panel = dynamic_cast<WorkspacePanel*>(window());
    if (before && !canAct(before)) {
        restingFocus_ = before;
        holdsFocus_ = true;
        SorvanFocusRing::holdFocus(*this);
        if (panel)
            panel->focusMoved();
        return;
    }
    // The person moved the keys elsewhere meanwhile.
    if (!holdsFocus_ || window()->focusWidget() != this) {
        // The remembered control may stay behind: it is read only while holdsFocus_ is set, and
        // setting that always stores a fresh one.
        holdsFocus_ = false;
        return;
    }
    // A control gone or hidden for good (the pane's add, once the pane holds a window): the
    // title strip's "Add App", which does what it did.
    QWidget* heir = restingFocus_;
    // A control that is merely disabled stays the heir and is waited for; only a deleted or hidden
    // one is replaced.
    if (!heir || heir->isHidden())
        heir = addButton_;
    // The hold stays in force here, so the next layout pass tries again, for instance once the
    // session is no longer busy.
    if (!canAct(heir))
        return;
    holdsFocus_ = false;
    restingFocus_.clear();
    heir->setFocus(Qt::OtherFocusReason);
    if (panel)
        panel->focusMoved();
}

// Makes a pane's three controls and enters them in the three maps together; layoutPanes and
// removePaneControls rely on a pane being in all of them or in none. The buttons carry the pane's
// ID as their object name, and the click handlers parse it back from there.
void WorkspaceSurface::makePaneControls(const QUuid& pane)
{
    const QString identifier = pane.toString(QUuid::WithoutBraces);
    auto* label = new WorkspaceLabel(this);
    label->setFont(views::systemFont(11, QFont::Medium));
    label->setElideMode(Qt::ElideMiddle);
    label->show();

    QPushButton* menu = makeButton(QStringLiteral("ellipsis"));
    menu->setFlat(true);
    menu->setObjectName(identifier);
    connect(menu, &QPushButton::clicked, this, [this, menu] {
        const QUuid parsed = QUuid::fromString(menu->objectName());
        if (!parsed.isNull() && onMenu)
            onMenu(parsed);
    });

    QPushButton* add = makeButton(QStringLiteral("plus"));
    retitleAddButton(*add);
    add->setObjectName(identifier);
    connect(add, &QPushButton::clicked, this, [this, add] {
        const QUuid parsed = QUuid::fromString(add->objectName());
        if (!parsed.isNull() && onAddToPane)
            onAddToPane(parsed);
    });

    paneLabels_.emplace(pane, label);
    paneMenus_.emplace(pane, menu);
    paneAddButtons_.emplace(pane, add);
    // Goes over all the surface's buttons again, which is how the two new ones get their icons.
    refreshAppearance();
}

void WorkspaceSurface::removePaneControls(const QUuid& pane)
{
    for (QObject* control : std::initializer_list<QObject*>{paneLabels_.at(pane), paneMenus_.at(pane),
                                                            paneAddButtons_.at(pane)}) {
        // Forgotten before the deletion, so that no later button that happens to get the same
        // address is taken for the one pressed.
        if (control == redirectedPress_)
            redirectedPress_ = nullptr;
        delete control;
    }
    paneLabels_.erase(pane);
    paneMenus_.erase(pane);
    paneAddButtons_.erase(pane);
}

void WorkspaceSurface::refreshAppearance()
{
    // The symbols are drawn in the label colour of the surface's appearance; the empty
    // Scene's button is the prominent one, white on the prominent buttons' deep accent in
    // either appearance (the dark appearance's light accent would leave white unreadable).
    const views::Appearance appearance = views::appearanceOf(palette());
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const QString symbol = button->property("sorvanSymbol").toString();
        if (symbol.isEmpty())
            continue;
        // The icon is a finished pixmap in one colour and for one pixel ratio, so it does not
        // follow a palette change by itself; that is why PaletteChange leads back here.
        const QColor tint = button == emptyButton_ ? QColor(Qt::white) : views::primaryColor(appearance);
        button->setIcon(QIcon(views::SymbolImage::pixmap(symbol, symbolSide, tint, devicePixelRatioF())));
    }
    // The deep accent: white reads on it in both appearances, also where the style lightens
    // a button's face (not on the dark appearance's light teal).
    const QColor accent = sorvanAccentDeep();
    // Starts from the surface's palette, so every role not set below still follows the appearance.
    QPalette prominent = palette();
    prominent.setColor(QPalette::Button, accent);
    prominent.setColor(QPalette::ButtonText, Qt::white);
    // While it cannot act it must not look as if it would: the accent faded towards the
    // surface (opaque: the style drops a colour's alpha), the text too.
    const QColor behind = palette().color(QPalette::Window);
    constexpr double accentShare = 0.4;
    // Mixes one colour channel: an accent value of 0.2 over a background of 0.9 gives 0.2 * 0.4 +
    // 0.9 * 0.6 = 0.62.
    const auto mixed = [&](double a, double b) { return a * accentShare + b * (1 - accentShare); };
    const QColor fadedAccent = QColor::fromRgbF(static_cast<float>(mixed(accent.redF(), behind.redF())),
                                                static_cast<float>(mixed(accent.greenF(), behind.greenF())),
                                                static_cast<float>(mixed(accent.blueF(), behind.blueF())));
    QColor fadedText(Qt::white);
    fadedText.setAlphaF(0.8f);
    // The calls without a group above set the colour for all groups, the disabled one included, so
    // these two have to come after them.
    prominent.setColor(QPalette::Disabled, QPalette::Button, fadedAccent);
    prominent.setColor(QPalette::Disabled, QPalette::ButtonText, fadedText);
    emptyButton_->setPalette(prominent);
}

// Reads the layout and size as they are now. layoutPanes does not call it, so whoever changes the
// layout asks for both.
void WorkspaceSurface::resetCursorRects()
{
    cursorRects_ = Geometry::cursorRects(geometry, boundsSize());
}

// Events.

bool WorkspaceSurface::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // Qt posts this event to a parent also when a child's size hint changes. Only a request
        // made through setNeedsLayout leads to a pass, and a queued event whose pass has already
        // run does nothing.
        if (needsLayout_)
            layoutPanes();
        return true;
    case QEvent::PaletteChange:
        refreshAppearance();
        break;
    case QEvent::ToolTip: {
        // Labels take no pointer, so their tooltips are the surface's to show.
        const auto* help = static_cast<QHelpEvent*>(event);
        if (showTooltipOfLabel(help->pos(), help->globalPos()))
            return true;
        break;
    }
    default: break;
    }
    return QWidget::event(event);
}

// The first label under the pointer that is visible and has a tooltip wins, the title strip's
// before the panes'. The label's rectangle goes along so that Qt takes the tip down when the
// pointer leaves it. Over no such label, a tip still showing is hidden.
bool WorkspaceSurface::showTooltipOfLabel(const QPoint& widgetPoint, const QPoint& globalPoint)
{
    std::vector<WorkspaceLabel*> labels{title_, status_};
    for (const auto& [pane, label] : paneLabels_)
        labels.push_back(label);
    for (WorkspaceLabel* label : labels) {
        if (label->isVisible() && label->geometry().contains(widgetPoint) && !label->toolTip().isEmpty()) {
            QToolTip::showText(globalPoint, label->toolTip(), this, label->geometry());
            return true;
        }
    }
    QToolTip::hideText();
    return false;
}

// False outside every header, where a button keeps its normal click.
bool WorkspaceSurface::surfaceTakesPress(const QObject* button, const WorkspacePoint& p) const
{
    if (!Geometry::inHeader(geometry, p))
        return false;
    for (const auto& [pane, menu] : paneMenus_) {
        if (menu == button && !menu->isHidden())
            return false;
    }
    return true;
}

bool WorkspaceSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == status_) {
        // These two events tell of the label's own show or hide and come even while the panel is
        // hidden, so the title's room is right when the panel appears.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            setNeedsLayout();
        return QWidget::eventFilter(watched, event);
    }
    // A header belongs to the surface but for its shown menu button: a press there on any
    // other control starts the pane's drag, as do the moves and the release that follow it.
    const auto* button = qobject_cast<QWidget*>(watched);
    if (!button || button->parentWidget() != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF point = button->mapToParent(mouse->position());
        // Coordinates go from the button to the surface and are then flipped before the header
        // test. Other mouse buttons, and presses the surface does not claim, go on to the button
        // unchanged.
        if (mouse->button() != Qt::LeftButton || !surfaceTakesPress(watched, surfacePoint(point)))
            break;
        // Returning true keeps the press from the button, so it never goes down and emits no
        // click. Qt still sends the following moves and the release to that button, and this
        // pointer lets the cases below recognise them.
        redirectedPress_ = watched;
        mouseDown(point);
        return true;
    }
    case QEvent::MouseMove:
        if (redirectedPress_ != watched)
            break;
        mouseDragged(button->mapToParent(static_cast<QMouseEvent*>(event)->position()));
        return true;
    case QEvent::MouseButtonRelease:
        if (redirectedPress_ != watched)
            break;
        // Cleared before mouseUp, which runs the session's callbacks.
        redirectedPress_ = nullptr;
        mouseUp(button->mapToParent(static_cast<QMouseEvent*>(event)->position()));
        return true;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs at once instead of through the queue, so the controls fit the new size before the next
    // paint. The cursor rectangles follow because they too depend on the bounds.
    layoutPanes();
    resetCursorRects();
}

void WorkspaceSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    mouseDown(event->position());
}

void WorkspaceSurface::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // With the left button down the move belongs to the drag, and neither cursor nor hovered
    // divider is updated until the button is up.
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event->position());
    else
        mouseMoved(event->position());
}

void WorkspaceSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    mouseUp(event->position());
}

void WorkspaceSurface::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // No further move arrives to clear the highlight once the pointer is outside.
    hoveredDivider.reset();
    update();
}

void WorkspaceSurface::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The release will not come here any more.
    if (buttonHeld_)
        setButtonHeld(false);
}

void WorkspaceSurface::setButtonHeld(bool held)
{
    buttonHeld_ = held;
    if (onButtonHeld)
        onButtonHeld(held);
}

// The button counts as held even when the session is busy or the press hits nothing that can be
// dragged; such a press just leaves `dragging` empty, and report then stays silent for its moves
// and its release.
void WorkspaceSurface::mouseDown(const QPointF& widgetPoint)
{
    setButtonHeld(true);
    if (busy)
        return;
    dragging = Geometry::pressedDrag(geometry, height(), surfacePoint(widgetPoint));
    if (!dragging)
        return;
    // The keys go to the surface before the session hears of the drag. This is explicit because a
    // press taken over from a button never reaches Qt's own click focus.
    setFocus(Qt::MouseFocusReason);
    report(WorkspaceDragPhase::began, widgetPoint);
}

void WorkspaceSurface::mouseDragged(const QPointF& widgetPoint)
{
    report(WorkspaceDragPhase::changed, widgetPoint);
}

// The order matters: report needs `dragging` still set to send the end, and the button is given up
// last, so the session hears that the drag ended while the mouse still counts as tracked.
void WorkspaceSurface::mouseUp(const QPointF& widgetPoint)
{
    report(WorkspaceDragPhase::ended, widgetPoint);
    dragging.reset();
    setButtonHeld(false);
}

void WorkspaceSurface::mouseMoved(const QPointF& widgetPoint)
{
    const WorkspacePoint p = surfacePoint(widgetPoint);
    const std::optional<Geometry::Cursor> cursor = Geometry::cursorAt(cursorRects_, p);
    if (cursor)
        setCursor(shapeOf(*cursor));
    else
        unsetCursor();
    const std::optional<QUuid> hovered = Geometry::dividerAt(geometry, p);
    // Repaints only when the pointer enters or leaves a divider, not on every move.
    if (hovered == hoveredDivider)
        return;
    hoveredDivider = hovered;
    update();
}

// Does nothing without a current drag, which is how clearing `dragging` silences the rest of a
// press. For the position, take a window 600 high and a pointer at Qt's y 450: that is 150 from
// the bottom, and with the panel's frame starting at y 200 the session gets y 350. In a window
// that is not a WorkspacePanel the point stays relative to that window.
void WorkspaceSurface::report(WorkspaceDragPhase phase, const QPointF& widgetPoint)
{
    if (!dragging || !onDrag)
        return;
    // The location in the window, bottom-left origin, and through the panel's frame on screen.
    const QWidget* top = window();
    const QPointF inWindow = mapTo(top, widgetPoint);
    WorkspacePoint point = flipped(WorkspacePoint{inWindow.x(), inWindow.y()}, top->height());
    if (const auto* panel = dynamic_cast<const WorkspacePanel*>(top))
        point = {panel->frame().minX() + point.x, panel->frame().minY() + point.y};
    // A copy: the callback may clear `dragging`.
    const WorkspaceDrag kind = *dragging;
    onDrag(kind, phase, point, clock_->uptime());
}

} // namespace sorvan
