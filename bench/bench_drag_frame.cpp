// A Scene without windows is dragged live: every pointer move reaches the session as the
// surface delivers it (handleDrag), moves the panel, sends the live-move queue a translation
// (of no window) that the actors' thread answers, and the answer comes back to the main
// thread, which refreshes the surface. The figure is the main thread's CPU time of one such
// frame (SceneDragDesktop keeps the actors' thread apart), as a ratio to moving the bare panel
// by the same offset, measured in the same run. Targets: the frame within 4× the bare move
// and under 2 ms (an eighth of a 60 Hz frame); with the paint it asks for, under 4 ms.
//   BM_DragFrame: the frame alone (the panel is not on screen, so nothing paints).
//   BM_DragFrameWithPaint: the panel on screen, with the paints the frame asks Qt for (none:
//   moving the panel changes nothing it draws; paints_per_frame tells).
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "views/testing/PaintCounter.h"

#include "BaselineRatio.h"
#include "SceneDragDesktop.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

using namespace sorvan;

void measureFrame(benchmark::State& state, const char* perCall, bool onScreen)
{
    // Four empty panes: the Scene holds no window, so its drag is a live one.
    bench::SceneDragDesktop desktop(4, 0);
    bench::SplitVirtualLoop& loop = desktop.loop;
    if (onScreen)
        desktop.showPanel();
    const WorkspacePoint start = desktop.titleStrip();
    // Two places a pointer move apart, taken in turns.
    const std::array<WorkspacePoint, 2> steps{WorkspacePoint{12, -8}, WorkspacePoint{24, -16}};
    const std::array<WorkspacePoint, 2> pointer{WorkspacePoint{start.x + steps[0].x, start.y + steps[0].y},
                                                WorkspacePoint{start.x + steps[1].x, start.y + steps[1].y}};
    const double frameX = desktop.panel().frame().minX();

    const double bareNs = desktop.bareMoveNanoseconds(steps, bench::baselineRounds(2000));

    desktop.press(start);
    loop.runUntilIdle();
    views::PaintCounter paints(desktop.surface());
    double mainNs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const double cpuBefore = loop.mainCpuNanoseconds();
        desktop.drag(pointer[std::size_t(frames % 2)]);
        loop.runUntilIdle();
        mainNs += loop.mainCpuNanoseconds() - cpuBefore;
        ++frames;
    }
    if (frames == 0)
        return;
    const WorkspacePoint& last = pointer[std::size_t((frames + 1) % 2)];
    if (desktop.panel().frame().minX() != frameX + last.x - start.x) {
        state.SkipWithError("the panel did not follow the pointer");
        return;
    }
    const std::shared_ptr<WorkspaceDragDiagnostics> trace = desktop.controller->drags().diagnostics();
    if (!trace || trace->completed < frames) {
        state.SkipWithError("the live moves did not come back on every frame");
        return;
    }
    state.counters[perCall] = mainNs / double(frames) / 1e3;
    state.counters["bare_move_us"] = bareNs / 1e3;
    state.counters["ratio_to_bare_move"] = mainNs / double(frames) / bareNs;
    if (onScreen)
        state.counters["paints_per_frame"] = double(paints.paints()) / double(frames);
}

void BM_DragFrame(benchmark::State& state)
{
    measureFrame(state, "main_cpu_us_per_frame", false);
}

void BM_DragFrameWithPaint(benchmark::State& state)
{
    measureFrame(state, "main_cpu_us_per_frame_and_paint", true);
}

BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameWithPaint)->Unit(benchmark::kMicrosecond);

} // namespace
