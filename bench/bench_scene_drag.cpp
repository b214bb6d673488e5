// What a person feels when dragging a Scene that holds windows: the Scene is dragged as a
// picture of itself and its windows are placed once, on release. Three moments, each measured
// with the program's main thread apart from its actors' thread (SceneDragDesktop), the figure
// being the main thread's CPU time, which delays the next mouse event, and each reported as a
// ratio to a baseline measured in the same run:
//   BM_PressToFollow/N: from the press on the title strip of a Scene of N windows to the panel
//   following the pointer over the pictures (capture, verification, shields up, the paints
//   that follow). Baseline: the same pictures taken alone through the same screen-capture
//   service. Targets: main-thread CPU within 1.5× the captures' CPU, and a wait in virtual
//   time no longer than the captures' own.
//   BM_DragEvent/N: one mouse move while the pictures follow the pointer, with whatever it
//   paints. Baseline: the bare panel moved by the same offset. Targets: within 3×, and under
//   2 ms at eight windows.
//   BM_ReleaseToSettled/N: from the release to the windows verified in their panes and the
//   pictures gone. Targets: in virtual time within 1.2× the settle reads' minimum (two reads
//   a poll apart), and CPU within 2× writing the same frames directly. Both sides count the
//   CPU of both threads, since the direct write's work is the actors'; the release's
//   main-thread share is reported beside it.
#include "foundation/AwaitCompletion.h"
#include "session/pipeline/WorkspaceDragSnapshotCapture.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"

#include "BaselineRatio.h"
#include "SceneDragDesktop.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace sorvan;
using namespace std::chrono_literals;
using Phase = WorkspaceSnapshotDrag::Phase;

// Two reads in a row must find the windows in place, one poll apart: the least a placement
// can wait however fast the windows move.
constexpr std::chrono::milliseconds settleReadsMinimum = WorkspaceDragSnapshotCapture::settlePause;

double milliseconds(VirtualClock::Duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A Scene of `windows` windows, shown, and the pointer's part in dragging it.
class SceneDrag {
public:
    explicit SceneDrag(std::size_t windows) : desktop_(windows, windows)
    {
        desktop_.showPanel();
        start_ = desktop_.titleStrip();
    }

    bench::SceneDragDesktop& desktop() { return desktop_; }
    bench::SplitVirtualLoop& loop() { return desktop_.loop; }
    WorkspaceSessionController& session() { return *desktop_.controller; }
    WorkspacePoint start() const { return start_; }
    static WorkspacePoint offset(WorkspacePoint p, double dx, double dy) { return {p.x + dx, p.y + dy}; }

    // Presses the title strip at `at` and waits until the pictures follow the pointer.
    bool pickUp(const WorkspacePoint& at)
    {
        desktop_.press(at);
        loop().runUntilIdle();
        return session().drags().snapshotDrag() && session().drags().snapshotDrag()->phase == Phase::dragging;
    }

    // Gives the drag up before any window moved, as Escape does.
    void putDown()
    {
        loop().onMain([&] { session().cancelCurrentOperation(); });
        loop().runUntilIdle();
    }

    // Whether the drag is over and every window sits in its pane where the Scene now is.
    bool windowsPlaced()
    {
        WorkspaceSessionController& scene = session();
        if (scene.drags().snapshotDrag() || scene.operation().busy())
            return false;
        for (const auto& [pane, window] : scene.members().attachments()) {
            const auto at = scene.accessibilityFrame(pane, scene.layout());
            const auto actual = scene.members().actualBounds().find(pane);
            if (!at || actual == scene.members().actualBounds().end() || actual->second.origin != at->origin)
                return false;
        }
        return true;
    }

private:
    bench::SceneDragDesktop desktop_;
    WorkspacePoint start_;
};

// The shareable list and then every screenshot, one at a time, as the drag asked for them.
Task<void> captureAlone(std::shared_ptr<platform::ScreenCapture> service, std::vector<sim::SimCaptureRequest> requests)
{
    using namespace platform;
    auto shareable = [service](std::function<void(ScreenCaptureReply<ShareableContent>)> done) {
        service->getShareableContent(false, false, std::move(done));
    };
    co_await awaitCompletion<ScreenCaptureReply<ShareableContent>>(std::move(shareable));
    for (const sim::SimCaptureRequest& request : requests) {
        auto capture = [&service, &request](std::function<void(ScreenCaptureReply<ScreenCaptureImage>)> done) {
            service->captureImage(request.filter, request.configuration, std::move(done));
        };
        co_await awaitCompletion<ScreenCaptureReply<ScreenCaptureImage>>(std::move(capture));
    }
}

void BM_PressToFollow(benchmark::State& state)
{
    SceneDrag drag(std::size_t(state.range(0)));
    bench::SplitVirtualLoop& loop = drag.loop();
    bench::SceneDragDesktop& desktop = drag.desktop();

    // One drag first: the pictures it asks for are the baseline's.
    const std::size_t before = desktop.capture->captureRequests().size();
    if (!drag.pickUp(drag.start())) {
        state.SkipWithError("the pictures never followed the pointer");
        return;
    }
    drag.putDown();
    std::vector<sim::SimCaptureRequest> requests = desktop.capture->captureRequests();
    requests.erase(requests.begin(), requests.begin() + std::ptrdiff_t(before));

    const int rounds = bench::baselineRounds(10);
    double captureNs = 0;
    VirtualClock::Duration captureWait{0};
    for (int round = 0; round < rounds; ++round) {
        const VirtualClock::Duration since = loop.clock().elapsed();
        const double start = bench::threadCpuNanoseconds();
        spawn(asio::make_strand(loop.actorsExecutor()), captureAlone(desktop.capture, requests));
        loop.runUntilIdle();
        captureNs += bench::threadCpuNanoseconds() - start;
        captureWait += loop.clock().elapsed() - since;
    }
    captureNs /= rounds;

    double mainNs = 0;
    VirtualClock::Duration wait{0};
    std::int64_t presses = 0;
    for (auto _ : state) {
        const VirtualClock::Duration since = loop.clock().elapsed();
        const double cpuBefore = loop.mainCpuNanoseconds();
        if (!drag.pickUp(drag.start())) {
            state.SkipWithError("the pictures never followed the pointer");
            return;
        }
        mainNs += loop.mainCpuNanoseconds() - cpuBefore;
        wait += loop.clock().elapsed() - since;
        ++presses;
        drag.putDown();
    }
    if (presses == 0)
        return;
    const double waitMs = milliseconds(wait) / double(presses);
    const double captureWaitMs = milliseconds(captureWait) / rounds;
    state.counters["main_cpu_us"] = mainNs / double(presses) / 1e3;
    state.counters["capture_cpu_us"] = captureNs / 1e3;
    state.counters["ratio_to_capture"] = mainNs / double(presses) / captureNs;
    state.counters["wait_ms"] = waitMs;
    state.counters["capture_wait_ms"] = captureWaitMs;
    state.counters["wait_ratio"] = waitMs / captureWaitMs;
}

void BM_DragEvent(benchmark::State& state)
{
    SceneDrag drag(std::size_t(state.range(0)));
    bench::SplitVirtualLoop& loop = drag.loop();
    bench::SceneDragDesktop& desktop = drag.desktop();
    // Two places a pointer move apart, taken in turns.
    const std::array<WorkspacePoint, 2> steps{WorkspacePoint{12, -8}, WorkspacePoint{24, -16}};
    const std::array<WorkspacePoint, 2> pointer{SceneDrag::offset(drag.start(), steps[0].x, steps[0].y),
                                                SceneDrag::offset(drag.start(), steps[1].x, steps[1].y)};

    const WorkspaceRect frame = desktop.panel().frame();
    const double bareNs = desktop.bareMoveNanoseconds(steps, bench::baselineRounds(2000));

    if (!drag.pickUp(drag.start())) {
        state.SkipWithError("the pictures never followed the pointer");
        return;
    }
    double mainNs = 0;
    std::int64_t moves = 0;
    for (auto _ : state) {
        const WorkspacePoint& to = pointer[std::size_t(moves % 2)];
        const double cpuBefore = loop.mainCpuNanoseconds();
        desktop.drag(to);
        loop.runUntilIdle();
        mainNs += loop.mainCpuNanoseconds() - cpuBefore;
        ++moves;
    }
    const WorkspacePoint last = pointer[std::size_t((moves + 1) % 2)];
    const WorkspaceRect followed = desktop.panel().frame();
    if (followed.origin.x != frame.minX() + last.x - drag.start().x) {
        state.SkipWithError("the panel did not follow the pointer");
        return;
    }
    drag.putDown();
    if (moves == 0)
        return;
    state.counters["main_cpu_us"] = mainNs / double(moves) / 1e3;
    state.counters["bare_move_us"] = bareNs / 1e3;
    state.counters["ratio_to_bare_move"] = mainNs / double(moves) / bareNs;
}

void BM_ReleaseToSettled(benchmark::State& state)
{
    SceneDrag drag(std::size_t(state.range(0)));
    bench::SplitVirtualLoop& loop = drag.loop();
    bench::SceneDragDesktop& desktop = drag.desktop();
    WorkspaceSessionController& session = drag.session();
    // The Scene goes there and back: every release moves every window.
    const std::array<WorkspacePoint, 2> drops{SceneDrag::offset(drag.start(), 30, 15), drag.start()};

    // The baseline: the same windows written to the same places directly, on window control's
    // actor; the CPU of both threads, as the release's.
    std::array<std::vector<WorkspaceWindowAccess::WindowMove>, 2> writes;
    const WorkspaceLayout home = session.layout();
    for (std::size_t place = 0; place < drops.size(); ++place) {
        WorkspaceLayout there = home;
        there.frame.origin = {home.frame.minX() + drops[place].x - drag.start().x,
                              home.frame.minY() + drops[place].y - drag.start().y};
        for (const auto& [pane, window] : session.members().attachments())
            writes[place].emplace_back(window.id, session.accessibilityFrame(pane, there)->origin);
    }
    const int rounds = bench::baselineRounds(200);
    const double writeStart = bench::threadCpuNanoseconds();
    for (int round = 0; round < rounds; ++round) {
        const std::vector<WorkspaceWindowAccess::WindowMove>& moves = writes[std::size_t(round % 2)];
        loop.runTask(desktop.access->isolated(
            [&moves](WorkspaceWindowAccess& actor) { return actor.moveWindows(moves, QString(), 0); }));
    }
    const double writeNs = (bench::threadCpuNanoseconds() - writeStart) / rounds;
    loop.runTask(desktop.access->isolated(
        [&](WorkspaceWindowAccess& actor) { return actor.moveWindows(writes[1], QString(), 0); }));

    double mainNs = 0;
    double cpuNs = 0;
    VirtualClock::Duration wait{0};
    std::int64_t releases = 0;
    WorkspacePoint held = drag.start();
    for (auto _ : state) {
        state.PauseTiming();
        const WorkspacePoint& drop = drops[std::size_t(releases % 2)];
        if (!drag.pickUp(held)) {
            state.SkipWithError("the pictures never followed the pointer");
            return;
        }
        desktop.drag(drop);
        loop.runUntilIdle();
        state.ResumeTiming();

        const VirtualClock::Duration since = loop.clock().elapsed();
        const double mainBefore = loop.mainCpuNanoseconds();
        // Both threads are played on this one.
        const double cpuBefore = bench::threadCpuNanoseconds();
        desktop.release(drop);
        loop.runUntilIdle();
        cpuNs += bench::threadCpuNanoseconds() - cpuBefore;
        mainNs += loop.mainCpuNanoseconds() - mainBefore;
        wait += loop.clock().elapsed() - since;
        ++releases;
        if (!drag.windowsPlaced()) {
            state.SkipWithError("the windows were not placed in their panes");
            return;
        }
        held = drop;
    }
    if (releases == 0)
        return;
    const double waitMs = milliseconds(wait) / double(releases);
    state.counters["cpu_us"] = cpuNs / double(releases) / 1e3;
    state.counters["main_cpu_us"] = mainNs / double(releases) / 1e3;
    state.counters["direct_write_us"] = writeNs / 1e3;
    state.counters["ratio_to_direct_write"] = cpuNs / double(releases) / writeNs;
    state.counters["wait_ms"] = waitMs;
    state.counters["settle_minimum_ms"] = milliseconds(settleReadsMinimum);
    state.counters["wait_ratio"] = waitMs / milliseconds(settleReadsMinimum);
}

BENCHMARK(BM_PressToFollow)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragEvent)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReleaseToSettled)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
