#pragma once

#include "foundation/Log.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <vector>

namespace sorvan {

struct LogRecord {
    LogLevel level = LogLevel::debug;
    QString category;
    QString text;

    friend bool operator==(const LogRecord&, const LogRecord&) = default;
};

enum class LogPrivacy { redact, reveal };

// Records every Qt log message while it lives, for tests that assert the lines that are
// behaviour. Messages from any thread are recorded. Captures may nest: the newest living one
// records, and the message handler in place before the first is restored when the last goes.
// With LogPrivacy::reveal, logPrivate() values are written in clear everywhere meanwhile.
class LogCapture {
public:
    explicit LogCapture(LogPrivacy privacy = LogPrivacy::redact);
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;
    // Texts of the records of one category, in the order they were written.
    QStringList texts(const QLoggingCategory& category) const;
    void clear();

    LogPrivacy privacy() const { return privacy_; }

private:
    friend struct LogCaptureRegistry;

    const LogPrivacy privacy_;
    std::vector<LogRecord> records_; // guarded by the registry's mutex
};

} // namespace sorvan
