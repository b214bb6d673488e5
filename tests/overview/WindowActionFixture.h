#pragma once

#include "RefreshFixture.h"

#include "catalog/LiveWindowObservation.h"
#include "layout-picker/controller/WindowLayoutControlling.h"
#include "overview/OverviewApplicationActivating.h"
#include "overview/OverviewApplicationClosing.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::test {

// A window capability (raise, close or place) that remembers its calls, can be held at a
// gate and fails with the error it was given.
class ScriptedWindowCapability {
public:
    // Holds every later call until the gate opens; none: calls pass at once.
    std::shared_ptr<Gate> gate;
    std::exception_ptr failure;
    int calls = 0;

protected:
    Task<void> perform();
};

class ScriptedActivator final : public OverviewApplicationActivating, public ScriptedWindowCapability {
public:
    Task<void> activate(LiveWindowID windowID) override;
    std::vector<LiveWindowID> windows;
};

class ScriptedCloser final : public OverviewApplicationClosing, public ScriptedWindowCapability {
public:
    Task<void> close(LiveWindowID windowID) override;
    std::vector<LiveWindowID> windows;
};

class ScriptedLayoutController final : public WindowLayoutControlling, public ScriptedWindowCapability {
public:
    Task<WorkspaceRect> place(WindowLayoutSelection selection, WindowLayoutTarget target) override;
    std::vector<WindowLayoutTarget> targets;
    // The frame every placement reaches.
    WorkspaceRect reached{10, 20, 640, 480};
};

// The notification monitor's frame reads: the frame given for a window number, none for others.
class FrameReadingMonitor final : public WindowNotificationMonitoring {
public:
    const EventHandler& onEvent() const override { return handler_; }
    void setOnEvent(EventHandler handler) override { handler_ = std::move(handler); }
    void synchronize() override {}
    void detachAll() override {}
    std::optional<WorkspaceRect> readBounds(const WindowNotificationEvent& event) override;

    std::map<std::uint32_t, WorkspaceRect> frames;
    int reads = 0;

private:
    EventHandler handler_;
};

// A store over the real catalog, the refresh fixture's scripted services and scripted raise,
// close and layout capabilities; build it with makeStore once the services are as the test
// wants them.
class WindowActionFixture : public RefreshFixture {
protected:
    WindowActionFixture();

    void makeStore(bool withCloser = true, bool withLayoutController = true);
    // Takes the window into the catalog and the store's location data; the window as listed.
    LiveWindow listLive(const LiveWindowObservation& observation);
    // The catalog's record of the window, if it still has one.
    std::optional<LiveWindow> catalogued(const LiveWindowID& id);

    std::shared_ptr<FrameReadingMonitor> frameMonitor = std::make_shared<FrameReadingMonitor>();
    std::shared_ptr<ScriptedActivator> activator = std::make_shared<ScriptedActivator>();
    std::shared_ptr<ScriptedCloser> closer = std::make_shared<ScriptedCloser>();
    std::shared_ptr<ScriptedLayoutController> layoutController = std::make_shared<ScriptedLayoutController>();
};

} // namespace sorvan::test
