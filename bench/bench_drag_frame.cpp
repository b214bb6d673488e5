// While the user drags a Scene, every pointer move is one frame of work for the session: the
// layout's origin moves, the move is sent to the live-move queue as a translation, the worker
// moves the windows through window control, and the result comes back to the session, which
// refreshes the Scene surface and lays out its panes. Beside the window moves themselves that
// must cost little, or the windows trail the pointer: one frame of a four-window Scene is
// reported as a ratio to window control's batch move of the same four windows to the same
// origins, called on its actor and measured in the same run. Targets: within 4× the move and
// under 2 ms (an eighth of a 60 Hz frame); with one paint of the surface, under 4 ms.
//   BM_DragFrame: the frame alone.
//   BM_DragFrameWithPaint: the frame and one paint of the surface into an image.
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSurface.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include "BaselineRatio.h"
#include "OffscreenApplication.h"
#include "SessionBenchDesktop.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace sorvan;

// A Scene of four attached windows laid out and shown, and the two places it is dragged
// between, a step apart as a pointer move would put them.
class DragScene {
public:
    DragScene()
    {
        bench::ensureOffscreenApplication();
        WorkspaceSessionController& session = *desktop_.controller;
        session.buildPanels();
        places_[0] = bench::twoByTwoScene({100, 60, 1200, 760}, desktop_.panes);
        places_[1] = places_[0];
        places_[1].frame.origin = {112, 52};
        session.layout = desktop_.loop.runTask(session.applyLayout(places_[0], std::nullopt));
        session.appliedLayout = session.layout;
        session.updateSurface();
        session.panel()->show();
        for (std::size_t place = 0; place < places_.size(); ++place) {
            const std::array<WorkspaceRect, 4> frames = desktop_.windowFrames(places_[place]);
            for (std::size_t index = 0; index < frames.size(); ++index)
                moves_[place].emplace_back(session.attachments.at(desktop_.panes[index]).id, frames[index].origin);
        }
    }

    // One pointer move of the drag: over to the other place and back in turns.
    void frame()
    {
        WorkspaceSessionController& session = *desktop_.controller;
        next_ = 1 - next_;
        session.layout.frame.origin = places_[next_].frame.origin;
        session.requestLayout(true, std::nullopt);
        desktop_.loop.runUntilIdle();
    }

    // Whether the last frame left every window at its origin: a frame that did less is no
    // measure of one.
    bool windowsFollowed()
    {
        const std::array<WorkspaceRect, 4> frames = desktop_.windowFrames(places_[next_]);
        for (std::size_t index = 0; index < frames.size(); ++index) {
            const auto& actual = desktop_.controller->actualBounds;
            const auto bounds = actual.find(desktop_.panes[index]);
            if (bounds == actual.end() || bounds->second.origin != frames[index].origin)
                return false;
        }
        return true;
    }

    // Window control's batch move of the same windows to the other place, on its actor.
    void directMove()
    {
        directNext_ = 1 - directNext_;
        const std::vector<WorkspaceWindowAccess::WindowMove>& moves = moves_[directNext_];
        desktop_.loop.runTask(desktop_.access->isolated(
            [&moves](WorkspaceWindowAccess& actor) { return actor.moveWindows(moves, QString(), 0); }));
    }

    // The surface drawn into an image of its size, as the window's backing store would take it:
    // the offscreen platform exposes nothing to repaint.
    void paint()
    {
        WorkspaceSurface& surface = *desktop_.controller->surface();
        if (canvas_.size() != surface.size())
            canvas_ = QImage(surface.size(), QImage::Format_ARGB32_Premultiplied);
        canvas_.fill(Qt::transparent);
        surface.render(&canvas_);
    }

private:
    bench::SessionBenchDesktop desktop_{{100, 60, 1200, 760}};
    std::array<WorkspaceLayout, 2> places_;
    std::array<std::vector<WorkspaceWindowAccess::WindowMove>, 2> moves_;
    std::size_t next_ = 0;
    std::size_t directNext_ = 0;
    QImage canvas_;
};

void measureFrame(benchmark::State& state, const char* perCall, bool withPaint)
{
    DragScene scene;
    scene.frame();
    if (!scene.windowsFollowed()) {
        state.SkipWithError("the windows did not follow the drag");
        return;
    }
    const double moveNs = bench::nanosecondsPerCall(bench::baselineRounds(2000), [&] { scene.directMove(); });
    bench::reportAgainstBaseline(state, moveNs, {perCall, "baseline_move_us", "ratio_to_move", 1e3}, [&] {
        scene.frame();
        if (withPaint)
            scene.paint();
    });
}

void BM_DragFrame(benchmark::State& state)
{
    measureFrame(state, "us_per_frame", false);
}

void BM_DragFrameWithPaint(benchmark::State& state)
{
    measureFrame(state, "us_per_frame_and_paint", true);
}

BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameWithPaint)->Unit(benchmark::kMicrosecond);

} // namespace
