/*
 * Shows a window preview either as a captured frame, which the widget paints itself, or as a
 * centred column of child widgets with an icon and a caption. setContent stores the state, derives
 * the placeholder from it and shows or hides that column; paintEvent later reads the same stored
 * state, so a frame and a placeholder never show together. The ground and the badge's disc look up
 * their colours at each paint, while the caption's colour is written into its palette and has to
 * be renewed when the palette changes.
 */
#include "overview/views/FinderPreviewContent.h"

#include "localisation/L10n.h"
#include "overview/views/FinderLocationIconView.h"
#include "overview/views/PanelChrome.h"
#include "platform/views/BitmapImage.h"
#include "views/Appearance.h"
#include "views/BusyIndicator.h"
#include "views/SystemFont.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace sorvan {

namespace {

// The text is resolved at the call, so a caption already on screen keeps its language until
// setContent runs again.
QString lookedUp(const QString& key)
{
    return L10n::text(L10n::Message(key));
}

constexpr int badgeInset = 2;
// The inset counts on both sides, so the disc is the indicator's side plus 4, and moving the
// indicator by one inset centres it.
constexpr int badgeSide = views::BusyIndicator::mini + 2 * badgeInset;

// The progress badge at the icon's bottom-trailing corner: a mini indicator on a material disc.
class ProgressBadge final : public QWidget {
public:
    explicit ProgressBadge(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(badgeSide, badgeSide);
        auto* indicator = new views::BusyIndicator(views::BusyIndicator::mini, this);
        indicator->move(badgeInset, badgeInset);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PanelChrome::material(views::appearanceOf(palette())));
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

// Each part is the parent of a later one, so the members must stay declared in this order. The
// badge lies inside the icon and the icon inside the placeholder, so hiding the placeholder hides
// them all.
FinderPreviewContent::FinderPreviewContent(views::FinderLocationIconProvider& provider, QWidget* parent)
    : QWidget(parent)
    , placeholder_(new QWidget(this))
    , icon_(new FinderLocationIconView(provider, placeholder_))
    , badge_(new ProgressBadge(icon_))
    , caption_(new QLabel(placeholder_))
{
    icon_->setSide(iconSide);
    badge_->move(iconSide - badgeSide, iconSide - badgeSide);
    caption_->setFont(views::systemFont(12, QFont::Medium));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(placeholder_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    column->addWidget(caption_, 0, Qt::AlignHCenter);
    auto* centre = new QVBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(placeholder_, 0, Qt::AlignCenter);
    // Going through setContent makes visibility, caption and badge agree with the stored state
    // before a caller supplies one. It needs all the child widgets, so it comes after they are
    // built.
    setContent(OverviewWindowPreviewState(), FinderLocationIcon{.sidebar = std::nullopt, .fallback = FinderLocationIcon::Folder{}});
    recolour();
}

std::optional<FinderPreviewContent::Placeholder> FinderPreviewContent::placeholder(const OverviewWindowPreviewState& state)
{
    using State = OverviewWindowPreviewState;
    const auto& cases = state.cases();
    if (std::holds_alternative<State::Available>(cases))
        return std::nullopt;
    if (const auto* unavailable = std::get_if<State::Unavailable>(&cases))
        return Placeholder{lookedUp(QStringLiteral("预览不可用")), false, unavailable->failure.shownMessage()};
    if (const auto* identity = std::get_if<State::IdentityUnavailable>(&cases))
        return Placeholder{lookedUp(QStringLiteral("预览不可用")), false, identity->reason};
    if (std::holds_alternative<State::PermissionRequired>(cases))
        return Placeholder{lookedUp(QStringLiteral("未显示预览")), false, std::nullopt};
    if (std::holds_alternative<State::Loading>(cases))
        return Placeholder{lookedUp(QStringLiteral("正在生成预览")), true, std::nullopt};
    // Every case not tested above ends here, so a case added to the state reads as waiting until
    // it gets its own branch.
    return Placeholder{lookedUp(QStringLiteral("等待预览")), false, std::nullopt};
}

void FinderPreviewContent::setContent(OverviewWindowPreviewState state, FinderLocationIcon icon)
{
    state_ = std::move(state);
    icon_->setIcon(std::move(icon));
    // Read from the member, since the parameter has been moved from by now.
    const std::optional<Placeholder> shown = placeholder(state_);
    placeholder_->setVisible(shown.has_value());
    // With a frame the hidden parts keep their old caption and badge; both are written again
    // before the placeholder next has something to say.
    if (shown) {
        caption_->setText(shown->caption);
        badge_->setVisible(shown->showsProgress);
        // One element for accessibility, named by its caption.
        placeholder_->setAccessibleName(shown->caption);
        // An empty text clears the reason that an earlier failure left in the tooltip.
        placeholder_->setToolTip(shown->toolTip.value_or(QString()));
    }
    // Replacing one frame by another changes no child widget, so the repaint must be asked for
    // here.
    update();
}

const FinderLocationIcon& FinderPreviewContent::icon() const
{
    return icon_->icon();
}

void FinderPreviewContent::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor ground = views::controlBackgroundColor(views::appearanceOf(palette()));
    // Scales the colour's own alpha instead of replacing it: an opaque ground gets 0.55, one at
    // 0.5 gets 0.275.
    ground.setAlphaF(ground.alphaF() * 0.55f);
    painter.fillRect(rect(), ground);
    const auto* available = std::get_if<OverviewWindowPreviewState::Available>(&state_.cases());
    if (!available)
        return;
    const platform::ScreenCaptureImage& frame = available->frame.image;
    if (frame.isNull())
        return;
    const QImage image = platform::imageOf(frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the whole frame without cropping and enlarges small ones too. A 1600 by 1000 image in a
    // 320 by 240 widget becomes 320 by 200, drawn 20 down from the top.
    const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), image);
}

void FinderPreviewContent::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolour();
}

void FinderPreviewContent::recolour()
{
    // Starts from the caption's own palette so that only the text colour changes.
    QPalette captionPalette = caption_->palette();
    captionPalette.setColor(QPalette::WindowText, views::secondaryColor(views::appearanceOf(palette())));
    caption_->setPalette(captionPalette);
}

} // namespace sorvan
