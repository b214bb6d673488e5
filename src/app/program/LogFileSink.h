#pragma once

#include "app/program/LogSink.h"

#include <QString>

#include <memory>
#include <variant>

namespace sorvan {

// The log's file, appended to, or its console. Written through a descriptor alone, so that a
// write that never returns holds no lock anything else of the process takes (a stream's, at
// exit).
class LogFileSink final : public LogSink {
public:
    // Opens the file for appending, its folder made when missing: the sink, or why it could not.
    static std::variant<std::unique_ptr<LogFileSink>, QString> open(const QString& path);
    // The console's lines, written through a descriptor of its own for the place `descriptor`
    // names (standard error); none when it cannot have one.
    static std::unique_ptr<LogFileSink> sameAs(int descriptor);
    ~LogFileSink() override;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

    // What a write could not put in the file (a full disk) is lost: the log has no other place.
    // A console whose reader went (ignoreClosedPipes) is given nothing more: none comes back.
    void write(const QByteArray& lines) override;

private:
    explicit LogFileSink(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
    bool readerGone_ = false;
};

} // namespace sorvan
