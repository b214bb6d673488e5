#pragma once

#include "foundation/Clock.h"
#include "model/WorkspaceNode.h"
#include "platform/ScreenMapping.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimWindowPainter.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSurface.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include "OffscreenApplication.h"
#include "SessionBenchScene.h"
#include "SplitVirtualLoop.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMouseEvent>

#include <asio/strand.hpp>

#include <malloc.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::bench {

// A live Scene session on the simulated desktop (two displays, menu bar) as the program runs
// it: the main thread and the actors' thread apart (SplitVirtualLoop), window control and the
// screen-capture service on the actors' thread, the service drawing its pictures as the
// program's does. The Scene has `panes` panes in columns of two, the first `windows` of them
// holding a window of an application of its own, laid out and shown. Pointer input reaches
// the Scene's surface as mouse events, as the window system hands them to it.
class SceneDragDesktop {
public:
    // What the service takes to answer, as a real one does; the waits are virtual time.
    static constexpr std::chrono::milliseconds shareableContentDelay{20};
    static constexpr std::chrono::milliseconds screenshotDelay{16};

    SceneDragDesktop(std::size_t panes, std::size_t windows)
    {
        ensureOffscreenApplication();
        keepFreedMemory();
        // Window control and the capture log every step; the log is not what is measured.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        sim.passBlockedTimeOn(loop.clock());
        sim.useClock(loop.clock());
        capture = std::make_shared<sim::SimScreenCapture>(sim.sharedDesktop(), asio::make_strand(loop.actorsExecutor()),
                                                          loop.clock(), std::make_shared<sim::SimWindowPainter>());
        capture->delayShareableContent(shareableContentDelay);
        capture->delayCapture(screenshotDelay);
        access = WorkspaceWindowAccess::create(
            loop.actorsExecutor(),
            WorkspaceWindowAccessEnvironment{sim.system().accessibility, sim.system().workspace,
                                             WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim.loader()),
                                                                  sim.system()),
                                             clock, MainExecutor(loop.mainExecutor())});

        for (std::size_t index = 0; index < panes; ++index)
            paneIDs.push_back(QUuid::createUuid());
        // Small enough minimums for eight panes to fit.
        const WorkspaceLayout scene = columnsOfTwo(sceneFrame, paneIDs, {240, 160});
        controller = WorkspaceSessionController::create(QUuid::createUuid(), access, services(), QStringLiteral("Scene"),
                                                        scene);
        for (std::size_t index = 0; index < windows && index < panes; ++index) {
            const sim::SimProcess app = sim.launchApp(QStringLiteral("com.example.app%1").arg(index));
            const sim::SimWindow window = sim.openWindow(app, {50.0 + 30.0 * double(index), 80, 500, 300});
            const platform::AccessibilityElement element = sim.windowElement(window);
            auto inspect = [element, app](WorkspaceWindowAccess& actor) {
                return std::optional<WorkspaceWindow>(actor.inspect(
                    actor.windowID(element, WorkspaceApplication{app.bundleIdentifier, app.name}, app.pid)));
            };
            controller->members().attach(paneIDs[index], *loop.runTask(access->isolated(inspect)));
        }

        WorkspaceSessionController& session = *controller;
        session.buildPanels();
        session.layout() = scene;
        if (windows > 0)
            session.layout() = loop.runTask(session.applyLayout(scene, std::nullopt));
        session.appliedLayout() = session.layout();
        session.updateSurface();
        loop.runUntilIdle();
    }

    ~SceneDragDesktop() { sim.desktop().setBlocking(nullptr); }

    WorkspaceSurface& surface() const { return *controller->surface(); }
    WorkspacePanel& panel() const { return *controller->panel(); }

    // Shows the Scene panel, so that its surface paints as the window system asks it to.
    void showPanel()
    {
        panel().show();
        loop.runUntilIdle();
    }

    // The main thread's CPU time, per move, of moving a bare panel of the Scene panel's size,
    // shown, by each offset from where the Scene panel is in turn: the least any drag of a
    // panel costs, and the drags' baseline.
    double bareMoveNanoseconds(const std::array<WorkspacePoint, 2>& offsets, int rounds)
    {
        WorkspacePanel bare(std::make_shared<platform::IdentityScreenMapping>(), WorkspacePanel::Style::titled);
        bare.setContentView(new QWidget);
        const WorkspaceRect frame = panel().frame();
        bare.setFrame(frame);
        bare.show();
        loop.runUntilIdle();
        const double before = loop.mainCpuNanoseconds();
        for (int round = 0; round < rounds; ++round) {
            const WorkspacePoint& by = offsets[std::size_t(round) % offsets.size()];
            const WorkspaceRect moved({frame.minX() + by.x, frame.minY() + by.y}, frame.size);
            loop.onMain([&] { bare.setFrame(moved); });
            loop.runUntilIdle();
        }
        return (loop.mainCpuNanoseconds() - before) / rounds;
    }

    // A point of the title strip, clear of its buttons, in screen points.
    WorkspacePoint titleStrip() const
    {
        const WorkspaceRect frame = controller->layout().frame;
        return {frame.minX() + frame.width() * 0.5, frame.maxY() - 10};
    }

    // The left button pressed, dragged or released at a screen point, delivered to the surface
    // like the window system's events; counted as the main thread's work.
    void press(const WorkspacePoint& at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void drag(const WorkspacePoint& at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(const WorkspacePoint& at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    SplitVirtualLoop loop;
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    sim::SimDesktopHarness sim{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    std::shared_ptr<sim::SimScreenCapture> capture;
    std::shared_ptr<WorkspaceWindowAccess> access;
    std::vector<QUuid> paneIDs;
    std::shared_ptr<WorkspaceSessionController> controller;

private:
    // A drag's pictures are tens of megabytes, allocated afresh for every drag. On a virtual
    // machine the kernel's faults on fresh pages cost more than the work measured, and fall on
    // whichever step first touches the memory (the capture, or a copy on the main thread), so
    // the figures would follow the allocator. Freed memory is kept for reuse instead.
    static void keepFreedMemory()
    {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    }

    // On the primary display (1440 × 900, visible below its 25 pt menu bar), room to move.
    inline static const WorkspaceRect sceneFrame{60, 40, 1320, 800};

    WorkspaceSessionServices services()
    {
        return WorkspaceSessionServices{
            .main = MainExecutor(loop.mainExecutor()),
            .actors = loop.actorsExecutor(),
            .clock = clock,
            .screens = sim.system().screens,
            .screenMapping = std::make_shared<platform::IdentityScreenMapping>(),
            .globalMouseMonitor = nullptr,
            .applicationIcons = nullptr,
            .defaultNotifications = nullptr,
            .workspaceNotifications = nullptr,
            .pointerLocation = [] { return WorkspacePoint{0, 0}; },
            .batchMove = nullptr,
            .runLoopMode = nullptr,
            .workspace = sim.system().workspace,
            .accessibility = sim.system().accessibility,
            .makePicker = nullptr,
            .ownPanels = nullptr,
            .screenCapture = capture,
            .windowList = sim.system().windowList,
        };
    }

    void send(QEvent::Type type, const WorkspacePoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const WorkspaceRect frame = panel().frame();
        const QPointF local(at.x - frame.minX(), frame.height() - (at.y - frame.minY()));
        QMouseEvent event(type, local, surface().mapToGlobal(local), button, buttons, Qt::NoModifier);
        loop.onMain([&] { QApplication::sendEvent(&surface(), &event); });
    }
};

} // namespace sorvan::bench
