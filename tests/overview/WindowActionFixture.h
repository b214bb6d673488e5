#pragma once

#include "OverviewStoreFixture.h"

#include "catalog/LiveWindowObservation.h"
#include "layout-picker/controller/WindowLayoutControlling.h"
#include "overview/OverviewApplicationActivating.h"
#include "overview/OverviewApplicationClosing.h"

#include <exception>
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

// A store over the real catalog and file-manager store, with scripted raise, close and layout
// capabilities; build it with makeStore once the services are as the test wants them.
class WindowActionFixture : public ::testing::Test {
protected:
    WindowActionFixture();

    void makeStore(bool withCloser = true, bool withLayoutController = true);
    // Takes the window into the catalog and the store's location data; the window as listed.
    LiveWindow listLive(const LiveWindowObservation& observation);
    // The catalog's record of the window, if it still has one.
    std::optional<LiveWindow> catalogued(const LiveWindowID& id);

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    OverviewStoreServices services;
    std::shared_ptr<ScriptedActivator> activator = std::make_shared<ScriptedActivator>();
    std::shared_ptr<ScriptedCloser> closer = std::make_shared<ScriptedCloser>();
    std::shared_ptr<ScriptedLayoutController> layoutController = std::make_shared<ScriptedLayoutController>();
    std::shared_ptr<OverviewStore> store;
};

} // namespace sorvan::test
