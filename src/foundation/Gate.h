#pragma once

#include "foundation/Task.h"

#include <memory>

namespace sorvan {

// A one-way gate: tasks wait until someone opens it; once open it stays open. Fakes use it
// to hold an operation at a chosen point until the test lets it go. Thread-safe; waiters
// resume on their own executors.
class Gate {
public:
    Gate();

    // Lets every waiter, present and future, through.
    void open();
    bool isOpen() const;

    // Returns once the gate is open. Throws CancellationError when the waiting task is
    // cancelled first (or already cancelled while the gate is closed).
    Task<void> wait() const;

private:
    struct State;
    // Static, so a wait holds the state rather than this Gate.
    static Task<void> waitOn(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

} // namespace sorvan
