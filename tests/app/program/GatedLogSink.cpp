/*
 * Test threads and the sink's thread meet on the gate's one mutex and condition variable: each
 * change to its state wakes the waiters, which check their condition again.
 */
#include "GatedLogSink.h"

#include "foundation/testing/TestDeadline.h"

#include <utility>

namespace sorvan::test {

using namespace std::chrono_literals;

void LogGate::release()
{
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

bool LogGate::waitFor(const std::function<bool()>& condition)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, sorvan::testing::scaledDeadline(10s), condition);
}

bool LogGate::waitUntilEntered(int writes)
{
    return waitFor([&] { return entered_ >= writes; });
}

// Compares the whole of what was written, so lines beyond those expected make it time out.
bool LogGate::waitUntilWritten(const QByteArray& lines)
{
    return waitFor([&] { return written_ == lines; });
}

bool LogGate::waitUntilSinkGone()
{
    return waitFor([&] { return sinkGone_; });
}

QByteArray LogGate::written() const
{
    const std::lock_guard lock(mutex_);
    return written_;
}

GatedLogSink::~GatedLogSink()
{
    {
        const std::lock_guard lock(gate_->mutex_);
        gate_->sinkGone_ = true;
    }
    gate_->changed_.notify_all();
}

void GatedLogSink::write(const QByteArray& lines)
{
    std::unique_lock lock(gate_->mutex_);
    // Counted before the wait, so waitUntilEntered(1) returns while this write is still held.
    ++gate_->entered_;
    gate_->changed_.notify_all();
    // Waiting gives up the mutex, without which release() could never clear held_.
    gate_->changed_.wait(lock, [this] { return !gate_->held_; });
    gate_->written_.append(lines);
    gate_->changed_.notify_all();
}

} // namespace sorvan::test
