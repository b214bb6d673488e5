/*
 * Passes log lines on to the wrapped sink until a write is to be held, then blocks the thread that
 * writes for good.
 */
#include "HeldLogSink.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <utility>

namespace sorvan::test {

HeldLogSink::HeldLogSink(std::unique_ptr<LogSink> kept, QByteArray held)
    : kept_(std::move(kept))
    , held_(std::move(held))
{
}

void HeldLogSink::write(const QByteArray& lines)
{
    if (!held_.isEmpty() && !lines.contains(held_)) {
        kept_->write(lines);
        return;
    }
    std::fputs("sorvan_held_log: event=logWriteHeld\n", stderr);
    std::fflush(stderr);
    // Nothing ever wakes it: the write hangs until the process ends.
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    // The predicate stays false, so a spurious wakeup does not let the write return.
    never.wait(lock, [] { return false; });
}

} // namespace sorvan::test
