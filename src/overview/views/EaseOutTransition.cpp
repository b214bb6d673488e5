#include "overview/views/EaseOutTransition.h"

#include <algorithm>

namespace sorvan {

struct EaseOutTransition::Motion {
    double duration = 0;
    std::function<void(double)> onFrame;
    std::function<void()> onFinished;
    bool target = false;      // on or off
    double from = 0;          // linear progress towards on when the motion started
    double progress = 0;      // linear progress towards on, 0…1
    double startedAt = 0;
    bool running = false;

    // Going on eases out towards on; going off eases out towards off.
    double value() const { return target ? easeOut(progress) : 1 - easeOut(1 - progress); }
};

double EaseOutTransition::easeOut(double progress)
{
    if (!(progress > 0))
        return 0;
    if (progress >= 1)
        return 1;
    // x(s) = 3(1−s)s²·0.58 + s³ grows with s; find s for x = progress, then y(s).
    const auto x = [](double s) { return 3 * (1 - s) * s * s * 0.58 + s * s * s; };
    double low = 0;
    double high = 1;
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (x(middle) < progress ? low : high) = middle;
    }
    const double s = (low + high) / 2;
    return 3 * (1 - s) * s * s + s * s * s;
}

EaseOutTransition::EaseOutTransition(Executor executor, std::shared_ptr<Clock> clock, double duration,
                                     std::function<void(double)> onFrame, std::function<void()> onFinished)
    : executor_(std::move(executor)), clock_(std::move(clock)), motion_(std::make_shared<Motion>())
{
    motion_->duration = duration;
    motion_->onFrame = std::move(onFrame);
    motion_->onFinished = std::move(onFinished);
}

EaseOutTransition::~EaseOutTransition()
{
    task_.cancel();
}

void EaseOutTransition::run(bool on)
{
    if (motion_->target == on && (motion_->running || motion_->progress == (on ? 1.0 : 0.0)))
        return;
    task_.cancel();
    // The old task may still be queued; a fresh motion leaves it nothing to act on.
    auto motion = std::make_shared<Motion>(*motion_);
    motion->target = on;
    motion->from = motion_->progress;
    motion->startedAt = clock_->uptime();
    motion->running = true;
    motion_ = motion;
    task_ = spawn(executor_, loop(motion_, clock_));
}

bool EaseOutTransition::isRunning() const
{
    return motion_->running;
}

bool EaseOutTransition::target() const
{
    return motion_->target;
}

double EaseOutTransition::value() const
{
    return motion_->value();
}

Task<void> EaseOutTransition::loop(std::weak_ptr<Motion> weak, std::shared_ptr<Clock> clock)
{
    for (;;) {
        const bool cancelled = co_await isCancelled();
        if (cancelled)
            co_return;
        {
            const auto motion = weak.lock();
            if (!motion)
                co_return;
            // A motion that starts part way through takes the part of the duration left.
            const double distance = motion->target ? 1 - motion->from : motion->from;
            const double elapsed = clock->uptime() - motion->startedAt;
            const double step =
                distance > 0 && motion->duration > 0 ? std::min(elapsed / (motion->duration * distance), 1.0) : 1.0;
            motion->progress = motion->target ? motion->from + (1 - motion->from) * step : motion->from * (1 - step);
            if (motion->onFrame)
                motion->onFrame(motion->value());
            if (step >= 1) {
                motion->running = false;
                if (motion->onFinished)
                    motion->onFinished();
                co_return;
            }
        }
        co_await clock->sleep(frameInterval);
    }
}

} // namespace sorvan
