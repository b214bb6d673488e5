#include "session/views/WorkspaceSessionMonitors.h"

#include "foundation/Clock.h"
#include "platform/ApplicationNotifications.h"
#include "platform/GlobalKeyMonitor.h"
#include "platform/GlobalMouseMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkspaceNotifications.h"
#include "session/views/WorkspaceSessionServices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include <chrono>
#include <utility>

namespace sorvan {

namespace {

using namespace std::chrono_literals;

constexpr auto tickInterval = 80ms;

// The application's own mouse events, as the session's local monitor sees them: each one
// updates the pass-through and goes on unchanged.
class LocalMouseMonitor final : public QObject {
public:
    explicit LocalMouseMonitor(std::function<void()> handler) : handler_(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Mouse events go to windows and widgets. Every other object's events are left unread:
        // among them the work other threads post to the main thread, which that work's
        // receiver takes over from its thread first.
        if ((watched->isWidgetType() || watched->isWindowType()) && monitored(*event))
            handler_();
        return QObject::eventFilter(watched, event);
    }

private:
    static bool monitored(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::MouseMove: return true;
        case QEvent::MouseButtonPress: {
            const Qt::MouseButton button = static_cast<const QMouseEvent&>(event).button();
            return button == Qt::LeftButton || button == Qt::RightButton;
        }
        case QEvent::MouseButtonRelease:
            return static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
        default: return false;
        }
    }

    std::function<void()> handler_;
};

Task<void> runTimer(std::function<void()> tick, std::shared_ptr<Clock> clock)
{
    // The clock is the tick's own: the session is held only while a tick runs. One beat for
    // the session's life: an idle tick makes and releases no timer.
    const std::unique_ptr<ClockBeat> beat = clock->beat(tickInterval);
    for (;;) {
        co_await beat->next();
        tick();
    }
}

} // namespace

WorkspaceSessionMonitors::~WorkspaceSessionMonitors()
{
    if (timer_)
        timer_->cancel();
}

void WorkspaceSessionMonitors::install(const WorkspaceSessionServices& services, Callbacks callbacks)
{
    if (timer_)
        return;
    timer_ = spawn(services.main.executor(), runTimer(std::move(callbacks.tick), services.clock));
    if (services.defaultNotifications) {
        screenObserver_ = services.defaultNotifications->addObserver(
            platform::ApplicationNotifications::didChangeScreenParameters, nullptr,
            [screensChanged = std::move(callbacks.screensChanged)](const auto&...) { screensChanged(); });
    }
    if (services.globalMouseMonitor)
        globalMonitor_ = services.globalMouseMonitor->addMonitor([mouse = callbacks.mouse](const auto&...) { mouse(); });
    if (QCoreApplication* application = QCoreApplication::instance()) {
        localMonitor_ = std::make_unique<LocalMouseMonitor>(callbacks.mouse);
        application->installEventFilter(localMonitor_.get());
    }
    if (services.workspaceNotifications) {
        activationObserver_ = services.workspaceNotifications->addObserver(
            platform::WorkspaceNotifications::didActivateApplication, nullptr,
            [activated = std::move(callbacks.activated)](const auto&...) { activated(); });
    }
    if (services.globalKeyMonitor && callbacks.escape) {
        keyMonitor_ = services.globalKeyMonitor->addKeyDownMonitor(
            [escape = std::move(callbacks.escape)](const platform::KeyEvent& event) {
                if (event.keyCode == platform::KeyEvent::escape)
                    escape();
            });
    }
}

void WorkspaceSessionMonitors::remove()
{
    screenObserver_.reset();
    if (timer_)
        timer_->cancel();
    timer_.reset();
    globalMonitor_.reset();
    if (localMonitor_) {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(localMonitor_.get());
        localMonitor_.reset();
    }
    activationObserver_.reset();
    keyMonitor_.reset();
}

} // namespace sorvan
