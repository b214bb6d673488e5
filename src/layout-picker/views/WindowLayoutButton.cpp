/*
 * A round button that opens a popup with a layout picker and shows whether layouts are available
 * and whether the last one failed. Availability and failure are set from outside; each change
 * refreshes the texts and repaints, and a language change refreshes the texts. A click goes
 * through toggle(), which closes the current popup or builds a new one. popup_ marks the current
 * popup and is cleared when that one reports it has closed.
 */
#include "layout-picker/views/WindowLayoutButton.h"

#include "layout-picker/views/WindowLayoutPicker.h"
#include "views/AnchoredPopup.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"

#include <QPainter>

namespace sorvan {

namespace {

// Symbols stand as tall as the font they go with: 13 points beside 11-point text, 11 beside
// the badge's 9.
constexpr qreal faceSymbolSide = 13;
constexpr qreal badgeSide = 11;

} // namespace

WindowLayoutButton::WindowLayoutButton(WindowLayoutPickerServices services, WindowLayoutPicker::Select onSelect,
                                       QWidget* parent)
    : QAbstractButton(parent), services_(std::move(services)), onSelect_(std::move(onSelect))
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &WindowLayoutButton::toggle);
    // The observer holds a guarded pointer, so a call that arrives after the button is gone does
    // nothing.
    QPointer<WindowLayoutButton> self(this);
    languageObservation_ = Localization::shared().observeResolved([self](AppLanguage) {
        if (self) {
            self->retitle();
        }
    });
    retitle();
}

WindowLayoutButton::~WindowLayoutButton()
{
    // Disconnected before deletion, so that a closed signal sent on the way out cannot reach a
    // button already being destroyed.
    if (popup_) {
        popup_->disconnect(this);
        delete popup_.data();
    }
}

// The state is stored before retitle(), which builds the tooltip from it.
void WindowLayoutButton::setAvailability(Availability availability)
{
    availability_ = std::move(availability);
    setEnabled(availability_.isEnabled);
    retitle();
    update();
}

// std::nullopt removes the badge and brings back the tooltip for the availability.
void WindowLayoutButton::setFailure(std::optional<QString> failure)
{
    failure_ = std::move(failure);
    retitle();
    update();
}

bool WindowLayoutButton::isPresented() const
{
    return popup_ && popup_->isVisible();
}

WindowLayoutPicker* WindowLayoutButton::picker() const
{
    // The cast holds because toggle() gives the popup no other content than a WindowLayoutPicker.
    return isPresented() ? static_cast<WindowLayoutPicker*>(popup_->content()) : nullptr;
}

// A failure outranks availability, so it is shown on a disabled button too. The help text is
// returned as given, without regard to `language`.
QString WindowLayoutButton::toolTipText(const Availability& availability, const std::optional<QString>& failure,
                                        AppLanguage language)
{
    if (failure) {
        return L10n::localizedString(QStringLiteral("上次布局未完成：%1$@"), {*failure}, language);
    }
    if (availability.isEnabled) {
        return L10n::localizedString(QStringLiteral("布局窗口"), {}, language);
    }
    return availability.helpText;
}

void WindowLayoutButton::retitle()
{
    const AppLanguage language = Localization::shared().resolved();
    setToolTip(toolTipText(availability_, failure_, language));
    // The name stays the same in every state; failure and unavailability appear in the tooltip
    // alone.
    setAccessibleName(L10n::localizedString(QStringLiteral("布局窗口"), {}, language));
}

void WindowLayoutButton::toggle()
{
    if (popup_) {
        popup_->close();
        return;
    }
    // A new picker each time, with nothing highlighted.
    auto* popup = new views::AnchoredPopup(this);
    popup->setContent(new WindowLayoutPicker(services_, onSelect_, popup));
    if (services_.displayArea) {
        // Bounds come from the display area at the button's centre, in global coordinates. The
        // callback uses `this`, so the popup must not outlive the button; the destructor sees to
        // that.
        popup->setBounds([this]() -> std::optional<QRect> {
            return services_.displayArea(mapToGlobal(rect().center()));
        });
    }
    // Set, and the closed handler connected, before present(), so a popup that closes at once is
    // still cleaned up.
    popup_ = popup;
    connect(popup, &views::AnchoredPopup::closed, this, [this, popup] {
        // A late signal from an earlier popup must not clear the pointer to a newer one.
        if (popup_ == popup) {
            popup_.clear();
        }
        // The popup is still emitting closed here, so its deletion waits for the event loop.
        popup->deleteLater();
    });
    popup->present();
}

void WindowLayoutButton::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor primary = views::primaryColor(appearance);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor face = primary;
    face.setAlphaF(availability_.isEnabled ? 0.07f : 0.045f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(QRectF(0, 0, side, side));

    // The pixmaps are made for the screen's pixel ratio, while positions stay in logical units.
    const qreal ratio = devicePixelRatioF();
    // The symbol has no colour of its own: the label's, dimmed as a disabled control's is.
    const QColor label = isEnabled() ? primary : views::secondaryColor(appearance);
    const QPixmap symbol =
        views::SymbolImage::pixmap(QStringLiteral("rectangle.split.2x2"), faceSymbolSide, label, ratio);
    painter.drawPixmap(QPointF((side - faceSymbolSide) / 2, (side - faceSymbolSide) / 2), symbol);

    if (failure_) {
        const QPixmap badge = views::SymbolImage::pixmap(QStringLiteral("exclamationmark.circle.fill"), badgeSide,
                                                         views::systemColor(views::SystemColor::red, appearance),
                                                         ratio);
        // Flush with the top right corner, drawn last so that it lies over the face and symbol.
        painter.drawPixmap(QPointF(side - badgeSide, 0), badge);
    }
}

} // namespace sorvan
