#include "overview/views/PromptTransition.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sorvan {

struct PromptTransition::Motion {
    std::function<void(PromptPresence)> onFrame;
    std::function<void()> onFinished;
    bool target = false;      // shown or gone
    double from = 0;          // linear progress towards shown when the motion started
    double progress = 0;      // linear progress towards shown, 0…1
    double startedAt = 0;
    bool running = false;
};

double PromptTransition::easeOut(double progress)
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

PromptPresence PromptTransition::presence(double visibility)
{
    const double v = std::clamp(std::isfinite(visibility) ? visibility : 0.0, 0.0, 1.0);
    return PromptPresence{.opacity = v, .scale = initialScale + (1 - initialScale) * v};
}

PromptTransition::PromptTransition(Executor executor, std::shared_ptr<Clock> clock,
                                   std::function<void(PromptPresence)> onFrame, std::function<void()> onFinished)
    : executor_(std::move(executor)), clock_(std::move(clock)), motion_(std::make_shared<Motion>())
{
    motion_->onFrame = std::move(onFrame);
    motion_->onFinished = std::move(onFinished);
}

PromptTransition::~PromptTransition()
{
    task_.cancel();
}

void PromptTransition::run(bool shown)
{
    if (motion_->target == shown && (motion_->running || motion_->progress == (shown ? 1.0 : 0.0)))
        return;
    task_.cancel();
    // The old task may still be queued; a fresh motion leaves it nothing to act on.
    auto motion = std::make_shared<Motion>();
    motion->onFrame = motion_->onFrame;
    motion->onFinished = motion_->onFinished;
    motion->target = shown;
    motion->from = motion_->progress;
    motion->progress = motion_->progress;
    motion->startedAt = clock_->uptime();
    motion->running = true;
    motion_ = motion;
    task_ = spawn(executor_, loop(motion_, clock_));
}

bool PromptTransition::isRunning() const
{
    return motion_->running;
}

double PromptTransition::visibility() const
{
    // Entering eases out towards shown; leaving eases out towards gone.
    return motion_->target ? easeOut(motion_->progress) : 1 - easeOut(1 - motion_->progress);
}

Task<void> PromptTransition::loop(std::weak_ptr<Motion> weak, std::shared_ptr<Clock> clock)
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
            const double step = distance > 0 ? std::min(elapsed / (duration * distance), 1.0) : 1.0;
            motion->progress = motion->target ? motion->from + (1 - motion->from) * step : motion->from * (1 - step);
            const double visibility = motion->target ? easeOut(motion->progress) : 1 - easeOut(1 - motion->progress);
            if (motion->onFrame)
                motion->onFrame(presence(visibility));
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

void PromptPresenceEffect::setPresence(PromptPresence presence)
{
    if (presence == presence_)
        return;
    presence_ = presence;
    update();
}

void PromptPresenceEffect::draw(QPainter* painter)
{
    if (presence_.opacity >= 1 && presence_.scale >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * presence_.opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(offset);
    painter->scale(presence_.scale, presence_.scale);
    painter->drawPixmap(0, 0, pixmap);
    painter->restore();
}

} // namespace sorvan
