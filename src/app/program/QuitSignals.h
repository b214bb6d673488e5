#pragma once

#include "app/program/UnwaitedConsole.h"

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace sorvan {

// SIGTERM, SIGINT and SIGHUP as a call on the Qt thread, so that the program ends the way its
// Quit does instead of dying where the signal found it. The handler only writes the signal's
// number into a pipe (write is async-signal-safe); a Reader on the event loop reads it and
// calls its `onSignal`. The handlers are in place as soon as an instance is made, before the
// application object or any event loop exists: a signal that comes while the program starts
// waits in the pipe until the loop runs. One instance at a time; the previous handlers are
// back once it is destroyed.
//
// Only the first signal waits for the loop. The handler counts them itself, so that a second
// one ends the process at once, saying so on standard error if it takes the words at once
// (UnwaitedConsole), whatever the Qt thread is doing (busy starting, or stuck before it read
// the first). The same holds for any signal once the quit is decided (endAtOnceFromNowOn): one
// after the event loop has ended, while the program writes its last changes (perhaps to a disk
// that hangs), is not left in a pipe nobody reads.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Reads the signals on the event loop of the thread that makes it (the application object
    // must exist by then), and calls `onSignal` there for each one read, while it lives.
    class Reader {
    public:
        Reader(const QuitSignals& signals, std::function<void(int signal)> onSignal);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

    private:
        void readSignals();

        int descriptor_;
        std::function<void(int)> onSignal_;
        std::unique_ptr<QSocketNotifier> notifier_;
    };

    // "SIGTERM", "SIGINT", "SIGHUP", for the log.
    static const char* name(int signal);

    // From now on, while an instance listens, SIGTERM, SIGINT and SIGHUP end the process at
    // once (exit status 128 + the signal's number), without running anything of the program.
    static void endAtOnceFromNowOn();
    // The socket a signal that ends the process at once shuts first: the display's connection,
    // so that the server takes the windows off the screen even while a thread that waits on a
    // disk keeps the process from ending. -1 for none.
    static void shutAtTheEnd(int socket);

private:
    int pipe_[2] = {-1, -1};
    UnwaitedConsole console_;
    struct sigaction previous_[3] = {};
};

} // namespace sorvan
