/*
 * Presents one window as a card with a preview, a title and a row of controls, and passes clicks
 * on to callbacks. Data enters through setContent, which derives a position diagram from the
 * window's bounds and the current screens, then updates the child widgets, places them and asks
 * for a repaint. A button covering the whole card paints preview and title by reading the card's
 * state, while the card itself paints the surface beneath. The preview's aspect ratio links the
 * two: it sets both the painted rectangle and the height the card asks for.
 */
#include "overview/views/WindowOverviewCard.h"

#include "layout-picker/views/WindowLayoutButton.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/views/ApplicationIconArtwork.h"
#include "views/BusyIndicator.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/WindowLocationBadges.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace {

constexpr qreal previewCornerRadius = 10;
constexpr qreal windowCornerRadius = 5;
constexpr qreal badgeSymbolSide = 10;
constexpr qreal badgeMargin = 5;
constexpr qreal badgeOffset = 6;

QString lookedUp(const QString& key, const QStringList& arguments = {})
{
    return L10n::text(L10n::Message(key, arguments));
}

QColor rgb(qreal red, qreal green, qreal blue, qreal opacity = 1)
{
    QColor colour = QColor::fromRgbF(float(red), float(green), float(blue));
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor white(qreal opacity)
{
    return rgb(1, 1, 1, opacity);
}

QFont titleFont()
{
    return views::systemFont(13, QFont::Medium);
}

// Rounded up to a whole number; titleRect and heightForWidth both use it, so the height reserved
// for the title matches the height it is drawn in.
qreal titleHeight()
{
    return std::ceil(QFontMetricsF(titleFont()).height());
}

} // namespace

// The status badge over the preview: a symbol while there is a status (the orange warning, or
// the Dock for a minimised window, which is no failure), a progress indicator while the window
// is being raised, on a dark rounded ground.
class WindowStatusBadge final : public QWidget {
public:
    explicit WindowStatusBadge(QWidget* parent)
        : QWidget(parent), indicator_(new views::BusyIndicator(views::BusyIndicator::mini, this))
    {
    }

    // Lays the parts out from left to right while summing the width, then fixes the badge's size
    // to the result. A symbol alone gives 5 + 10 + 5 = 20; with the indicator as well, a gap of 4
    // and the indicator's side are added. The height stays at 20. Visibility of the badge itself
    // is left to the caller.
    void set(bool hasSymbol, WindowOverviewCard::StatusKind kind, bool isBusy, const std::optional<QString>& toolTip)
    {
        hasSymbol_ = hasSymbol;
        kind_ = kind;
        indicator_->setVisible(isBusy);
        setToolTip(toolTip.value_or(QString()));
        setAccessibleName(toolTip.value_or(QString()));
        qreal width = badgeMargin;
        if (hasSymbol) {
            symbolX_ = width;
            width += badgeSymbolSide;
        }
        if (isBusy) {
            if (hasSymbol)
                width += 4;
            indicator_->move(qRound(width), qRound(badgeMargin));
            width += views::BusyIndicator::mini;
        }
        width += badgeMargin;
        setFixedSize(qCeil(width), qCeil(badgeSymbolSide + 2 * badgeMargin));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb(0, 0, 0, 0.55));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
        if (hasSymbol_) {
            const bool warns = kind_ == WindowOverviewCard::StatusKind::warning;
            // The ground is dark in both appearances, so the orange is taken from the dark one
            // whatever the palette says.
            const QColor colour =
                warns ? views::systemColor(views::SystemColor::orange, views::Appearance::dark) : white(0.95);
            painter.drawPixmap(QPointF(symbolX_, badgeMargin),
                               views::SymbolImage::pixmap(warns ? QStringLiteral("exclamationmark.circle.fill")
                                                                : QStringLiteral("menubar.dock.rectangle"),
                                                          badgeSymbolSide, colour, devicePixelRatioF()));
        }
    }

private:
    views::BusyIndicator* indicator_;
    bool hasSymbol_ = false;
    WindowOverviewCard::StatusKind kind_ = WindowOverviewCard::StatusKind::warning;
    qreal symbolX_ = 0;
};

// The card's clickable face: the whole card, drawing the preview and the title. The bottom
// row's buttons lie over it, so their clicks never raise the window.
class WindowCardFace final : public QAbstractButton {
public:
    // Holds a reference to the card, which is also its parent and so outlives it. Tab reaches the
    // face, but a click does not give it the focus.
    explicit WindowCardFace(WindowOverviewCard& card) : QAbstractButton(&card), card_(card)
    {
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    bool event(QEvent* event) override
    {
        // Handled here so that the full title, which may be drawn elided, appears only over the
        // title and not over the preview. relayout gives the face the card's whole rectangle from
        // (0, 0), so the event's position can be compared with titleRect directly. Returning true
        // keeps the base class from showing a tool tip of its own.
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (card_.titleRect().contains(help->pos()))
                QToolTip::showText(help->globalPos(), card_.content_.title, this);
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
        paintPreview(painter, card_.previewRect());
        const views::Appearance appearance = views::appearanceOf(palette());
        painter.setFont(titleFont());
        painter.setPen(views::primaryColor(appearance));
        const QRectF title = card_.titleRect();
        painter.drawText(title, Qt::AlignCenter,
                         QFontMetricsF(titleFont()).elidedText(card_.content_.title, Qt::ElideRight, title.width()));
    }

private:
    // Fills the rounded ground, draws the diagram or the fallback clipped to it, then the border.
    // The clip is dropped by restore before the border is drawn, so its outer edge is not cut.
    // Insetting the border by 0.5 keeps the 1-wide line wholly inside the area.
    void paintPreview(QPainter& painter, const QRectF& area)
    {
        const bool increased = card_.contrast_ == views::Contrast::increased;
        QPainterPath shape;
        shape.addRoundedRect(area, previewCornerRadius, previewCornerRadius);
        painter.save();
        painter.setClipPath(shape);
        painter.fillPath(shape, rgb(0.035, 0.22, 0.28));
        // Kept from going negative on a card too small for the inset on both sides.
        const QSizeF drawing(std::max<qreal>(0, area.width() - 2 * WindowOverviewCard::previewInset),
                             std::max<qreal>(0, area.height() - 2 * WindowOverviewCard::previewInset));
        const QPointF origin = area.topLeft() + QPointF(WindowOverviewCard::previewInset, WindowOverviewCard::previewInset);
        if (card_.diagram_)
            paintDiagram(painter, origin, drawing);
        else
            paintFallback(painter, area);
        painter.restore();
        painter.setPen(QPen(white(increased ? 0.6 : 0.15), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), previewCornerRadius - 0.5,
                                previewCornerRadius - 0.5);
    }

    void paintDiagram(QPainter& painter, const QPointF& origin, const QSizeF& drawing)
    {
        const bool dark = views::appearanceOf(palette()) == views::Appearance::dark;
        const auto geometry = WindowOverviewCard::diagramGeometry(card_.diagram_->relativeWindowFrame, drawing);
        painter.save();
        // Intersected rather than replaced, so the preview's rounded corners still cut the
        // drawing. A window reaching beyond its screen is cut off here.
        painter.setClipRect(QRectF(origin, drawing), Qt::IntersectClip);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Applies to the shadow, window and icon drawn below; the ground was already filled at
        // full strength and does not fade.
        painter.setOpacity(card_.content_.isStale ? 0.5 : 1);
        const QRectF window = geometry.window.translated(origin);
        // A soft shadow under the window: a few widening, fading rounded rectangles.
        painter.setPen(Qt::NoPen);
        // The widest rectangle comes first and the narrower ones lie on it, so the shade is
        // strongest near the window. Each has an opacity of 0.0875; where all three overlap they
        // add up to about 0.24. The shift of 2 downwards makes the shadow heavier below.
        for (int step = 3; step >= 1; --step) {
            painter.setBrush(rgb(0, 0, 0, 0.35 / 4));
            const qreal grow = step;
            painter.drawRoundedRect(window.translated(0, 2).adjusted(-grow, -grow, grow, grow),
                                    windowCornerRadius + grow, windowCornerRadius + grow);
        }
        painter.setBrush(dark ? rgb(0.42, 0.46, 0.53) : rgb(0.94, 0.96, 0.99));
        painter.drawRoundedRect(window, windowCornerRadius, windowCornerRadius);
        painter.setPen(QPen(white(dark ? 0.55 : 0.9), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(window.adjusted(0.5, 0.5, -0.5, -0.5), windowCornerRadius - 0.5,
                                windowCornerRadius - 0.5);
        if (!geometry.icon.isEmpty())
            ApplicationIconArtwork::paint(painter, card_.services_.icons.get(), card_.content_.bundleIdentifier,
                                          geometry.icon.translated(origin), palette(), devicePixelRatioF());
        painter.restore();
    }

    // Centres icon, gap and text as one block. With a text height of 15 the block is 30 + 4 + 15 =
    // 49 high, so the icon starts 24.5 above the middle of the area.
    void paintFallback(QPainter& painter, const QRectF& area)
    {
        const QFont font = views::systemFont(12);
        const qreal textHeight = QFontMetricsF(font).height();
        const qreal total = WindowOverviewCard::fallbackIconSide + 4 + textHeight;
        const qreal top = area.center().y() - total / 2;
        const QRectF icon(area.center().x() - WindowOverviewCard::fallbackIconSide / 2, top,
                          WindowOverviewCard::fallbackIconSide, WindowOverviewCard::fallbackIconSide);
        ApplicationIconArtwork::paint(painter, card_.services_.icons.get(), card_.content_.bundleIdentifier, icon,
                                      palette(), devicePixelRatioF());
        painter.setFont(font);
        painter.setPen(white(0.7));
        painter.drawText(QRectF(area.left(), icon.bottom() + 4, area.width(), textHeight), Qt::AlignCenter,
                         lookedUp(QStringLiteral("位置未知")));
    }

    WindowOverviewCard& card_;
};

// The order of the members matters: services_ is declared first because hover_ and layoutButton_
// are built from services_.picker. The status badge is a child of the face and handles no mouse
// events, so a click on it passes to the face and raises the window.
WindowOverviewCard::WindowOverviewCard(OverviewCardServices services, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
    , face_(new WindowCardFace(*this))
    , statusBadge_(new WindowStatusBadge(face_))
    , badges_(new WindowLocationBadges(this))
    , layoutButton_(new WindowLayoutButton(services_.picker, [this](const WindowLayoutSelection& selection) {
        // Checked when the selection arrives, not when the picker opens: a picker stays open
        // across setContent, and the action may have been disabled meanwhile. The second check
        // covers a callback that was not given.
        if (content_.layoutAction.isEnabled() && actions_.onLayout)
            actions_.onLayout(selection);
    }, this))
    , closeButton_(new CardCircleButton(QStringLiteral("xmark"), this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth, and the preview's height could not
    // follow the card's width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_Hover);
    connect(face_, &QAbstractButton::clicked, this, [this] {
        if (content_.raiseAction.isEnabled() && actions_.onRaise)
            actions_.onRaise();
    });
    connect(closeButton_, &QAbstractButton::clicked, this, [this] {
        if (content_.closeAction.isEnabled() && actions_.onClose)
            actions_.onClose();
    });
    statusBadge_->hide();
    badges_->hide();
}

WindowOverviewCard::~WindowOverviewCard() = default;

QAbstractButton* WindowOverviewCard::face() const
{
    return face_;
}

// Callable at every render: it returns early when neither content nor diagram differs. What must
// stay current regardless, the callbacks and the language of the texts, is handled before that
// return.
void WindowOverviewCard::setContent(Content content, Actions actions)
{
    // Replaced on every call, since std::function objects cannot be compared and the new ones may
    // capture other state.
    actions_ = std::move(actions);
    // Compared before content_ is overwritten. The first call counts as a change even if the
    // content equals a default one, so that the children get their first state.
    const bool changed = !hasContent_ || content != content_;
    content_ = std::move(content);
    hasContent_ = true;
    // The screens are read again at every render, so a change of screens shows at the next.
    std::optional<WindowPositionDiagram> diagram =
        services_.screens && services_.displays
        ? positionDiagram(services_.screens->screens(), *services_.displays, content_.bounds)
        : std::nullopt;
    // Both comparisons need the previous diagram, so they come before the assignment. A window
    // moved on the same screen is redrawn but not reshaped; one moved to a screen of other
    // proportions is both.
    const bool reshaped = previewAspectRatio(diagram) != previewAspectRatio(diagram_);
    const bool redrawn = diagram != diagram_;
    diagram_ = std::move(diagram);
    // Texts follow a change of language even when the content stayed.
    const AppLanguage language = Localization::shared().resolved();
    // language_ is empty at first, so the first call sets the texts in either case. retitle reads
    // content_, which is already the new one here.
    if (changed || language != language_) {
        language_ = language;
        retitle();
    }
    if (!changed && !redrawn)
        return;

    face_->setEnabled(content_.raiseAction.isEnabled());
    closeButton_->setEnabled(content_.closeAction.isEnabled());
    closeButton_->setBusy(std::holds_alternative<OverviewCardActionState::InProgress>(content_.closeAction.cases()));
    layoutButton_->setAvailability(
        {.isEnabled = content_.layoutAction.isEnabled(), .helpText = content_.layoutAction.helpText()});
    layoutButton_->setFailure(content_.layoutFailure);
    badges_->setPresentation(content_.location);
    badges_->setVisible(!content_.location.badges.empty());
    const bool raising = std::holds_alternative<OverviewCardActionState::InProgress>(content_.raiseAction.cases());
    // The cast relies on the constructor having stored a WindowStatusBadge; the member is a plain
    // QWidget because that class is defined only here. The badge is sized before it is shown.
    static_cast<WindowStatusBadge*>(statusBadge_)
        ->set(content_.status.has_value(), content_.statusKind, raising, statusToolTip(content_));
    statusBadge_->setVisible(content_.status.has_value() || raising);
    // The content affects heightForWidth only through the aspect ratio, so a parent layout is
    // asked to measure again only when that changed.
    if (reshaped)
        updateGeometry();
    // Needed even when the card keeps its size, since no resize event follows then and the badges
    // or the preview may have changed theirs.
    relayout();
    update();
    face_->update();
}

void WindowOverviewCard::setContrast(views::Contrast contrast)
{
    if (contrast_ == contrast)
        return;
    contrast_ = contrast;
    update();
    // The face draws the preview's border from contrast_ and is a widget of its own, so it is
    // asked to repaint as well.
    face_->update();
}

// Rebuilds the tool tip and accessible texts that are stored in the child widgets. Texts looked up
// while painting are not among them.
void WindowOverviewCard::retitle()
{
    face_->setAccessibleName(accessibilityLabel(content_));
    face_->setAccessibleDescription(accessibilityValue(content_));
    closeButton_->setToolTip(closeToolTip(content_.closeAction));
    closeButton_->setAccessibleName(closeAccessibilityLabel(content_));
    closeButton_->setAccessibleDescription(content_.closeAction.helpText());
}

std::optional<WindowPositionDiagram::Screen> WindowOverviewCard::diagramScreen(const platform::Screen& screen,
                                                                             const platform::DisplayServices& displays)
{
    const platform::Value* entry = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
    const std::optional<platform::Number> number = entry ? entry->number() : std::nullopt;
    if (!number)
        return std::nullopt;
    const WorkspaceRect display = displays.bounds(number->uint32Value());
    const WorkspaceRect& frame = screen.frame;
    const WorkspaceRect& visible = screen.visibleFrame;
    // The screen's own frames count upwards from the bottom, the display's bounds downwards from
    // the top, so the visible frame's top is its distance from the screen's upper edge. With a
    // frame of 1440 by 900 at (0, 0), a visible frame from y 70 to 875 and a display at (0, 0),
    // the top becomes 0 + 900 - 875 = 25 and the height stays 805, leaving 70 at the bottom.
    return WindowPositionDiagram::Screen{
        .frame = display,
        .visibleFrame = WorkspaceRect(display.minX() + visible.minX() - frame.minX(),
                                      display.minY() + frame.maxY() - visible.maxY(), visible.width(),
                                      visible.height()),
    };
}

// Screens that cannot be matched to a display are left out, and WindowPositionDiagram::make
// decides on the rest. Without bounds there is no diagram, and the card shows the fallback.
std::optional<WindowPositionDiagram> WindowOverviewCard::positionDiagram(const std::vector<platform::Screen>& screens,
                                                                         const platform::DisplayServices& displays,
                                                                         const std::optional<WorkspaceRect>& bounds)
{
    if (!bounds)
        return std::nullopt;
    std::vector<WindowPositionDiagram::Screen> diagramScreens;
    for (const platform::Screen& screen : screens) {
        if (auto made = diagramScreen(screen, displays))
            diagramScreens.push_back(*made);
    }
    return WindowPositionDiagram::make(diagramScreens, *bounds);
}

// The relative frame is in fractions of the screen, scaled here to the drawing. In a drawing of
// 200 by 100, a frame at (0.5, 0.5) of size 1 by 0.5 gives a window at (100, 50) of 200 by 50.
// Only its left half is inside, 100 by 50, so the icon's side is min(36, 0.65 * 50) = 32.5,
// centred on (150, 75).
WindowOverviewCard::DiagramGeometry WindowOverviewCard::diagramGeometry(const WorkspaceRect& relative, QSizeF drawing)
{
    const qreal width = drawing.width();
    const qreal height = drawing.height();
    DiagramGeometry geometry;
    geometry.window = QRectF(width * relative.minX(), height * relative.minY(), width * relative.width(),
                             height * relative.height());
    const std::optional<WorkspaceRect> visible = relative.standardized().intersection(WorkspaceRect(0, 0, 1, 1));
    if (!visible)
        return geometry;
    const qreal side = std::min(maximumIconSide,
                                0.65 * std::min(width * visible->width(), height * visible->height()));
    // A visible part without area, or a drawing without size, gives a side of 0 and leaves the
    // icon empty.
    if (!(side > 0))
        return geometry;
    const QPointF centre(width * visible->midX(), height * visible->midY());
    geometry.icon = QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
    return geometry;
}

// The result is always finite and above zero, as previewRect and heightForWidth divide by it. A
// screen of 1440 by 900 gives 1.6; one with a height of zero falls back to 16:9.
qreal WindowOverviewCard::previewAspectRatio(const std::optional<WindowPositionDiagram>& diagram)
{
    if (diagram) {
        const qreal ratio = diagram->screenFrame.width() / diagram->screenFrame.height();
        if (std::isfinite(ratio) && ratio > 0)
            return ratio;
    }
    return 16.0 / 9.0;
}

QString WindowOverviewCard::accessibilityLabel(const Content& content)
{
    return lookedUp(QStringLiteral("置前窗口：%1$@，%2$@"), {content.applicationName, content.title});
}

// A status takes precedence; without one the raise action's help text is given.
QString WindowOverviewCard::accessibilityValue(const Content& content)
{
    return content.status ? *content.status : content.raiseAction.helpText();
}

QString WindowOverviewCard::closeToolTip(const OverviewCardActionState& closeAction)
{
    return closeAction.isEnabled() ? lookedUp(QStringLiteral("关闭窗口")) : closeAction.helpText();
}

QString WindowOverviewCard::closeAccessibilityLabel(const Content& content)
{
    return lookedUp(QStringLiteral("关闭窗口：%1$@"), {content.title});
}

std::optional<QString> WindowOverviewCard::statusToolTip(const Content& content)
{
    if (!content.status)
        return std::nullopt;
    if (!content.diagnostic)
        return content.status;
    return L10n::text(L10n::Message(QStringLiteral("%1$@：%2$@"), {*content.status, *content.diagnostic}));
}

// The height follows from the width alone: a card 220 wide has a preview 200 wide and, at 16:9,
// 112.5 high.
QRectF WindowOverviewCard::previewRect() const
{
    const qreal width = std::max<qreal>(0, this->width() - 2 * padding);
    return QRectF(padding, padding, width, width / previewAspectRatio(diagram_));
}

QRectF WindowOverviewCard::titleRect() const
{
    // Measured from the bottom edge: in a card 300 high with a title 16 high, the title starts at
    // 300 - 10 - 38 - 16 = 236.
    const qreal height = titleHeight();
    return QRectF(padding, this->height() - padding - bottomRowHeight - height,
                  std::max<qreal>(0, width() - 2 * padding), height);
}

// Must stay in step with previewRect and titleRect, or the title would overlap the preview or
// drift away from it. For a width of 220 at 16:9 and a title 16 high, 10 + 112.5 + 8 + 16 + 38 +
// 10 = 194.5, rounded up to 195.
int WindowOverviewCard::heightForWidth(int width) const
{
    const qreal previewWidth = std::max<qreal>(0, width - 2 * padding);
    return qCeil(padding + previewWidth / previewAspectRatio(diagram_) + spacing + titleHeight() + bottomRowHeight
                 + padding);
}

QSize WindowOverviewCard::sizeHint() const
{
    return {220, heightForWidth(220)};
}

// Places the children by hand, as the card has no layout. The bottom row is filled from the right:
// close button, then layout button, each followed by a gap of 6; the badges get what is left, at
// most their hint. Runs after every resize and after a content change.
void WindowOverviewCard::relayout()
{
    face_->setGeometry(rect());
    const QRectF preview = previewRect();
    statusBadge_->move(qRound(preview.left() + badgeOffset), qRound(preview.top() + badgeOffset));
    const int rowTop = height() - qRound(padding) - CardCircleButton::side;
    int right = width() - qRound(padding);
    closeButton_->move(right - CardCircleButton::side, rowTop);
    right -= CardCircleButton::side + 6;
    layoutButton_->move(right - WindowLayoutButton::side, rowTop);
    right -= WindowLayoutButton::side + 6;
    const int left = qRound(padding);
    const int available = std::max(0, right - left);
    const QSize badges = badges_->sizeHint();
    badges_->setGeometry(left, rowTop + (CardCircleButton::side - badges.height()) / 2,
                         std::min(available, badges.width()), badges.height());
    // Keeps the face beneath its siblings; otherwise it would take the clicks meant for the two
    // buttons.
    face_->lower();
}

void WindowOverviewCard::paintEvent(QPaintEvent*)
{
    // highlightAmount is 0 while raising is not enabled, so a card that cannot be clicked shows no
    // highlight even under the pointer.
    paintCardSurface(*this, highlightAmount(), contrast_);
}

void WindowOverviewCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WindowOverviewCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hover_.setHovered(true);
}

void WindowOverviewCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hover_.setHovered(false);
}

void WindowOverviewCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Renews the stored texts from the current content without waiting for the next setContent.
    // language_ is left alone, so that call may set them once more, with the same result.
    if (event->type() == QEvent::LanguageChange)
        retitle();
}

} // namespace sorvan
