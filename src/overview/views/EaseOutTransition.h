#pragma once

#include "foundation/Clock.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"

#include <chrono>
#include <functional>
#include <memory>

namespace sorvan {

// Moves a value between 0 (off) and 1 (on) over a fixed duration of the ease-out curve, on
// the clock: a main-actor task advances the progress linearly in time in 16 ms steps and
// reports each frame; a new run cancels the one under way and starts from where it stood,
// taking the part of the duration left. Destroying it cancels the task.
class EaseOutTransition {
public:
    static constexpr std::chrono::milliseconds frameInterval{16};

    // The ease-out timing curve (a cubic Bézier through (0.58, 1)) at a linear progress
    // 0…1; clamped outside.
    static double easeOut(double progress);

    // `duration` in seconds; `onFrame` gets the eased value of each frame.
    EaseOutTransition(Executor executor, std::shared_ptr<Clock> clock, double duration,
                      std::function<void(double)> onFrame, std::function<void()> onFinished = {});
    ~EaseOutTransition();

    EaseOutTransition(const EaseOutTransition&) = delete;
    EaseOutTransition& operator=(const EaseOutTransition&) = delete;

    // Moves towards on (true) or off (false); nothing when already there or on the way.
    void run(bool on);
    bool isRunning() const;
    // Where it is heading, or stands.
    bool target() const;
    // The eased value now: 1 on, 0 off.
    double value() const;

private:
    struct Motion;
    static Task<void> loop(std::weak_ptr<Motion> motion, std::shared_ptr<Clock> clock);

    Executor executor_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<Motion> motion_;
    TaskHandle<void> task_;
};

} // namespace sorvan
