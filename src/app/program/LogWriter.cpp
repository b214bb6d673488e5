#include "app/program/LogWriter.h"

#include <utility>

namespace sorvan {

LogWriter::LogWriter(std::unique_ptr<LogSink> sink, DroppedLine dropped, qsizetype capacity)
    : droppedLine_(std::move(dropped))
    , capacity_(capacity)
{
    shared_->sink = std::move(sink);
    thread_ = std::thread([shared = shared_] { run(shared); });
}

LogWriter::~LogWriter()
{
    close(closeBound);
}

void LogWriter::push(QByteArray line)
{
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->closing)
            return;
        if (shared_->dropped > 0) {
            // The count first, where the lines left out would have been: it needs room too.
            QByteArray count = droppedLine_(shared_->dropped);
            if (shared_->queuedBytes + count.size() + line.size() > capacity_) {
                ++shared_->dropped;
                return;
            }
            queue(std::move(count));
            shared_->dropped = 0;
        } else if (shared_->queuedBytes + line.size() > capacity_) {
            ++shared_->dropped;
            return;
        }
        queue(std::move(line));
    }
    shared_->queued.notify_one();
}

void LogWriter::queue(QByteArray line)
{
    shared_->queuedBytes += line.size();
    ++shared_->queuedLines;
    shared_->queue.push_back(std::move(line));
}

void LogWriter::hold()
{
    const std::lock_guard lock(shared_->mutex);
    shared_->holding = true;
}

void LogWriter::release(QByteArray first)
{
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->closing)
            return;
        if (!first.isEmpty() && shared_->holding) {
            // Only the queue is held (what the thread took before is being written): `first`
            // goes ahead of it.
            shared_->queuedBytes += first.size();
            ++shared_->queuedLines;
            shared_->queue.insert(shared_->queue.begin(), std::move(first));
        } else if (!first.isEmpty()) {
            queue(std::move(first));
        }
        shared_->holding = false;
    }
    shared_->queued.notify_one();
}

bool LogWriter::close(std::chrono::milliseconds bound)
{
    if (closed_)
        return closedInTime_;
    closed_ = true;
    {
        std::unique_lock lock(shared_->mutex);
        // Said even without room: nothing comes after it to take its place.
        if (shared_->dropped > 0) {
            queue(droppedLine_(shared_->dropped));
            shared_->dropped = 0;
        }
        shared_->closing = true;
        shared_->queued.notify_all();
        closedInTime_ = shared_->ended.wait_for(lock, bound, [this] { return shared_->threadEnded; });
    }
    if (closedInTime_)
        thread_.join();
    else
        thread_.detach();
    return closedInTime_;
}

bool LogWriter::flush(std::chrono::milliseconds bound)
{
    std::unique_lock lock(shared_->mutex);
    const std::uint64_t target = shared_->queuedLines;
    shared_->written.wait_for(lock, bound, [&] {
        return shared_->writtenLines >= target || shared_->threadEnded || shared_->holding;
    });
    return shared_->writtenLines >= target;
}

void LogWriter::run(const std::shared_ptr<Shared>& shared)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        // The close writes what is held too: no line is lost when the program ends.
        shared->queued.wait(lock, [&] { return (!shared->queue.empty() && !shared->holding) || shared->closing; });
        if (shared->queue.empty())
            break;
        std::vector<QByteArray> taken;
        taken.swap(shared->queue);
        const qsizetype size = shared->queuedBytes;
        shared->queuedBytes = 0;
        lock.unlock();
        // One write for all the lines waiting: a slow disk gets fewer, larger writes.
        QByteArray lines;
        lines.reserve(size);
        for (const QByteArray& line : taken)
            lines.append(line);
        shared->sink->write(lines);
        lock.lock();
        shared->writtenLines += taken.size();
        shared->written.notify_all();
    }
    shared->threadEnded = true;
    shared->ended.notify_all();
    shared->written.notify_all();
}

} // namespace sorvan
