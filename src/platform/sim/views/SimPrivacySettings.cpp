/*
 * Builds a dialog holding one application's accessibility switch and keeps it in step with a
 * SimDesktop it shares. A toggle writes the trust to the desktop; the desktop's announcements come
 * back by way of mainExecutor to lookAtOpenedLinks, which reads the trust and the links opened
 * since the last look. A new link to this page leads to present, which places the page if it is
 * hidden and hands it to the presenter.
 */
#include "platform/sim/views/SimPrivacySettings.h"

#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimFocusRing.h"
#include "platform/sim/views/SimSwitch.h"

#include <asio/post.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

namespace sorvan::sim {

// The switch and the button are made without a parent; the layouts under this dialog take them in,
// so they are deleted with it.
SimPrivacySettings::SimPrivacySettings(std::shared_ptr<SimDesktop> desktop, Executor mainExecutor,
                                       QString applicationName, const SimDesktopTexts& texts,
                                       std::function<void(QWidget&)> present, QWidget* parent)
    : QDialog(parent)
    , desktop_(std::move(desktop))
    , switch_(new SimSwitch(applicationName))
    , done_(new QPushButton(texts.done()))
    , presenter_(std::move(present))
{
    setObjectName(QStringLiteral("simulatedPrivacySettings"));
    setWindowTitle(texts.accessibilityPrivacy());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    auto* title = new QLabel(texts.accessibilityPrivacy());
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* hint = new QLabel(texts.allowControl());
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto* list = new QFrame;
    list->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 10, 12, 10);
    switch_->setObjectName(QStringLiteral("applicationSwitch"));
    // Set before toggled is connected below, so that showing the current trust does not write it
    // back to the desktop.
    switch_->setChecked(desktop_->isAccessibilityTrusted());
    // As wide as its box and name: a click beside them is no click on it.
    rows->addWidget(switch_, 0, Qt::AlignLeft);
    column->addWidget(list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    done_->setDefault(true);
    buttons->addWidget(done_);
    column->addLayout(buttons);
    setMinimumWidth(420);
    // The style's own focus frame is a faint line, lost in the dark appearance.
    new SimFocusRing(*this);

    connect(switch_, &QCheckBox::toggled, this, [this](bool allowed) { desktop_->setAccessibilityTrusted(allowed); });
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);

    // Links opened before it was made are not its own to show.
    seenLinks_ = desktop_->openedURLs().size();
    // Announcements come from any thread: the first of a burst posts one look.
    auto posted = std::make_shared<std::atomic<bool>>(false);
    changes_ = desktop_->observeChanges([posted, self = QPointer<SimPrivacySettings>(this), mainExecutor] {
        if (posted->exchange(true))
            return;
        asio::post(mainExecutor, [posted, self] {
            // Cleared before the look, not after: a change announced while the look runs then
            // posts another one instead of being dropped.
            posted->store(false);
            if (self)
                self->lookAtOpenedLinks();
        });
    });
}

SimPrivacySettings::~SimPrivacySettings()
{
    // Let go before any member is destroyed. A look already posted still runs later and finds self
    // null.
    changes_.reset();
}

bool SimPrivacySettings::isAccessibilityPage(const QUrl& url)
{
    // The page is the link's path and the pane its whole query, both compared exactly: one more
    // query parameter and the link is not this page's.
    return url.scheme() == QStringLiteral("x-apple.systempreferences")
        && url.path() == QStringLiteral("com.apple.preference.security")
        && url.query() == QStringLiteral("Privacy_Accessibility");
}

void SimPrivacySettings::lookAtOpenedLinks()
{
    // seenLinks_ counts the links already looked at, so this relies on new ones being added at the
    // end. Three new links to the page in one burst present it once.
    const std::vector<QUrl> opened = desktop_->openedURLs();
    bool opensPage = false;
    for (std::size_t index = seenLinks_; index < opened.size(); ++index)
        opensPage = opensPage || isAccessibilityPage(opened[index]);
    seenLinks_ = opened.size();
    // The switch follows the system's list, whoever changed it.
    const bool trusted = desktop_->isAccessibilityTrusted();
    if (switch_->isChecked() != trusted) {
        // Unblocked, toggled would write the value just read back to the desktop.
        const QSignalBlocker quiet(switch_);
        switch_->setChecked(trusted);
    }
    if (opensPage)
        present();
}

// An area of 1440 by 900 at 0,0 centres a page of 420 by 200 at 509,349. An asking window of 400
// by 300 at 500,300 meets it, so the page goes right, to 912,349; with that window at x 700 the
// right side would end at 1531, past 1439, and the page goes left, to x 268. A page taller than
// the area starts at the area's top.
QRect SimPrivacySettings::placement(QSize size, const QRect& area, const std::optional<QRect>& asking)
{
    constexpr int gap = 12;
    const QRect centred(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    if (!asking || !centred.intersects(*asking))
        return centred;
    // Level with the window that asked, within the area.
    const int top = std::clamp(asking->center().y() - size.height() / 2, area.top(),
                               std::max(area.top(), area.bottom() + 1 - size.height()));
    // QRect::right() is the last column inside, hence the + 1 here and the <= below.
    const QRect right(QPoint(asking->right() + 1 + gap, top), size);
    if (right.right() <= area.right())
        return right;
    const QRect left(QPoint(asking->left() - gap - size.width(), top), size);
    if (left.left() >= area.left())
        return left;
    return centred;
}

void SimPrivacySettings::present()
{
    if (!isVisible()) {
        // The size must be final first, as the placement is worked out from it. A page already
        // showing skips all this and stays where it was moved.
        adjustSize();
        if (const QWidget* over = parentWidget()) {
            // Beside the window whose button opened the page (Settings' "Grant Access"), not over
            // it: the person goes back there once the switch is on.
            const QWidget* active = QApplication::activeWindow();
            const std::optional<QRect> asking =
                active && active != over && active != this ? std::optional(active->frameGeometry()) : std::nullopt;
            move(placement(size(), over->geometry(), asking).topLeft());
        }
    }
    // Without a presenter the page is placed but not shown here.
    if (presenter_)
        presenter_(*this);
    // What the person came for has the keyboard: Space turns it on.
    switch_->setFocus(Qt::ActiveWindowFocusReason);
}

void SimPrivacySettings::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    QPainter painter(this);
    constexpr int shadeWidth = 5;
    for (int step = 1; step <= shadeWidth; ++step) {
        // The shade fades inwards: in a light palette from about 0.13 at step 1 to 0.03 at step 5.
        const qreal strength = (dark ? 0.45 : 0.16) * (shadeWidth + 1 - step) / (shadeWidth + 1);
        painter.setPen(QColor::fromRgbF(0, 0, 0, static_cast<float>(strength)));
        painter.drawRect(rect().adjusted(step, step, -step - 1, -step - 1));
    }
    painter.setPen(dark ? QColor(0x8E, 0x8E, 0x93) : QColor(0x6E, 0x6E, 0x73));
    // A one-pixel outline covers one pixel more than its rectangle each way; without the -1 the
    // right and bottom lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace sorvan::sim
