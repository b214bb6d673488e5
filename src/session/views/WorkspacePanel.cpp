#include "session/views/WorkspacePanel.h"

#include "foundation/CheckedConversion.h"
#include "platform/OwnPanelWindows.h"
#include "platform/ScreenMapping.h"
#include "views/WidgetGeometry.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanFocusRing.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>

namespace sorvan {

namespace {

constexpr int systemButtonSide = 12;

QToolButton* makeSystemButton(QWidget* parent, const char* objectName, const char* colour)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFixedSize(systemButtonSide, systemButtonSide);
    // In the Tab order, as every control of the panel: the ring shows which one the keys reach.
    button->setFocusPolicy(Qt::TabFocus);
    // One that cannot act now is grey, as the system draws it.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; background: %1; }"
                                         "QToolButton:disabled { background: rgba(128, 128, 128, 0.45); }")
                              .arg(QString::fromLatin1(colour)));
    return button;
}

} // namespace

WorkspacePanel::WorkspacePanel(std::shared_ptr<const platform::ScreenMapping> mapping, Style style,
                               std::shared_ptr<platform::OwnPanelWindows> host)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , mapping_(std::move(mapping))
    , host_(host)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    if (host) {
        // The host draws the panel; the widget renders offscreen only.
        setAttribute(Qt::WA_DontShowOnScreen);
        number_ = host->addPanel(*this, level_, [this] { restoredByHost(); });
        // The application never makes a hosted panel its active window: the host says where
        // its focus is.
        ring_ = SorvanFocusRing::installOnHostedWindow(*this);
    } else {
        ring_ = SorvanFocusRing::install(*this);
    }
    if (style == Style::borderless)
        return;
    if (host)
        host->setResizable(number_, true);
    closeButton_ = makeSystemButton(this, "close", "#ff5f57");
    miniaturizeButton_ = makeSystemButton(this, "miniaturize", "#febc2e");
    zoomButton_ = makeSystemButton(this, "zoom", "#28c840");
}

WorkspacePanel::~WorkspacePanel()
{
    if (const auto host = host_.lock())
        host->removePanel(number_);
}

void WorkspacePanel::setFrame(const WorkspaceRect& frame)
{
    frame_ = frame;
    if (const auto host = host_.lock()) {
        host->setFrame(number_, frame);
        if (const auto geometry = views::widgetGeometry(QRectF(0, 0, frame.width(), frame.height())))
            resize(geometry->size());
        layoutChildren();
        return;
    }
    // The top-left corner of the frame is (minX, maxY) with y up.
    const QPointF topLeft = mapping_->toQt({frame.minX(), frame.maxY()});
    if (const auto geometry = views::widgetGeometry(QRectF(topLeft, QSizeF(frame.width(), frame.height()))))
        setGeometry(*geometry);
    // A hidden panel gets its resize event only when shown; its content follows at once.
    layoutChildren();
}

void WorkspacePanel::setMinimumFrameSize(const WorkspaceSize& size)
{
    minimumFrameSize_ = size;
    const auto width = checkedRoundedIntegral<int>(size.width);
    const auto height = checkedRoundedIntegral<int>(size.height);
    if (width && height)
        setMinimumSize(std::max(*width, 0), std::max(*height, 0));
}

void WorkspacePanel::setLevel(int level)
{
    if (level == level_)
        return;
    level_ = level;
    if (const auto host = host_.lock()) {
        host->setLevel(number_, level);
        return;
    }
    // On the window where it exists, so that a shown panel is not hidden by a flag change.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, level > 0);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, level > 0);
}

void WorkspacePanel::setIgnoresMouseEvents(bool ignores)
{
    if (ignores == ignoresMouseEvents_)
        return;
    ignoresMouseEvents_ = ignores;
    if (const auto host = host_.lock()) {
        host->setIgnoresMouseEvents(number_, ignores);
        return;
    }
    views::setTransparentForInput(*this, ignores);
}

void WorkspacePanel::orderFront()
{
    if (!isVisible())
        show();
    if (const auto host = host_.lock()) {
        host->orderFront(number_);
        return;
    }
    // Among Sorvan's own windows, in the one order they keep.
    views::presentWindow(*this);
}

void WorkspacePanel::makeKey()
{
    if (const auto host = host_.lock()) {
        host->makeKey(number_);
        return;
    }
    // Unhosted, orderFront gave it the keys already.
}

void WorkspacePanel::focusMoved()
{
    if (number_ != 0 && hasKeys_)
        ring_->followFocusOf(focusWidget());
}

void WorkspacePanel::orderBehind(const std::vector<std::uint32_t>& windows)
{
    if (const auto host = host_.lock())
        host->orderBehind(number_, windows);
}

void WorkspacePanel::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (onCloseRequest)
        onCloseRequest();
}

void WorkspacePanel::orderOut()
{
    hide();
    if (const auto host = host_.lock())
        host->orderOut(number_);
}

bool WorkspacePanel::isMiniaturized() const
{
    if (number_ != 0)
        return hostedMinimized_;
    return windowState().testFlag(Qt::WindowMinimized);
}

void WorkspacePanel::miniaturize()
{
    if (isMiniaturized())
        return;
    setMinimizedState(true);
    if (const auto host = host_.lock())
        host->setMinimized(number_, true);
}

void WorkspacePanel::deminiaturize()
{
    if (!isMiniaturized())
        return;
    setMinimizedState(false);
    if (const auto host = host_.lock())
        host->setMinimized(number_, false);
}

void WorkspacePanel::restoredByHost()
{
    if (!hostedMinimized_)
        return;
    hostedMinimized_ = false;
    if (onDeminiaturize)
        onDeminiaturize();
}

void WorkspacePanel::setMinimizedState(bool minimized)
{
    if (number_ != 0) {
        hostedMinimized_ = minimized;
        return;
    }
    settingState_ = true;
    setWindowState(minimized ? windowState() | Qt::WindowMinimized : windowState() & ~Qt::WindowMinimized);
    settingState_ = false;
}

void WorkspacePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || settingState_)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (change->oldState().testFlag(Qt::WindowMinimized) && !isMiniaturized() && onDeminiaturize)
        onDeminiaturize();
}

void WorkspacePanel::setContentView(QWidget* content)
{
    if (content_ == content)
        return;
    delete content_;
    content_ = content;
    if (!content_)
        return;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
    // The title-bar buttons stay above the content.
    for (QAbstractButton* button : std::array<QAbstractButton*, 3>{closeButton_, miniaturizeButton_, zoomButton_}) {
        if (button)
            button->raise();
    }
}

bool WorkspacePanel::event(QEvent* event)
{
    // From the host: the panel's focus moved (to its focus widget), or the panel lost the keys.
    if (number_ != 0 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        hasKeys_ = event->type() == QEvent::FocusIn;
        ring_->followFocusOf(hasKeys_ ? focusWidget() : nullptr);
    }
    return QWidget::event(event);
}

bool WorkspacePanel::focusNextPrevChild(bool next)
{
    const bool moved = QWidget::focusNextPrevChild(next);
    // Tab moves the focus of a hosted panel without any focus event: the ring follows here.
    if (moved && number_ != 0)
        ring_->followFocusOf(focusWidget());
    return moved;
}

void WorkspacePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return acts on the button with the ring, as Space does; the buttons of a window
        // that is no dialog leave it to their window.
        auto* button = qobject_cast<QAbstractButton*>(focusWidget());
        if (button && button->isEnabled() && button->isVisible() && ring_->target() == button) {
            event->accept();
            button->click();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        // Left unanswered when the session had nothing under way, so that the Escape stops what
        // it stops wherever the person is.
        if (onCancel && onCancel())
            event->accept();
        else
            event->ignore();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkspacePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
    // Within a point of the frame: the frame's own size, rounded to whole pixels.
    const QSize size = event->size();
    if (std::abs(size.width() - frame_.width()) < 1 && std::abs(size.height() - frame_.height()) < 1)
        return;
    // The host resized the widget by an edge the user dragged: its window follows, the top
    // left corner staying where it is.
    if (const auto host = host_.lock()) {
        frame_ = {frame_.minX(), frame_.maxY() - size.height(), double(size.width()), double(size.height())};
        host->setFrame(number_, frame_);
        if (onResize)
            onResize();
        return;
    }
    // The top-left corner stays where the window system keeps it; the frame's origin is its
    // bottom left.
    const WorkspacePoint topLeft = mapping_->fromQt(QPointF(geometry().topLeft()));
    frame_ = {topLeft.x, topLeft.y - size.height(), double(size.width()), double(size.height())};
    if (onResize)
        onResize();
}

void WorkspacePanel::layoutChildren()
{
    if (content_)
        content_->setGeometry(rect());
    int x = 18;
    for (QAbstractButton* button : std::array<QAbstractButton*, 3>{closeButton_, miniaturizeButton_, zoomButton_}) {
        if (!button)
            continue;
        button->move(x, 18);
        x += systemButtonSide + 8;
    }
}

} // namespace sorvan
