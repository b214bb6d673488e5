#include "views/SecondClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace sorvan::views {

namespace {

// The widget a press at `position` of `window` reaches, as Qt finds it.
QWidget* reachedBy(QWindow& window, QPointF position)
{
    QWidget* top = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == &window) {
            top = widget;
            break;
        }
    }
    if (!top)
        return nullptr;
    QWidget* child = top->childAt(position.toPoint());
    return child ? child : top;
}

class SecondClickGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Presses go to windows. Every other object's events are left unread: among them the work
        // other threads post to the main thread, which that work's receiver takes over first.
        if (!watched->isWindowType())
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease) {
            if (swallowing_) {
                swallowing_ = false;
                swallowedRelease_ = mouse->timestamp();
                return true;
            }
            // The swallowed release sent again.
            return swallowedRelease_ && *swallowedRelease_ == mouse->timestamp();
        }
        if (type == QEvent::MouseButtonDblClick)
            return swallowing_;

        QWidget* reached = reachedBy(*static_cast<QWindow*>(watched), mouse->position());
        // The same press sent again (a window that moved since re-sends it where it is now): it
        // reaches what is drawn there, and is no second press.
        if (mouse->timestamp() == lastTime_ && mouse->button() == lastButton_) {
            if (!swallowing_)
                firstReached_ = reached;
            return swallowing_;
        }
        lastTime_ = mouse->timestamp();
        lastButton_ = mouse->button();
        const QStyleHints* hints = QGuiApplication::styleHints();
        const bool second = firstPress_ && mouse->button() == firstButton_
                            && mouse->timestamp() - firstTime_ < static_cast<quint64>(hints->mouseDoubleClickInterval())
                            && (mouse->globalPosition() - firstPlace_).manhattanLength()
                                   <= hints->mouseDoubleClickDistance();
        if (second) {
            // Paired: a third press starts anew.
            firstPress_ = false;
            swallowing_ = reached != firstReached_;
            return swallowing_;
        }
        firstPress_ = true;
        firstButton_ = mouse->button();
        firstTime_ = mouse->timestamp();
        firstPlace_ = mouse->globalPosition();
        firstReached_ = reached;
        return false;
    }

private:
    bool firstPress_ = false;
    Qt::MouseButton firstButton_ = Qt::NoButton;
    quint64 firstTime_ = 0;
    QPointF firstPlace_;
    QPointer<QWidget> firstReached_;
    bool swallowing_ = false;
    std::optional<quint64> swallowedRelease_;
    // The last press seen, to know it when it is sent again.
    quint64 lastTime_ = 0;
    Qt::MouseButton lastButton_ = Qt::NoButton;
};

} // namespace

void guardSecondClicks()
{
    static QPointer<QObject> guard;
    if (guard || !qApp)
        return;
    guard = new SecondClickGuard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace sorvan::views
