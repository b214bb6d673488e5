#pragma once

#include "foundation/Observable.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace sorvan {

struct WorkspaceSessionServices;

// The tick of one live session and the monitors that keep it in step: the 80 ms tick, the
// screen observer, the global and the application's own mouse monitors, the activation
// observer and the global key monitor.
//
// Keeps the rule that they are installed once and go together, and that the tick holds nothing
// of its session between beats: each callback is the session's to make safe once it is gone.
class WorkspaceSessionMonitors {
public:
    struct Callbacks {
        std::function<void()> tick;
        std::function<void()> screensChanged;
        // A mouse event of any application's, the session's own included.
        std::function<void()> mouse;
        std::function<void()> activated;
        // Escape pressed in another application's window.
        std::function<void()> escape;
    };

    WorkspaceSessionMonitors() = default;
    WorkspaceSessionMonitors(const WorkspaceSessionMonitors&) = delete;
    WorkspaceSessionMonitors& operator=(const WorkspaceSessionMonitors&) = delete;
    // The tick stops with the session.
    ~WorkspaceSessionMonitors();

    // Installs all of them, unless they are installed.
    void install(const WorkspaceSessionServices& services, Callbacks callbacks);
    void remove();

    bool hasTimer() const { return timer_.has_value(); }
    bool hasGlobalMonitor() const { return globalMonitor_.has_value(); }
    bool hasLocalMonitor() const { return localMonitor_ != nullptr; }

private:
    std::optional<TaskHandle<void>> timer_;
    std::optional<ObservationToken> screenObserver_;
    std::optional<ObservationToken> globalMonitor_;
    std::unique_ptr<QObject> localMonitor_;
    std::optional<ObservationToken> activationObserver_;
    std::optional<ObservationToken> keyMonitor_;
};

} // namespace sorvan
