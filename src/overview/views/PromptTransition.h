#pragma once

#include "overview/views/EaseOutTransition.h"

#include <QGraphicsEffect>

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

// Runs the prompt's entrance and exit on the clock (an ease-out transition that reports
// presences); a new transition turns back from where the one under way stood.
class PromptTransition {
public:
    static constexpr double duration = 0.16;
    static constexpr double initialScale = 0.96;
    static constexpr std::chrono::milliseconds frameInterval = EaseOutTransition::frameInterval;

    static double easeOut(double progress) { return EaseOutTransition::easeOut(progress); }
    // The presence at a visibility 0…1 that has already been eased.
    static PromptPresence presence(double visibility);

    PromptTransition(Executor executor, std::shared_ptr<Clock> clock, std::function<void(PromptPresence)> onFrame,
                     std::function<void()> onFinished);

    // Moves towards shown (true) or gone (false); nothing when already there or on the way.
    void run(bool shown) { transition_.run(shown); }
    bool isRunning() const { return transition_.isRunning(); }
    // The eased visibility now: 1 shown, 0 gone.
    double visibility() const { return transition_.value(); }

private:
    EaseOutTransition transition_;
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
