/*
 * Draws one Scene's card, turns presses on it into the caller's actions, and keeps its controls in
 * step with the Scene's status. setContent() takes in a new card and its actions, compares it with
 * the old one, and refreshes texts, miniature and size only where they differ. A press on the face
 * sets applyRequested_, which keeps the card busy until the status shows the apply or
 * endApplyRequest() is called. showControls() derives the enabled and visible controls, the
 * keyboard focus and the guarded stop spot from that flag and the status, and relayout() places
 * the parts.
 */
#include "overview/views/WorkspaceOverviewCard.h"

#include "editor/views/WorkspaceLayoutDiagram.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "model/WorkspaceDisplayName.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/PanelChrome.h"
#include "views/AlertChrome.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanAccent.h"
#include "views/theme/SorvanCardSurface.h"
#include "views/theme/SorvanFocusRing.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace {

constexpr qreal diagramCornerRadius = 12;

QString lookedUp(const QString& key, const QStringList& arguments = {})
{
    return L10n::text(L10n::Message(key, arguments));
}

QFont nameFont()
{
    return views::systemFont(13, QFont::Medium);
}

// Rounded up to a whole point, so a line of 15.4 takes 16. nameRect() and heightForWidth() both
// use it, which keeps the row drawn and the height asked for in agreement.
qreal nameHeight()
{
    return std::ceil(QFontMetricsF(nameFont()).height());
}

// The 1-point border over the layout miniature, inside its rounded rectangle.
class DiagramOutline final : public QWidget {
public:
    // The contrast is held by reference to the card's own member: after a change the outline needs
    // only a repaint, and the member has to be there whenever it paints.
    DiagramOutline(const views::Contrast& contrast, QWidget* parent) : QWidget(parent), contrast_(contrast)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal opacity = contrast_ == views::Contrast::increased ? 0.28 : 0.1;
        PanelChrome::strokeRoundedInside(painter, QRectF(rect()), diagramCornerRadius,
                                         PanelChrome::primary(views::appearanceOf(palette()), opacity), 1);
    }

private:
    const views::Contrast& contrast_;
};

} // namespace

// The card's clickable face: the whole card, drawing the name row. The round buttons lie
// over it, so their clicks never apply the Scene.
class WorkspaceCardFace final : public QAbstractButton {
public:
    // TabFocus without click focus: a mouse press applies the Scene but leaves the keyboard where
    // it was.
    explicit WorkspaceCardFace(WorkspaceOverviewCard& card) : QAbstractButton(&card), card_(card)
    {
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    bool event(QEvent* event) override
    {
        // The tooltip depends on the point under the mouse, so the event is answered here and does
        // not reach the base class. help->pos() can be tested against the card's nameRect()
        // because relayout() gives the face the card's whole rectangle, so both share one origin.
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const std::optional<QString> tip =
                WorkspaceOverviewCard::faceToolTip(card_.card_, card_.nameRect().contains(help->pos()));
            if (tip)
                QToolTip::showText(help->globalPos(), *tip, this);
            else
                QToolTip::hideText();
            return true;
        }
        return QAbstractButton::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF row = card_.nameRect();
        const bool applied = WorkspaceOverviewCard::isApplied(card_.card_.runtimeStatus);
        const WorkspaceOverviewCard::MigrationBadge badge = WorkspaceOverviewCard::migrationBadge(card_.card_);
        const QFontMetricsF metrics(nameFont());
        // Dot, mark and name are centred as one group, and the name is elided to what the others
        // leave. With both shown, the dot takes 7 + 6 = 13 and the mark 11 + 5 = 16, so a row 200
        // wide leaves 171 for the name. A name 71 wide then makes a group of 100, which starts 50
        // left of the centre. The lower bound of 0 covers a card too narrow for even the dot and
        // mark.
        const qreal dot = applied ? WorkspaceOverviewCard::dotSide + 6 : 0;
        const qreal mark = badge != WorkspaceOverviewCard::MigrationBadge::none ? WorkspaceOverviewCard::badgeSide + 5 : 0;
        const QString name =
            metrics.elidedText(card_.displayName_, Qt::ElideMiddle, std::max<qreal>(0, row.width() - dot - mark));
        const qreal textWidth = metrics.horizontalAdvance(name);
        const qreal left = row.center().x() - (dot + mark + textWidth) / 2;
        const views::Appearance appearance = views::appearanceOf(palette());
        if (applied) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(0.2f, 0.78f, 0.35f));
            painter.drawEllipse(QRectF(left, row.center().y() - WorkspaceOverviewCard::dotSide / 2,
                                       WorkspaceOverviewCard::dotSide, WorkspaceOverviewCard::dotSide));
        }
        if (badge != WorkspaceOverviewCard::MigrationBadge::none) {
            // Orange while the migration waits to be finished; quiet once it was cancelled.
            const QColor color = badge == WorkspaceOverviewCard::MigrationBadge::unfinished
                                   ? views::systemColor(views::SystemColor::orange, appearance)
                                   : views::secondaryColor(appearance);
            const qreal side = WorkspaceOverviewCard::badgeSide;
            painter.drawPixmap(QRectF(left + dot, row.center().y() - side / 2, side, side),
                               views::SymbolImage::pixmap(QStringLiteral("exclamationmark.circle.fill"), side, color,
                                                          devicePixelRatioF()),
                               QRectF());
        }
        painter.setFont(nameFont());
        painter.setPen(isEnabled() ? views::primaryColor(appearance) : views::secondaryColor(appearance));
        painter.drawText(QRectF(left + dot + mark, row.top(), textWidth + 1, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
    }

    // A press on the spot the stop button just left was aimed at the stop: it applies nothing.
    bool hitButton(const QPoint& position) const override
    {
        // Only mouse presses are tested here. A click from the keyboard does not pass through
        // hitButton(), so the guard does not hold it back.
        return QAbstractButton::hitButton(position) && !card_.isStopSpotGuarded(position);
    }

private:
    WorkspaceOverviewCard& card_;
};

// Members are initialised in the order the header declares them: services_ has to precede hover_
// and diagram_, which read it, and the parameter is already moved from by then. The face is
// created before the round buttons, which puts it beneath them.
WorkspaceOverviewCard::WorkspaceOverviewCard(OverviewCardServices services, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
    , face_(new WorkspaceCardFace(*this))
    , diagramFrame_(new QWidget(face_))
    , diagram_(new WorkspaceLayoutDiagram(services_.icons, diagramFrame_))
    , edit_(new CardCircleButton(QStringLiteral("slider.horizontal.3"), this))
    , delete_(new CardCircleButton(QStringLiteral("trash"), this))
    , cancelApply_(new CardCircleButton(QStringLiteral("xmark"), this))
{
    cancelApply_->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_Hover);
    // Frame and diagram lie on the face, so they let the mouse through; otherwise a press on the
    // miniature would not reach the face and apply the Scene.
    diagramFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    diagram_->setAttribute(Qt::WA_TransparentForMouseEvents);
    new DiagramOutline(contrast_, diagramFrame_);
    diagramFrame_->hide();
    connect(face_, &QAbstractButton::clicked, this, [this] {
        if (!isApplyEnabled(card_) || applyRequested_ || !actions_.onApply)
            return;
        // Busy from the press, before the Scene's status comes back: a press right after it
        // where the ✕ stands stops the apply. An unfinished migration only explains itself.
        if (!card_.hasUnfinishedMigration()) {
            // Set before onApply runs: if the callback calls endApplyRequest() before it returns,
            // the flag is there to be cleared. Set afterwards, it would stay on and leave the card
            // busy with nothing under way.
            applyRequested_ = true;
            showControls();
        }
        actions_.onApply();
    });
    connect(edit_, &QAbstractButton::clicked, this, [this] {
        if (areButtonsEnabled(card_) && actions_.onShow)
            actions_.onShow();
    });
    // Cancelling only passes the request on. applyRequested_ stays as it is, so the ✕ remains
    // until setContent() or endApplyRequest() reports how the apply went.
    connect(cancelApply_, &QAbstractButton::clicked, this, [this] {
        if (isApplying() && actions_.onCancelApply)
            actions_.onCancelApply();
    });
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        if (areButtonsEnabled(card_))
            presentDeleteConfirmation();
    });
}

WorkspaceOverviewCard::~WorkspaceOverviewCard()
{
    // An open confirmation goes with its card; its buttons must not reach the card after.
    if (confirmation_) {
        // As a child, the alert would otherwise be deleted by the QWidget base destructor, after
        // actions_ and the card's other members are gone. The pointer is null once an alert has
        // closed and been deleted, and then there is nothing to do.
        confirmation_->disconnect(this);
        delete confirmation_.data();
    }
}

QAbstractButton* WorkspaceOverviewCard::face() const
{
    return face_;
}

bool WorkspaceOverviewCard::isTransient(const WorkspaceRuntimeStatus& status)
{
    return status.isTransient();
}

bool WorkspaceOverviewCard::isBeingApplied(const WorkspaceRuntimeStatus& status)
{
    return std::holds_alternative<WorkspaceRuntimeStatus::Opening>(status.cases());
}

bool WorkspaceOverviewCard::isApplied(const WorkspaceRuntimeStatus& status)
{
    const auto& cases = status.cases();
    if (std::holds_alternative<WorkspaceRuntimeStatus::Open>(cases))
        return true;
    if (const auto* awaiting = std::get_if<WorkspaceRuntimeStatus::AwaitingWindows>(&cases))
        return awaiting->applied >= 1;
    return false;
}

bool WorkspaceOverviewCard::isApplyEnabled(const OverviewWorkspaceCard& card)
{
    return !isTransient(card.runtimeStatus) && card.memberCount >= 1;
}

WorkspaceOverviewCard::MigrationBadge WorkspaceOverviewCard::migrationBadge(const OverviewWorkspaceCard& card)
{
    // The pending status decides first whether there is a mark at all; hasUnfinishedMigration()
    // then only separates the two kinds of mark.
    if (!card.pendingMigrationStatus)
        return MigrationBadge::none;
    return card.hasUnfinishedMigration() ? MigrationBadge::unfinished : MigrationBadge::cancelled;
}

QString WorkspaceOverviewCard::nameToolTip() const
{
    return faceToolTip(card_, true).value_or(displayName_);
}

bool WorkspaceOverviewCard::areButtonsEnabled(const OverviewWorkspaceCard& card)
{
    return !isTransient(card.runtimeStatus);
}

std::optional<QString> WorkspaceOverviewCard::applyUnavailableReason(const OverviewWorkspaceCard& card)
{
    // A busy Scene's card says what it is doing; an empty one would stay mute without this.
    if (isBeingApplied(card.runtimeStatus))
        return lookedUp(QStringLiteral("正在应用此 Scene。要取消，请点按 ✕，或在桌面上按 Esc 键。"));
    if (isTransient(card.runtimeStatus) || card.memberCount >= 1)
        return std::nullopt;
    return lookedUp(QStringLiteral("此 Scene 还没有窗口，无法应用。请编辑它，为分区选择 App。"));
}

// Up to three parts, each on a new line: name, migration note, reason. An empty Scene without a
// migration gives name and reason over the name row and the reason alone elsewhere. With
// `overName` there is at least the name, so the result has a value.
std::optional<QString> WorkspaceOverviewCard::faceToolTip(const OverviewWorkspaceCard& card, bool overName)
{
    const std::optional<QString> reason = applyUnavailableReason(card);
    if (!overName)
        return reason;
    QString name = workspaceDisplayName(card.name);
    if (const std::optional<L10n::Message> note = card.migrationNote())
        name += QLatin1Char('\n') + L10n::text(*note);
    return reason ? name + QLatin1Char('\n') + *reason : name;
}

QString WorkspaceOverviewCard::buttonToolTip(const QString& title, bool enabled)
{
    return enabled ? title : lookedUp(QStringLiteral("%1$@：当前状态不可用"), {title});
}

QString WorkspaceOverviewCard::buttonAccessibilityLabel(const QString& title, const QString& name)
{
    return lookedUp(QStringLiteral("%1$@：%2$@"), {title, name});
}

QString WorkspaceOverviewCard::buttonAccessibilityValue(bool enabled)
{
    return lookedUp(enabled ? QStringLiteral("可以执行") : QStringLiteral("不可用"));
}

// The actions are replaced even when the card is equal to the old one, so a later press runs the
// latest callbacks. The comparisons have to come before card_ is overwritten, and the first call
// counts as a change in all of them.
void WorkspaceOverviewCard::setContent(OverviewWorkspaceCard card, Actions actions)
{
    actions_ = std::move(actions);
    const bool changed = !hasContent_ || card != card_;
    const bool relaidOut = !hasContent_ || card.layout != card_.layout || card.members != card_.members;
    // Only gaining or losing a layout changes the card's height, as the miniature is 16:9 whatever
    // it shows. Another layout in place of the old one needs no new geometry.
    const bool reshaped = !hasContent_ || card.layout.has_value() != card_.layout.has_value();
    card_ = std::move(card);
    displayName_ = workspaceDisplayName(card_.name);
    hasContent_ = true;
    // Texts follow a change of language even when the content stayed.
    const AppLanguage language = Localization::shared().resolved();
    if (changed || language != language_) {
        language_ = language;
        retitle();
    }
    if (!changed)
        return;
    // Once the Scene shows busy, its status tells the rest of the apply.
    if (isBeingApplied(card_.runtimeStatus))
        applyRequested_ = false;
    diagramFrame_->setVisible(card_.layout.has_value());
    if (relaidOut && card_.layout)
        diagram_->setLayout(*card_.layout, card_.members);
    if (reshaped)
        updateGeometry();
    showControls();
}

// Harmless to call at any time: without a pending request it returns, and if the status shows the
// Scene opening, the flag is already cleared and the card stays busy.
void WorkspaceOverviewCard::endApplyRequest()
{
    if (!applyRequested_)
        return;
    applyRequested_ = false;
    showControls();
}

bool WorkspaceOverviewCard::isApplying() const
{
    return applyRequested_ || isBeingApplied(card_.runtimeStatus);
}

void WorkspaceOverviewCard::showControls()
{
    // Qt hands the focus of a control that goes disabled or hidden to the next control of the
    // drawer, another Scene's card, where the next Return would act: the card holds it while
    // its controls change, and gives it to the right one after.
    QWidget* const focused = heldFocus();
    if (focused) {
        // The ✕ and the card itself hold the focus only in passing, so they are not remembered. If
        // the person pressed Return on the edit button, that button stays the one to go back to
        // after an apply.
        if (focused != this && focused != cancelApply_)
            restingFocus_ = focused;
        SorvanFocusRing::holdFocus(*this);
    }
    const bool buttons = areButtonsEnabled(card_) && !applyRequested_;
    face_->setEnabled(isApplyEnabled(card_) && !applyRequested_);
    edit_->setEnabled(buttons);
    delete_->setEnabled(buttons);
    const bool applying = isApplying();
    // Recorded only when the ✕ goes from shown to hidden, and before relayout() can move it.
    // isHidden() asks about the button's own state, so this also works while the card's window is
    // not on screen. Without a clock no spot is recorded and none is guarded.
    if (!applying && !cancelApply_->isHidden() && services_.picker.clock) {
        stopSpot_ = cancelApply_->geometry();
        stopLeftAt_ = services_.picker.clock->uptime();
    }
    edit_->setVisible(!applying);
    delete_->setVisible(!applying);
    cancelApply_->setVisible(applying);
    relayout();
    update();
    face_->update();
    // Has to follow the changes above, because keyboardStop() picks by what is visible and enabled
    // now. If it returns the card, the focus is already held there.
    if (focused && keyboardStop() != this)
        keyboardStop()->setFocus(Qt::OtherFocusReason);
}

// Asks the card's window for its focus widget instead of the application, so the answer holds
// while another window is active.
QWidget* WorkspaceOverviewCard::heldFocus() const
{
    QWidget* focused = window()->focusWidget();
    return focused && (focused == this || isAncestorOf(focused)) ? focused : nullptr;
}

QWidget* WorkspaceOverviewCard::keyboardStop()
{
    // The control the person used, once it can act again; while the Scene is applied the ✕
    // that stops it; the card itself (holding the focus) while none of its controls can act.
    for (QWidget* control : {restingFocus_.data(), static_cast<QWidget*>(face_), static_cast<QWidget*>(cancelApply_),
                             static_cast<QWidget*>(edit_), static_cast<QWidget*>(delete_)}) {
        // isVisibleTo() looks only at the levels below the card, so a control counts even while
        // the drawer is hidden. During an apply the face is disabled and edit and delete are
        // hidden, which leaves the ✕; while the Scene closes all are ruled out and the card keeps
        // the focus.
        if (control && control->isVisibleTo(this) && control->isEnabled())
            return control;
    }
    return this;
}

void WorkspaceOverviewCard::setContrast(views::Contrast contrast)
{
    if (contrast_ == contrast)
        return;
    contrast_ = contrast;
    update();
    // Repainting the frame repaints its children as well, among them the outline that reads
    // contrast_.
    diagramFrame_->update();
}

// Reads card_ and displayName_, so setContent() calls it after storing both. The round buttons
// show only a symbol; their accessible names include the Scene's name so that a screen reader can
// tell one card's buttons from another's.
void WorkspaceOverviewCard::retitle()
{
    const bool buttons = areButtonsEnabled(card_);
    face_->setAccessibleName(lookedUp(QStringLiteral("应用 Scene：%1$@"), {displayName_}));
    const std::optional<L10n::Message> note = card_.migrationNote();
    face_->setAccessibleDescription(note ? lookedUp(QStringLiteral("%1$@；%2$@"), {card_.statusText(), L10n::text(*note)})
                                         : card_.statusText());
    const QString editTitle = lookedUp(QStringLiteral("编辑 Scene"));
    const QString deleteTitle = lookedUp(QStringLiteral("删除 Scene"));
    edit_->setToolTip(buttonToolTip(editTitle, buttons));
    edit_->setAccessibleName(buttonAccessibilityLabel(editTitle, displayName_));
    edit_->setAccessibleDescription(buttonAccessibilityValue(buttons));
    delete_->setToolTip(buttonToolTip(deleteTitle, buttons));
    delete_->setAccessibleName(buttonAccessibilityLabel(deleteTitle, displayName_));
    delete_->setAccessibleDescription(buttonAccessibilityValue(buttons));
    const QString cancelTitle = lookedUp(QStringLiteral("停止应用 Scene"));
    cancelApply_->setToolTip(cancelTitle);
    cancelApply_->setAccessibleName(buttonAccessibilityLabel(cancelTitle, displayName_));
}

void WorkspaceOverviewCard::presentDeleteConfirmation()
{
    // One question per card. WA_DeleteOnClose deletes the alert as it closes, which turns this
    // QPointer null and lets the next press ask again.
    if (confirmation_)
        return;
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to the drawer: one question at a time, and the drawer's keys (Escape closes it)
    // go to the question while it asks.
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(lookedUp(QStringLiteral("删除 Scene「%1$@」？"), {displayName_}));
    alert->setInformativeText(lookedUp(QStringLiteral("删除保存的应用组合和布局，已打开的窗口保持原样。")));
    QPushButton* cancel = alert->addButton(lookedUp(QStringLiteral("取消")), QMessageBox::RejectRole);
    QPushButton* destroy = alert->addButton(lookedUp(QStringLiteral("删除")), QMessageBox::DestructiveRole);
    // Return takes the safe answer: deleting is one deliberate click or Tab away.
    alert->setDefaultButton(cancel);
    // Closing the alert's window counts as this button too, so it deletes nothing.
    alert->setEscapeButton(cancel);
    // Every way out closes the alert; only "删除" deletes, once.
    connect(alert, &QMessageBox::buttonClicked, this, [this, destroy](QAbstractButton* button) {
        // actions_ is read at the click, not when the question opened, so a setContent() in
        // between supplies the callback that runs.
        if (button == destroy && actions_.onDelete)
            actions_.onDelete();
    });
    confirmation_ = alert;
    views::dressAlert(*alert);
    SorvanFocusRing::install(*alert);
    views::presentWindow(*alert);
}

QRectF WorkspaceOverviewCard::diagramRect() const
{
    if (!card_.layout)
        return QRectF(padding, padding, std::max<qreal>(0, width() - 2 * padding), 0);
    // The local `width` is already in scope within its own initialiser, so the method needs
    // `this->`. A card 220 wide gives 200 between the paddings and a miniature 112.5 high.
    const qreal width = std::max<qreal>(0, this->width() - 2 * padding);
    return QRectF(padding, padding, width, width * 9 / 16);
}

// Measured up from the bottom edge, so extra height from the grid opens above the name. With a
// card 200 high and a name 16 high, the row starts at 200 - 10 - 38 - 16 = 136.
QRectF WorkspaceOverviewCard::nameRect() const
{
    const qreal height = nameHeight();
    return QRectF(padding, this->height() - padding - bottomRowHeight - height,
                  std::max<qreal>(0, width() - 2 * padding), height);
}

// Has to add up the same parts that diagramRect() and nameRect() place, or name and miniature
// would overlap. At width 220 with a name 16 high: 10 + 112.5 + 10 + 16 + 38 + 10 = 196.5, rounded
// up to 197; without a layout 74.
int WorkspaceOverviewCard::heightForWidth(int width) const
{
    const qreal inner = std::max<qreal>(0, width - 2 * padding);
    const qreal diagram = card_.layout ? inner * 9 / 16 + spacing : 0;
    return qCeil(padding + diagram + nameHeight() + bottomRowHeight + padding);
}

QSize WorkspaceOverviewCard::sizeHint() const
{
    return {220, heightForWidth(220)};
}

void WorkspaceOverviewCard::relayout()
{
    face_->setGeometry(rect());
    const QRect diagram = diagramRect().toRect();
    diagramFrame_->setGeometry(diagram);
    diagram_->setGeometry(0, 0, diagram.width(), diagram.height());
    // No pointer to the outline is kept, so it is found among the frame's children, and raised to
    // stay above the diagram.
    for (QObject* child : diagramFrame_->children()) {
        if (auto* outline = dynamic_cast<DiagramOutline*>(child)) {
            outline->setGeometry(0, 0, diagram.width(), diagram.height());
            outline->raise();
        }
    }
    const int top = height() - qRound(padding) - CardCircleButton::side;
    const int right = width() - qRound(padding);
    delete_->move(right - CardCircleButton::side, top);
    // At the other end of the row from the buttons the end of the apply brings back: a click
    // aimed at the stop as the apply ends never lands on "delete" or "edit".
    cancelApply_->move(qRound(padding), top);
    // Two button widths and a gap of 6 in from the right padding, which puts it just left of the
    // delete button.
    edit_->move(right - 2 * CardCircleButton::side - 6, top);
    // The face covers the whole card and would take the round buttons' clicks if it lay above
    // them.
    face_->lower();
}

bool WorkspaceOverviewCard::isStopSpotGuarded(const QPoint& position) const
{
    if (!stopSpot_ || !stopSpot_->contains(position) || !services_.picker.clock)
        return false;
    // The spot is not cleared; it simply expires. If the ✕ left at 10.0, a press at 10.5 is
    // refused and one at 10.7 applies the Scene.
    return services_.picker.clock->uptime() - stopLeftAt_ < stopSpotGrace;
}

void WorkspaceOverviewCard::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, highlightAmount(), contrast_);
    if (!card_.editorOpen)
        return;
    // The Scene's editor is open: a line in the accent, what Sorvan marks as chosen with, round
    // the card (the focus ring is the system's blue, drawn outside it).
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(editorOpenColour(views::appearanceOf(palette())), editorOpenWidth));
    painter.setBrush(Qt::NoBrush);
    constexpr qreal inset = editorOpenWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), SorvanCardSurface::cornerRadius - inset,
                            SorvanCardSurface::cornerRadius - inset);
}

QColor WorkspaceOverviewCard::editorOpenColour(views::Appearance appearance)
{
    return sorvanAccent(appearance);
}

void WorkspaceOverviewCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The pointer moving onto the face or a round button does not leave the card, as Qt sends no leave
// event to a parent for its child. The highlight therefore holds across the whole card.
void WorkspaceOverviewCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hover_.setHovered(true);
}

void WorkspaceOverviewCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hover_.setHovered(false);
}

} // namespace sorvan
