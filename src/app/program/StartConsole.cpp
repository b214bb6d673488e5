#include "app/program/StartConsole.h"

#include <mutex>
#include <utility>

#include <stdio.h>

namespace sorvan {

struct StartConsole::State {
    std::FILE* console = nullptr;
    std::mutex mutex;
    bool holding = true;
    QByteArray held;

    void put(const char* data, std::size_t size)
    {
        std::fwrite(data, 1, size, console);
        std::fflush(console);
    }

    // Lines from before the end of the start go out after `first`, or are dropped.
    void end(const QByteArray& first, bool withHeld)
    {
        const std::lock_guard lock(mutex);
        if (!holding)
            return;
        holding = false;
        if (!first.isEmpty())
            put(first.constData(), static_cast<std::size_t>(first.size()));
        if (withHeld && !held.isEmpty())
            put(held.constData(), static_cast<std::size_t>(held.size()));
        held.clear();
    }
};

ssize_t StartConsole::write(void* cookie, const char* data, std::size_t size)
{
    // The stream is never closed, so its state never goes (see StartConsole).
    auto& state = *static_cast<std::shared_ptr<StartConsole::State>*>(cookie);
    const std::lock_guard lock(state->mutex);
    if (state->holding)
        state->held.append(data, static_cast<qsizetype>(size));
    else
        state->put(data, size);
    return static_cast<ssize_t>(size);
}

StartConsole::StartConsole(std::FILE* console) : state_(std::make_shared<State>())
{
    state_->console = console;
    cookie_io_functions_t functions{};
    functions.write = &StartConsole::write;
    // The cookie keeps the state for as long as the stream may be written: for ever.
    stream_ = ::fopencookie(new std::shared_ptr<State>(state_), "w", functions);
    if (stream_)
        std::setvbuf(stream_, nullptr, _IONBF, 0);
    else
        stream_ = console;
}

StartConsole::~StartConsole()
{
    // A start that never ended (an exception nobody expected) loses no line.
    release();
}

void StartConsole::release()
{
    state_->end({}, true);
}

void StartConsole::refuse(const QByteArray& sentence, bool withHeld)
{
    state_->end(sentence, withHeld);
}

} // namespace sorvan
