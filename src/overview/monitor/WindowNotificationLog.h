#pragma once

#include "model/LiveProcessIdentity.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QFile;

namespace sorvan {

class Clock;

// One record of the window notification log; absent fields are left out of its line.
struct WindowNotificationLogRecord {
    QString record;  // "permission", "observer", "registration", ...
    std::optional<LiveProcessIdentity> process;
    std::optional<std::uint32_t> windowID;
    std::optional<QString> notification;
    std::optional<std::int32_t> axError;
    std::optional<QString> detail;
};

// The JSON-lines file of the window notification monitor: one compact object per record,
// keys sorted, mirrored to the "WindowNotifications" log category. The file is opened at the
// first record and appended to; past rotationLimit bytes it moves to "<path>.previous"
// (replacing the one before) and a new file starts. Failures go to the log category, never
// to the caller: the record is lost and the next one tries again. A failure is logged once,
// not again for every record while it lasts (a read-only home would log one per record). Main
// actor only.
class WindowNotificationLog {
public:
    // A file larger than this is rotated before the next record.
    static constexpr std::int64_t rotationLimit = 2'000'000;

    // path: the log file; observerPID: this program's process, written into every record;
    // clock: the time of each record.
    WindowNotificationLog(QString path, std::int32_t observerPID, const Clock& clock);
    ~WindowNotificationLog();

    WindowNotificationLog(const WindowNotificationLog&) = delete;
    WindowNotificationLog& operator=(const WindowNotificationLog&) = delete;

    void write(const WindowNotificationLogRecord& record);

    // The record's line without the line feed; none when it cannot be encoded.
    std::optional<QByteArray> encode(const WindowNotificationLogRecord& record) const;

private:
    // Each gives the failure's description, or none on success.
    std::optional<QString> append(const QByteArray& line);
    std::optional<QString> open();
    std::optional<QString> rotate();

    QString path_;
    std::int32_t observerPID_;
    const Clock& clock_;
    std::unique_ptr<QFile> file_;
    // The failure last logged, until a record is written again.
    std::optional<QString> failure_;
};

} // namespace sorvan
