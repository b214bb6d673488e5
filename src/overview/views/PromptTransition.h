#pragma once

#include "foundation/Clock.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"

#include <QGraphicsEffect>

#include <chrono>
#include <functional>
#include <memory>

namespace sorvan {

// How far the floating prompt is in: 1 shown, 0 gone. It enters and leaves by fading while
// it grows from 0.96 of its size, anchored at its top-left corner, over 0.16 s of the
// ease-out curve.
struct PromptPresence {
    double opacity = 1;
    double scale = 1;

    friend bool operator==(const PromptPresence&, const PromptPresence&) = default;
};

// Runs the prompt's entrance and exit on the clock: a main-actor task advances the progress
// linearly in time in 16 ms steps and reports each frame; a new transition cancels the one
// under way and starts from where it stood. Destroying it cancels the task.
class PromptTransition {
public:
    static constexpr double duration = 0.16;
    static constexpr double initialScale = 0.96;
    static constexpr std::chrono::milliseconds frameInterval{16};

    // The ease-out timing curve (a cubic Bézier through (0.58, 1)) at a linear progress
    // 0…1; clamped outside.
    static double easeOut(double progress);
    // The presence at a visibility 0…1 that has already been eased.
    static PromptPresence presence(double visibility);

    PromptTransition(Executor executor, std::shared_ptr<Clock> clock, std::function<void(PromptPresence)> onFrame,
                     std::function<void()> onFinished);
    ~PromptTransition();

    PromptTransition(const PromptTransition&) = delete;
    PromptTransition& operator=(const PromptTransition&) = delete;

    // Moves towards shown (true) or gone (false); nothing when already there or on the way.
    void run(bool shown);
    bool isRunning() const;
    // The eased visibility now: 1 shown, 0 gone.
    double visibility() const;

private:
    struct Motion;
    static Task<void> loop(std::weak_ptr<Motion> motion, std::shared_ptr<Clock> clock);

    Executor executor_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<Motion> motion_;
    TaskHandle<void> task_;
};

// Draws a widget and its children at a presence: faded, and scaled towards its top-left
// corner. At full presence it draws the widget as it is.
class PromptPresenceEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit PromptPresenceEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}

    void setPresence(PromptPresence presence);
    const PromptPresence& presence() const { return presence_; }

protected:
    void draw(QPainter* painter) override;

private:
    PromptPresence presence_;
};

} // namespace sorvan
