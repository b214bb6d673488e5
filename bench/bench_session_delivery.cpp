// While the user drags a Scene, every live move result comes back to the session, which
// takes the windows' frames and refreshes the Scene surface. That delivery must cost little
// beside painting the surface once, or the drag falls behind the pointer. The CPU time of
// one traced delivery of four moved windows (the result handling and the surface refresh,
// icons included) is reported as a ratio to one repaint of the same surface, measured in the
// same run; it should stay at or below 1.5.
//   BM_DeliverFourWindowMove: four attached panes in a 2 × 2 Scene, panel offscreen.
#include "foundation/VirtualLoop.h"
#include "platform/ApplicationIcons.h"
#include "platform/ScreenList.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSurface.h"

#include "BaselineRatio.h"
#include "OffscreenApplication.h"
#include "SessionBenchScene.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using namespace sorvan;

class OneScreen final : public platform::ScreenList {
public:
    std::vector<platform::Screen> screens() const override
    {
        platform::Screen screen;
        screen.frame = {0, 0, 1920, 1080};
        screen.visibleFrame = {0, 0, 1920, 1055};
        return {screen};
    }
    bool screensHaveSeparateSpaces() const override { return true; }
};

// A plain 64-pixel icon for every application, as the system would draw one.
class PlainIcons final : public platform::ApplicationIcons {
public:
    std::optional<platform::ScreenCaptureImage> icon(const QString&, int side) const override
    {
        const auto count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
        return platform::ScreenCaptureImage(side, side, std::vector<std::uint32_t>(count, 0xff3366ccU));
    }
};

WorkspaceWindow memberWindow(int number)
{
    const auto known = WindowBooleanState::value(false);
    const QString bundle = QStringLiteral("com.example.app%1").arg(number);
    return WorkspaceWindow{.id = {.application = {bundle, QStringLiteral("App %1").arg(number)},
                                  .pid = 100 + number,
                                  .windowID = number,
                                  .processLaunchDate = std::nullopt},
                           .title = QStringLiteral("Document %1").arg(number),
                           .bounds = {},
                           .minimized = false,
                           .supportsClose = true,
                           .canMove = true,
                           .isStandard = true,
                           .unavailableReason = std::nullopt,
                           .windowMatch = {},
                           .minimizedState = known,
                           .hiddenState = known,
                           .exactWindowID = std::nullopt,
                           .identityDiagnostics = {},
                           .userWindowState = known,
                           .orderedInState = known};
}

void BM_DeliverFourWindowMove(benchmark::State& state)
{
    bench::ensureOffscreenApplication();
    VirtualLoop loop;
    const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
    const MainExecutor main(loop.executor());
    const WorkspaceSessionServices services =
        bench::sessionServices(loop, clock, std::make_shared<OneScreen>(), std::make_shared<PlainIcons>());

    std::array<QUuid, 4> panes;
    for (QUuid& pane : panes)
        pane = QUuid::createUuid();
    const WorkspaceLayout layout = bench::twoByTwoScene({100, 100, 1200, 800}, panes);

    const auto controller = WorkspaceSessionController::create(QUuid::createUuid(), nullptr, services,
                                                               QStringLiteral("Scene"), layout);
    std::vector<std::pair<QUuid, WorkspaceWindowID>> entries;
    for (int index = 0; index < 4; ++index) {
        const WorkspaceWindow window = memberWindow(index + 1);
        controller->members().attach(panes[std::size_t(index)], window);
        entries.emplace_back(panes[std::size_t(index)], window.id);
    }
    controller->buildPanels();
    controller->updateSurface();
    controller->panel()->show();
    WorkspaceSurface& surface = *controller->surface();
    // The offscreen platform exposes nothing, so a repaint is the surface drawn into an image
    // of its size, as the window's backing store would take it.
    QImage canvas(surface.size(), QImage::Format_ARGB32_Premultiplied);
    const auto repaint = [&] {
        canvas.fill(Qt::transparent);
        surface.render(&canvas);
    };
    repaint();

    // The baseline: one repaint of the surface as the delivery leaves it.
    const int rounds = bench::baselineRounds(50);
    double repaintNs = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = bench::threadCpuNanoseconds();
        repaint();
        repaintNs += bench::threadCpuNanoseconds() - start;
    }
    repaintNs /= rounds;

    const auto trace = WorkspaceDragDiagnostics::create(4, clock, std::make_shared<WorkspaceRunLoopMode>(main));
    double deliveryNs = 0;
    std::int64_t deliveries = 0;
    for (auto _ : state) {
        const double now = clock->uptime();
        WorkspaceLiveMoveResponse response;
        response.request.generation = controller->layoutQueue().generation();
        response.request.entries = entries;
        response.request.event = WorkspaceDragEvent{trace, deliveries + 1, now, now};
        response.request.submittedAt = now;
        response.waitingSince = now;
        response.workerStartedAt = now;
        response.uiWaitingSince = now;
        WorkspaceMoveObservation observation;
        observation.startedAt = now;
        observation.finishedAt = now;
        for (const auto& [pane, window] : entries) {
            observation.bounds[window] = {double(deliveries % 40) + 10 * window.windowID, 200, 580, 360};
            observation.windows.push_back(WorkspaceMoveTiming{window, 0.1, 0.2, 0.3, 0.5});
        }
        response.result = std::move(observation);

        const double start = bench::threadCpuNanoseconds();
        controller->receiveLiveMoves(std::move(response));
        deliveryNs += bench::threadCpuNanoseconds() - start;
        ++deliveries;
    }
    if (deliveries == 0)
        return;
    state.counters["cpu_us_per_delivery"] = deliveryNs / double(deliveries) / 1e3;
    state.counters["baseline_repaint_us"] = repaintNs / 1e3;
    state.counters["ratio_to_repaint"] = deliveryNs / double(deliveries) / repaintNs;
}

BENCHMARK(BM_DeliverFourWindowMove)->Unit(benchmark::kMicrosecond);

} // namespace
