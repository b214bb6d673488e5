#pragma once

#include "foundation/Clock.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "session/views/WorkspaceSessionController.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include "SessionBenchScene.h"

#include <QLoggingCategory>

#include <array>
#include <memory>
#include <optional>

namespace sorvan::bench {

// The simulated desktop (two displays, menu bar) with window control, all on one virtual
// loop, and a session over a 2 × 2 Scene at `frame` whose four panes each hold a window of an
// application of its own. Nothing is laid out yet.
struct SessionBenchDesktop {
    explicit SessionBenchDesktop(const WorkspaceRect& frame)
    {
        // Window control logs every write; the log is not what is measured.
        QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
        sim.passBlockedTimeOn(loop.clock());
        access = WorkspaceWindowAccess::create(
            loop.executor(),
            WorkspaceWindowAccessEnvironment{sim.system().accessibility, sim.system().workspace,
                                             WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim.loader()),
                                                                  sim.system()),
                                             clock, MainExecutor(loop.executor())});
        for (QUuid& pane : panes)
            pane = QUuid::createUuid();
        controller = WorkspaceSessionController::create(QUuid::createUuid(), access,
                                                        sessionServices(loop, clock, sim.system().screens, nullptr),
                                                        QStringLiteral("Scene"), twoByTwoScene(frame, panes));
        for (std::size_t index = 0; index < panes.size(); ++index) {
            const sim::SimProcess app = sim.launchApp(QStringLiteral("com.example.app%1").arg(index));
            const sim::SimWindow window = sim.openWindow(app, {50.0 + 30.0 * double(index), 80, 500, 300});
            const platform::AccessibilityElement element = sim.windowElement(window);
            auto inspect = [&](WorkspaceWindowAccess& actor) {
                return std::optional<WorkspaceWindow>(actor.inspect(
                    actor.windowID(element, WorkspaceApplication{app.bundleIdentifier, app.name}, app.pid)));
            };
            controller->members().attach(panes[index], *loop.runTask(access->isolated(inspect)));
        }
    }

    // The window areas of the four panes in `layout`, top-left space.
    std::array<WorkspaceRect, 4> windowFrames(const WorkspaceLayout& layout) const
    {
        std::array<WorkspaceRect, 4> frames;
        for (std::size_t index = 0; index < panes.size(); ++index)
            frames[index] = *controller->accessibilityFrame(panes[index], layout);
        return frames;
    }

    VirtualLoop loop;
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    sim::SimDesktopHarness sim{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    std::shared_ptr<WorkspaceWindowAccess> access;
    std::array<QUuid, 4> panes;
    std::shared_ptr<WorkspaceSessionController> controller;
};

} // namespace sorvan::bench
