#pragma once

#include "foundation/VirtualClock.h"
#include "platform/sim/SimApplicationBundles.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDynamicLoader.h"
#include "platform/sim/SimFileManager.h"
#include "platform/sim/SimLoadedImages.h"
#include "platform/sim/SimObjectRuntime.h"
#include "platform/sim/SimSpaceBridge.h"
#include "platform/sim/SimUserDefaultsSuites.h"
#include "platform/sim/SimWindowSystem.h"

#include <gtest/gtest.h>

namespace sorvan::sim {

// A freshly booted simulated desktop with every platform facility over it, and the helpers
// that tests use to set a scene up. Helpers return what they made, or throw with a message.
class SimDesktopHarness {
public:
    // Throws std::invalid_argument naming every inconsistency of the setup (setupProblems).
    explicit SimDesktopHarness(SimDesktopSetup setup);

    // Two side-by-side displays: display 1 (1440 x 900, menu bar 25 pt, the primary) with
    // Spaces 1 (current) and 2, and display 2 (1920 x 1080) to its right with Space 3.
    static SimDesktopSetup twoDisplaysWithMenuBar();

    SimDesktop& desktop() { return *sim_.desktop; }
    const std::shared_ptr<SimDesktop>& sharedDesktop() const { return sim_.desktop; }
    SimDynamicLoader& loader() { return *sim_.loader; }
    SimLoadedImages& loadedImages() { return *sim_.loadedImages; }
    SimObjectRuntime& objectRuntime() { return *sim_.objectRuntime; }
    SimSpaceBridge& spaceBridge() { return *sim_.spaceBridge; }
    SimFileManager& fileManager() { return *sim_.fileManager; }
    SimApplicationBundles& bundles() { return *sim_.bundles; }
    SimUserDefaultsSuites& defaultsSuites() { return *sim_.defaultsSuites; }
    const platform::WindowSystem& system() const { return sim_.system; }

    // A running application named after the last part of its bundle identifier.
    SimProcess launchApp(const QString& bundleIdentifier);
    // A window of the application on the current Space of the display it overlaps most.
    SimWindow openWindow(const SimProcess& app, const WorkspaceRect& frame);
    SimSpace addSpace(std::uint32_t display);
    // A browser window of a file-manager process, named `name`, placed like openWindow.
    SimWindow openBrowserWindow(const SimProcess& fileManager, const QString& name, const WorkspaceRect& frame,
                                SimFileManagerTarget target);
    // The accessibility element of a window, as its application would hand it out now.
    platform::AccessibilityElement windowElement(const SimWindow& window);
    // Calls that block (a scripted hang) make the clock jump by the time they would block,
    // so budgets measured on it see the wait. The clock must outlive the desktop's use.
    void passBlockedTimeOn(VirtualClock& clock);
    // Changes scripted to show after some time wait for this clock, and applications launched
    // from now on carry its date. The clock must outlive the desktop's use.
    void useClock(VirtualClock& clock);

private:
    SimWindowSystem sim_;
};

// Every test starts from a fresh two-display desktop, whose layout is checked before the
// test body runs so that a broken fixture fails here and not in every test.
class SimDesktopTest : public ::testing::Test {
protected:
    void SetUp() override;

    SimDesktopHarness& sim() { return *harness_; }

private:
    std::optional<SimDesktopHarness> harness_;
};

} // namespace sorvan::sim
