#pragma once

#include "app/program/LogSink.h"

#include <memory>

namespace sorvan::test {

// The log's file on a disk that stops answering: from the first write whose lines hold `held`
// (the very first write when it is empty) on, no write returns; the writes before go through to
// `kept`. It says so on standard error ("event=logWriteHeld"), as the log itself cannot.
class HeldLogSink final : public LogSink {
public:
    HeldLogSink(std::unique_ptr<LogSink> kept, QByteArray held);

    void write(const QByteArray& lines) override;

private:
    std::unique_ptr<LogSink> kept_;
    QByteArray held_;
};

} // namespace sorvan::test
