#pragma once

#include <cstddef>

namespace sorvan {

// Standard error for the few words of a signal handler, written without ever waiting for
// whoever reads it: a write that finds no room (a pipe nobody reads, a terminal paused) is
// dropped, so that the words never hold the process's end; one whose reader went
// (ignoreClosedPipes) neither ends the process nor changes its exit status.
class UnwaitedConsole {
public:
    // A descriptor of its own for standard error's place: not waiting is then its own, not
    // that of the description shared with whoever started the program. None when it cannot
    // be had (the words are then left out).
    UnwaitedConsole();
    ~UnwaitedConsole();
    UnwaitedConsole(const UnwaitedConsole&) = delete;
    UnwaitedConsole& operator=(const UnwaitedConsole&) = delete;

    int descriptor() const { return descriptor_; }

    // Async-signal-safe: writes what the place takes at once.
    static void write(int descriptor, const char* text, std::size_t length);

private:
    int descriptor_ = -1;
};

} // namespace sorvan
