#include "views/theme/SorvanFocusRing.h"

#include "views/Appearance.h"

#include <QAbstractSpinBox>
#include <QList>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace sorvan {

namespace {

constexpr int reach = SorvanFocusRing::width + SorvanFocusRing::gap;
constexpr const char* holderProperty = "sorvanHoldsFocusOnly";
constexpr const char* coverageName = "sorvanFocusRingCoverage";

bool takesTyping(const QWidget& widget)
{
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget)
        || qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

// Whether the last press the application heard was the mouse's rather than a key's: Qt keeps
// the mouse's buttons held after a press that closed a popup when the release went to the
// popup's window, gone by then, so the buttons alone would take every Tab after that for a click.
class LastPress final : public QObject {
public:
    explicit LastPress(QObject* parent) : QObject(parent) {}

    bool wasMouse() const { return mouse_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only widgets' events are read: work other threads post is taken over by its own
        // receiver first.
        if (!watched->isWidgetType())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            mouse_ = true;
        else if (type == QEvent::KeyPress)
            mouse_ = false;
        return false;
    }

private:
    bool mouse_ = false;
};

// The application's, once every window is covered.
QPointer<LastPress> lastPress;

// Whether the focus that moves now moves by a click rather than by the keys.
bool focusMovesByClick()
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        return false;
    return !lastPress || lastPress->wasMouse();
}

} // namespace

class SorvanFocusRing::Ring final : public QWidget {
public:
    explicit Ring(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(SorvanFocusRing::colour(views::appearanceOf(palette())), SorvanFocusRing::width));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = SorvanFocusRing::width / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 5, 5);
    }
};

QColor SorvanFocusRing::colour(views::Appearance appearance)
{
    return views::systemColor(views::SystemColor::blue, appearance);
}

void SorvanFocusRing::holdFocus(QWidget& holder)
{
    holder.setProperty(holderProperty, true);
    holder.setFocus(Qt::OtherFocusReason);
}

bool SorvanFocusRing::holdsFocusOnly(const QWidget& widget)
{
    return widget.property(holderProperty).toBool();
}

SorvanFocusRing* SorvanFocusRing::install(QWidget& widget)
{
    if (auto* ring = widget.findChild<SorvanFocusRing*>(QString(), Qt::FindDirectChildrenOnly))
        return ring;
    return new SorvanFocusRing(widget, false);
}

SorvanFocusRing* SorvanFocusRing::installOnHostedWindow(QWidget& window)
{
    if (auto* ring = window.findChild<SorvanFocusRing*>(QString(), Qt::FindDirectChildrenOnly))
        return ring;
    return new SorvanFocusRing(window, true);
}

void SorvanFocusRing::coverEveryWindow()
{
    if (!qApp || qApp->findChild<QObject*>(QString::fromLatin1(coverageName), Qt::FindDirectChildrenOnly))
        return;
    auto* coverage = new QObject(qApp);
    coverage->setObjectName(QString::fromLatin1(coverageName));
    lastPress = new LastPress(qApp);
    qApp->installEventFilter(lastPress);
    QObject::connect(qApp, &QApplication::focusChanged, coverage, [](QWidget*, QWidget* now) {
        if (!now)
            return;
        QWidget* window = now->window();
        if (window->property(ownFocusRingProperty).toBool())
            return;
        // A ring may be installed on a widget within the window, or on a window held within
        // it (an alert) that is a window of its own.
        const QList<SorvanFocusRing*> rings = window->findChildren<SorvanFocusRing*>();
        if (std::any_of(rings.begin(), rings.end(), [window](const SorvanFocusRing* ring) { return ring->serves(*window); }))
            return;
        // Made while the focus change is told: it has not heard it.
        install(*window)->follow(now);
    });
}

bool SorvanFocusRing::serves(const QWidget& window) const
{
    return widget_.window() == &window;
}

SorvanFocusRing::SorvanFocusRing(QWidget& widget, bool hosted) : QObject(&widget), widget_(widget)
{
    if (!hosted)
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void SorvanFocusRing::followFocusOf(QWidget* control)
{
    follow(control);
}

SorvanFocusRing::~SorvanFocusRing()
{
    // The ring lives beside its last control, which may outlast the widget it served.
    delete ring_.data();
}

void SorvanFocusRing::follow(QWidget* now)
{
    if (target_)
        target_->removeEventFilter(this);
    target_ = nullptr;
    // A click says where the focus went by itself; typing needs the mark to find its place.
    const bool byClick = focusMovesByClick();
    // The window as it stands now: the widget the ring was installed on may have been put in
    // another since.
    const QWidget* window = widget_.window();
    if (now && now != window && now->window() == window && !holdsFocusOnly(*now) && (!byClick || takesTyping(*now))) {
        target_ = now;
        target_->installEventFilter(this);
        // A control that goes takes its ring with it: in a hosted window no focus change
        // says so.
        connect(target_, &QObject::destroyed, this, &SorvanFocusRing::targetDestroyed, Qt::UniqueConnection);
    }
    place();
}

void SorvanFocusRing::place()
{
    QWidget* host = target_ ? target_->parentWidget() : nullptr;
    if (!host || !target_->isVisible()) {
        if (ring_)
            ring_->hide();
        return;
    }
    if (!ring_)
        ring_ = new Ring(host);
    else if (ring_->parentWidget() != host)
        ring_->setParent(host);
    // Beside the control where its parent has room, else just inside the parent's edge (a
    // template in its strip, a row flush with its list): clipped, it would not be a ring.
    ring_->setGeometry(target_->geometry().adjusted(-reach, -reach, reach, reach).intersected(host->rect()));
    ring_->raise();
    ring_->show();
    ring_->update();
}

void SorvanFocusRing::targetDestroyed(QObject* control)
{
    if (target_ && target_ != control)
        return;
    target_ = nullptr;
    place();
}

bool SorvanFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            place();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sorvan
