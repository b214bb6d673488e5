/*
 * Builds the whole card once, then only shows, hides, rewords and recolours its parts. setState
 * picks the message and at most one of the three action areas; retitle looks the texts up again
 * and takes the message from the stored state; recolour renews the colours held by the icon and
 * the labels. A button click runs the owner's callback and leaves the state as it is, so the card
 * moves on only when the owner calls setState.
 */
#include "overview/views/ScreenRecordingPrompt.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/views/BorderedButton.h"
#include "views/BusyIndicator.h"
#include "overview/views/PanelChrome.h"
#include "overview/views/TintedGround.h"
#include "overview/views/ToolbarButton.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

namespace sorvan {

namespace {

constexpr qreal iconSide = 16;

// The Chinese text itself is the key. The language is resolved on each call, so a text already set
// on a widget keeps its old language until retitle runs.
QString lookUp(const char16_t* key)
{
    return L10n::localizedString(QString::fromUtf16(key), {}, Localization::shared().resolved());
}

QColor orange(views::Appearance appearance, qreal alpha)
{
    QColor colour = views::systemColor(views::SystemColor::orange, appearance);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The orange-tinted rounded frame behind the lock symbol.
class IconFrame : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PanelChrome::fillRounded(painter, rect(), 10, orange(views::appearanceOf(palette()), 0.12));
        // Two painters may not be active on one widget, so this one ends before QLabel opens its
        // own to draw the symbol over the frame.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// Calling an empty std::function throws; with this check the owner may leave an action unset.
void run(const std::function<void()>& action)
{
    if (action)
        action();
}

} // namespace

// Members are initialised in the order the header declares them, so progressRow_ and settingsRow_
// must stay declared before the children that take them as parent.
ScreenRecordingPrompt::ScreenRecordingPrompt(Actions actions, QWidget* parent)
    : QWidget(parent)
    , icon_(new IconFrame(this))
    , title_(new QLabel(this))
    , message_(new QLabel(this))
    , close_(new ToolbarButton(QStringLiteral("xmark"), 28, 10, this))
    , grant_(new BorderedButton(BorderedButton::Look::prominent, BorderedButton::Size::regular, this))
    , progressRow_(new QWidget(this))
    , progressText_(new QLabel(progressRow_))
    , settingsRow_(new QWidget(this))
    , settings_(new BorderedButton(BorderedButton::Look::bordered, BorderedButton::Size::regular, settingsRow_))
    , recheck_(new BorderedButton(BorderedButton::Look::prominent, BorderedButton::Size::regular, settingsRow_))
    , divider_(new TintedGround([](views::Appearance appearance) { return PanelChrome::primary(appearance, 0.1); },
                                this))
    , dismiss_(new QCheckBox(this))
    , footerClose_(new BorderedButton(BorderedButton::Look::bordered, BorderedButton::Size::small, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    icon_->setFixedSize(38, 38);
    icon_->setAlignment(Qt::AlignCenter);
    header->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    title_->setFont(views::systemFont(14, QFont::DemiBold));
    message_->setFont(views::systemFont(12));
    message_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(message_);
    // The stretch hands the texts all the width that the icon and the close button leave, which is
    // where the message wraps.
    header->addLayout(texts, 1);
    header->addSpacing(8);
    // Each connection copies just its own callback, because actions is a parameter and gone once
    // the constructor returns.
    connect(close_, &QAbstractButton::clicked, this, [close = actions.close] { run(close); });
    header->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(header);

    grant_->setSymbol(QStringLiteral("lock.open.fill"));
    connect(grant_, &QPushButton::clicked, this, [request = actions.request] { run(request); });
    column->addWidget(grant_, 0, Qt::AlignLeft);

    // The row is a widget, not a bare layout, so setState can hide it with its contents in one
    // call; a hidden widget takes no room in the column.
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    progress->addWidget(new views::BusyIndicator(views::BusyIndicator::small, progressRow_));
    progressText_->setFont(views::systemFont(12));
    progress->addWidget(progressText_);
    progress->addStretch(1);
    column->addWidget(progressRow_);

    auto* settingsRow = new QHBoxLayout(settingsRow_);
    settingsRow->setContentsMargins(0, 0, 0, 0);
    settingsRow->setSpacing(8);
    settings_->setSymbol(QStringLiteral("gearshape"));
    recheck_->setSymbol(QStringLiteral("arrow.clockwise"));
    connect(settings_, &QPushButton::clicked, this, [open = actions.openSettings] { run(open); });
    connect(recheck_, &QPushButton::clicked, this, [recheck = actions.recheck] { run(recheck); });
    settingsRow->addWidget(settings_);
    settingsRow->addWidget(recheck_);
    settingsRow->addStretch(1);
    column->addWidget(settingsRow_);

    divider_->setFixedHeight(1);
    column->addWidget(divider_);

    auto* footer = new QHBoxLayout;
    dismiss_->setFont(views::systemFont(12));
    // Unlike clicked, toggled also fires when code changes the box, so a change made through
    // setDismissOnClose reaches this callback too.
    connect(dismiss_, &QCheckBox::toggled, this, [changed = actions.dismissOnCloseChanged](bool checked) {
        if (changed)
            changed(checked);
    });
    footer->addWidget(dismiss_);
    footer->addStretch(1);
    connect(footerClose_, &QPushButton::clicked, this, [close = actions.close] { run(close); });
    footer->addWidget(footerClose_);
    column->addLayout(footer);

    retitle();
    recolour();
    // Comes last because it sizes the card, which needs the texts and fonts in place. The unknown
    // state starts the card with no message and no action area.
    setState(ScreenCapturePermissionState::unknown);
}

QString ScreenRecordingPrompt::messageOf(ScreenCapturePermissionState state)
{
    // With no default, a compiler that checks enum switches can point out a state added later; the
    // return below the switch covers a value that matches no case.
    switch (state) {
    case ScreenCapturePermissionState::authorizationRequired:
        return lookUp(u"开启后可预览 Finder 窗口内容；不授权也不影响打开或关闭窗口。");
    case ScreenCapturePermissionState::requesting:
        return lookUp(u"请在系统提示中允许 Sorvan 截取屏幕内容。");
    case ScreenCapturePermissionState::settingsRequired:
        return lookUp(u"请在“系统设置 → 隐私与安全性 → 录屏与系统录音”中打开 Sorvan，然后返回重新检查。");
    case ScreenCapturePermissionState::unknown:
    case ScreenCapturePermissionState::authorized:
        return {};
    }
    return {};
}

void ScreenRecordingPrompt::setState(ScreenCapturePermissionState state)
{
    state_ = state;
    message_->setText(messageOf(state));
    // Each area belongs to exactly one state, so two never show together, and unknown and
    // authorized show none.
    grant_->setVisible(state == ScreenCapturePermissionState::authorizationRequired);
    progressRow_->setVisible(state == ScreenCapturePermissionState::requesting);
    settingsRow_->setVisible(state == ScreenCapturePermissionState::settingsRequired);
    // The message and the visible rows change the size hint, so the card is fitted to it again.
    adjustSize();
}

void ScreenRecordingPrompt::setDismissOnClose(bool dismiss)
{
    // A differing value runs dismissOnCloseChanged before this method returns. An equal one stops
    // here, so an owner that answers the callback by passing the same value back starts no loop.
    if (dismiss_->isChecked() != dismiss)
        dismiss_->setChecked(dismiss);
}

void ScreenRecordingPrompt::setDisplayOptions(bool reduceTransparency, bool increasedContrast)
{
    increasedContrast_ = increasedContrast;
    // Only the close button needs the transparency flag: the card's own ground is opaque either
    // way.
    close_->setDisplayOptions(reduceTransparency, increasedContrast);
    update();
}

void ScreenRecordingPrompt::retitle()
{
    title_->setText(lookUp(u"预览需要截屏权限"));
    message_->setText(messageOf(state_));
    close_->setAccessibleName(lookUp(u"关闭截屏权限提示"));
    grant_->setText(lookUp(u"授予截屏权限"));
    progressText_->setText(lookUp(u"正在请求权限"));
    settings_->setText(lookUp(u"打开系统设置"));
    recheck_->setText(lookUp(u"重新检查"));
    dismiss_->setText(lookUp(u"不再提示"));
    footerClose_->setText(lookUp(u"关闭"));
}

QString ScreenRecordingPrompt::message() const
{
    return message_->text();
}

void ScreenRecordingPrompt::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    constexpr qreal radius = PanelChrome::floatingCornerRadius;
    // Opaque in every setting: the tint lies on the window ground.
    PanelChrome::fillRounded(painter, bounds, radius, PanelChrome::windowBackground(appearance));
    PanelChrome::fillRounded(painter, bounds, radius, orange(appearance, 0.035));
    const PanelChrome::Stroke outline = PanelChrome::floatingOutline(increasedContrast_);
    PanelChrome::strokeRoundedInside(painter, bounds, radius, PanelChrome::primary(appearance, outline.opacity),
                                     outline.width);
}

void ScreenRecordingPrompt::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The card's own painting reads the palette each time, but the icon's pixmap and the labels'
    // palettes hold finished colours and must be made anew. recolour sets palettes on the labels,
    // not on the card, so it does not bring this event back.
    if (event->type() == QEvent::PaletteChange)
        recolour();
}

void ScreenRecordingPrompt::recolour()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    icon_->setPixmap(views::SymbolImage::pixmap(QStringLiteral("lock.shield.fill"), iconSide, orange(appearance, 1),
                                                devicePixelRatioF()));
    // Starts from the card's palette, so that only the text colour differs; a QLabel draws its
    // text in WindowText by default.
    QPalette textPalette = palette();
    textPalette.setColor(QPalette::WindowText, views::secondaryColor(appearance));
    message_->setPalette(textPalette);
    progressText_->setPalette(textPalette);
}

} // namespace sorvan
