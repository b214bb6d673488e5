#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

namespace sorvan {

// Where the program's log lines end up: its file, or what a test puts in its place. A write
// may take as long as the disk under it does; only the log's own writer thread calls it.
class LogSink {
public:
    virtual ~LogSink() = default;
    // `lines`: whole lines, each ending in a newline, in the order they were logged.
    virtual void write(const QByteArray& lines) = 0;
};

// Given the log's file, the sink that takes its place (a test's program wraps the file in a
// disk that stops answering).
using LogSinkWrapper = std::function<std::unique_ptr<LogSink>(std::unique_ptr<LogSink> file)>;

} // namespace sorvan
