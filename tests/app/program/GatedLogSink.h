#pragma once

#include "app/program/LogSink.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace sorvan::test {

// A log's disk a test holds and lets go: each write waits while the gate is held, then keeps
// its lines. Outlives the sink, so a test sees what a writer's thread left behind did.
class LogGate {
public:
    explicit LogGate(bool held) : held_(held) {}

    void release();
    // Each waits up to a deadline (stretched for slow builds); false when it passed.
    bool waitUntilEntered(int writes);
    bool waitUntilWritten(const QByteArray& lines);
    bool waitUntilSinkGone();

    QByteArray written() const;

private:
    friend class GatedLogSink;
    bool waitFor(const std::function<bool()>& condition);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_;
    int entered_ = 0;
    QByteArray written_;
    bool sinkGone_ = false;
};

class GatedLogSink final : public LogSink {
public:
    explicit GatedLogSink(std::shared_ptr<LogGate> gate) : gate_(std::move(gate)) {}
    ~GatedLogSink() override;
    void write(const QByteArray& lines) override;

private:
    std::shared_ptr<LogGate> gate_;
};

} // namespace sorvan::test
