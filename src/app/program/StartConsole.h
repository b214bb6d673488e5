#pragma once

#include <QByteArray>

#include <cstdio>
#include <memory>

#include <sys/types.h>

namespace sorvan {

// The console (standard error) as the log sees it while the program starts. Until the start
// has ended, what is written to stream() is held: a start that is refused says its sentence
// (what failed, what to do) as the first line a person reads, and the log's lines, error
// numbers and all, come after it, or not at all where the log has a file of its own. Once the
// start has ended, lines go out at once.
//
// The stream is never closed: a thread may still log to it while the process ends.
class StartConsole {
public:
    explicit StartConsole(std::FILE* console);
    ~StartConsole();
    StartConsole(const StartConsole&) = delete;
    StartConsole& operator=(const StartConsole&) = delete;

    std::FILE* stream() const { return stream_; }

    // The start went through: what was held goes out now.
    void release();
    // The start was refused: `sentence` goes out first, then what was held when `withHeld`,
    // and from then on every line at once.
    void refuse(const QByteArray& sentence, bool withHeld);

private:
    struct State;
    static ssize_t write(void* cookie, const char* data, std::size_t size);

    std::shared_ptr<State> state_;
    std::FILE* stream_ = nullptr;
};

} // namespace sorvan
