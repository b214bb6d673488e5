#pragma once

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace sorvan {

// SIGTERM, SIGINT and SIGHUP as a call on the Qt thread, so that the program ends the way its
// Quit does instead of dying where the signal found it. The handler only writes the signal's
// number into a pipe (write is async-signal-safe); a socket notifier on the event loop reads
// it and calls `onSignal`. A signal that comes before the event loop runs waits in the pipe.
// One instance at a time; the previous handlers are back once it is destroyed.
//
// Once the quit is decided (endAtOnceFromNowOn), a signal no longer waits for the loop: the
// handler itself ends the process, saying so on standard error. A second Ctrl-C ends a quit
// that takes its time, and a signal after the event loop has ended (while the program writes
// its last changes, perhaps to a disk that hangs) is not left in a pipe nobody reads.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void(int signal)> onSignal);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // "SIGTERM", "SIGINT", "SIGHUP", for the log.
    static const char* name(int signal);

    // From now on, while an instance listens, SIGTERM, SIGINT and SIGHUP end the process at
    // once (exit status 128 + the signal's number), without running anything of the program.
    static void endAtOnceFromNowOn();

private:
    void readSignals();

    std::function<void(int)> onSignal_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[3] = {};
};

} // namespace sorvan
