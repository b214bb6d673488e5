#pragma once

#include "app/program/LogSink.h"
#include "foundation/QuitBounds.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sorvan {

// Writes the log's lines to its sink on a thread of its own, from a bounded queue, so that no
// other thread ever waits on the log's disk. push() only takes the queue's lock, which nothing
// holds while the sink writes: it returns at once whatever the disk does. A line that does not
// fit in the queue (the disk slower than the lines, or stopped) is counted, and the count goes
// in where those lines would have been once there is room again, or at the close.
class LogWriter {
public:
    // The line that says `count` lines were left out.
    using DroppedLine = std::function<QByteArray(std::uint64_t count)>;
    static constexpr qsizetype defaultCapacity = 4 * 1024 * 1024;

    // `capacity`: the bytes the queue holds at most, beside the lines the sink is writing.
    LogWriter(std::unique_ptr<LogSink> sink, DroppedLine dropped, qsizetype capacity = defaultCapacity);
    // Closes within `closeBound` unless closed before.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // The destructor's bound: the quit's for the log.
    static constexpr std::chrono::milliseconds closeBound = quitBounds::logFlush;

    // Any thread; lines pushed from one thread are written in their order. A line pushed once
    // the close has begun is not written.
    void push(QByteArray line);

    // Any thread: lines pushed from now on wait in the queue, unwritten, until release(); the
    // close writes them all the same.
    void hold();
    // Any thread, never waiting on the sink: `first` (when not empty) goes out ahead of the
    // lines held, room or not, then they do, and later lines as they come.
    void release(QByteArray first = {});

    // Ends the writing from the owner's thread: what was pushed is written within `bound`, and
    // the thread ended. False when the sink still held a write then: the thread is left to
    // itself with the sink and what it shares with the writer, and ends whenever the write
    // returns (a process that ends meanwhile takes it along). Later calls give the same answer.
    bool close(std::chrono::milliseconds bound);
    bool closed() const { return closed_; }

    // Any thread: waits until every line pushed so far is written, or `bound` has passed, or
    // the writing has ended, or is held: whether they were all written. For a line the process
    // may not outlive (a fault's).
    bool flush(std::chrono::milliseconds bound);

private:
    // What the writer's thread shares with the writer: the writer may go while a write hangs.
    struct Shared {
        std::mutex mutex;
        std::condition_variable queued;
        std::condition_variable ended;
        // Told each time the sink has written a batch.
        std::condition_variable written;
        std::vector<QByteArray> queue;
        // Lines queued, and of those the sink has written, since the start.
        std::uint64_t queuedLines = 0;
        std::uint64_t writtenLines = 0;
        qsizetype queuedBytes = 0;
        std::uint64_t dropped = 0;
        bool closing = false;
        // The queue waits for release().
        bool holding = false;
        bool threadEnded = false;
        std::unique_ptr<LogSink> sink;
    };

    static void run(const std::shared_ptr<Shared>& shared);
    // Puts the line in the queue, room or not. Called with the mutex held.
    void queue(QByteArray line);

    const DroppedLine droppedLine_;
    const qsizetype capacity_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread thread_;
    bool closed_ = false;
    bool closedInTime_ = false;
};

} // namespace sorvan
