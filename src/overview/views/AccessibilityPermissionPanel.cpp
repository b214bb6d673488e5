/*
 * Builds a centred, scrollable column with a tinted symbol, three texts, two buttons and an answer
 * line that starts hidden. The constructor creates the widgets and layouts without any wording or
 * text colours, then calls retitle() for the words and recolour() for the symbol and the label
 * palettes. Both can run again at any time, since they only overwrite what the widgets hold. A
 * palette change leads to recolour() through changeEvent(), while a new language needs a call of
 * retitle(). The buttons do nothing themselves but pass their clicks to the two callbacks given at
 * construction.
 */
#include "overview/views/AccessibilityPermissionPanel.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/PanelChrome.h"
#include "views/LineBreaks.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanAccent.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sorvan {

namespace {

// The symbol is centred in the frame, so these sizes leave (72 - 32) / 2 = 20 points around it on
// each side.
constexpr int iconFrame = 72;
constexpr qreal iconSide = 32;

// The accent-tinted rounded frame behind the permission symbol.
class IconFrame : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Draws the ground first and the label's pixmap over it. The painter has to end before QLabel
    // paints, because a widget can have only one active painter at a time.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ground = sorvanAccent(views::appearanceOf(palette()));
        ground.setAlphaF(0.1f);
        PanelChrome::fillRounded(painter, rect(), 20, ground);
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// Either callback may be empty. The child widgets are created without a parent and get one when
// their layout is attached to a widget, so the panel ends up owning all of them.
AccessibilityPermissionPanel::AccessibilityPermissionPanel(std::function<void()> openSettings,
                                                           std::function<void()> recheck, QWidget* parent)
    : QWidget(parent)
    , icon_(new IconFrame)
    , title_(new QLabel)
    , explanation_(new QLabel)
    , where_(new QLabel)
    , openSettings_(new BorderedButton(BorderedButton::Look::prominent, BorderedButton::Size::large))
    , recheck_(new SorvanTextActionButton)
    , answer_(new QLabel)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size but never goes below its own minimum, which is what
    // makes a short panel scroll instead of squeezing the texts.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // No Tab stop of its own: the first Tab reaches the page's first button, which Space presses.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* columnWidget = new QWidget;
    // The 28-point margins on both sides count towards this maximum, so the texts get at most 340
    // of the 396 points.
    columnWidget->setMaximumWidth(340 + 2 * 28);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(24);
    // This stretch and the equal one after the buttons keep the column's contents in the vertical
    // middle when there is height to spare.
    column->addStretch(1);

    icon_->setFixedSize(iconFrame, iconFrame);
    icon_->setAlignment(Qt::AlignCenter);
    column->addWidget(icon_, 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(12);
    title_->setFont(views::systemFont(20, QFont::DemiBold));
    explanation_->setFont(views::systemFont(13));
    where_->setFont(views::systemFont(13));
    for (QLabel* label : {title_, explanation_, where_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    column->addLayout(texts);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    openSettings_->setSymbol(QStringLiteral("arrow.up.forward.app"));
    // The callback is moved into the connection, so the parameter must not be used after this.
    // Calling an empty std::function would throw, hence the test before the call.
    connect(openSettings_, &QPushButton::clicked, this, [open = std::move(openSettings)] {
        if (open)
            open();
    });
    buttons->addWidget(openSettings_, 0, Qt::AlignHCenter);
    recheck_->setFont(views::systemFont(12));
    connect(recheck_, &QAbstractButton::clicked, this, [recheck = std::move(recheck)] {
        if (recheck)
            recheck();
    });
    buttons->addWidget(recheck_, 0, Qt::AlignHCenter);
    answer_->setObjectName(QStringLiteral("accessibilityRecheckAnswer"));
    answer_->setFont(views::systemFont(12));
    answer_->setAlignment(Qt::AlignCenter);
    answer_->setWordWrap(true);
    // Hidden explicitly, so that showing the panel does not bring it up. A hidden widget takes no
    // room in the layout.
    answer_->hide();
    buttons->addWidget(answer_);
    column->addLayout(buttons);
    column->addStretch(1);

    // The column takes up to its maximum width; the stretches only the rest.
    columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With 1000 points the column stops at 396 and the stretches share the other 604, 302 on each
    // side. With 300 points the factor of 100 against 1 and 1 leaves the column nearly the whole
    // width.
    centring->addStretch(1);
    centring->addWidget(columnWidget, 100);
    centring->addStretch(1);
    scroll->setWidget(content);
    retitle();
    recolour();
}

// Sets every text anew in the language resolved at the time of the call. The Chinese wording is
// itself the lookup key, so changing a literal here also changes which translation is found.
void AccessibilityPermissionPanel::retitle()
{
    const AppLanguage language = Localization::shared().resolved();
    const auto text = [&](const char16_t* key) { return L10n::localizedString(QString::fromUtf16(key), {}, language); };
    title_->setText(text(u"允许 Sorvan 管理窗口"));
    // Wrapped, these never leave a character or two alone on their last line.
    explanation_->setText(views::withEndHeldTogether(text(u"Sorvan 需要辅助功能权限，才能识别、排列和切换应用窗口。")));
    where_->setText(views::withEndHeldTogether(text(u"在系统设置 → 隐私与安全性 → 辅助功能中开启。")));
    openSettings_->setText(text(u"打开系统设置"));
    recheck_->setText(text(u"我已授权，重新检测"));
    // Set even while the label is hidden, so that setStillNotAllowed() has only to switch its
    // visibility.
    answer_->setText(text(u"仍未获得权限：请在系统设置 → 隐私与安全性 → 辅助功能中打开 Sorvan，然后再检测一次。"));
}

void AccessibilityPermissionPanel::setStillNotAllowed(bool stillNotAllowed)
{
    answer_->setVisible(stillNotAllowed);
}

void AccessibilityPermissionPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), PanelChrome::windowBackground(views::appearanceOf(palette())));
}

// recolour() sets palettes on the child labels only, never on the panel, so it does not cause
// another palette change here.
void AccessibilityPermissionPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolour();
}

void AccessibilityPermissionPanel::recolour()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    icon_->setPixmap(views::SymbolImage::pixmap(QStringLiteral("accessibility"), iconSide, sorvanAccent(appearance),
                                                devicePixelRatioF()));
    // One palette is reused for all labels. Each setPalette() takes the colour set just before it,
    // so the order of these lines decides which label gets which colour.
    QPalette textPalette = palette();
    textPalette.setColor(QPalette::WindowText, views::primaryColor(appearance));
    title_->setPalette(textPalette);
    textPalette.setColor(QPalette::WindowText, views::secondaryColor(appearance));
    explanation_->setPalette(textPalette);
    where_->setPalette(textPalette);
    // The answer to the person's question reads as plainly as the title.
    textPalette.setColor(QPalette::WindowText, views::primaryColor(appearance));
    answer_->setPalette(textPalette);
}

} // namespace sorvan
