/*
 * Turns each record into a line of JSON, mirrors it to the log category and appends it to a file
 * that stays open between records. write() drives the work: encode() first, then append(), which
 * calls open() when there is no handle and rotate() when the file has grown past the limit. The
 * handle and the last failure are the state carried from one record to the next. Whenever a step
 * leaves no handle, the next record starts again with open().
 */
#include "overview/monitor/WindowNotificationLog.h"

#include "foundation/Clock.h"
#include "foundation/JsonCodec.h"
#include "foundation/JsonEncoding.h"
#include "foundation/Log.h"
#include "foundation/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace sorvan {

namespace {

// Divides in floating point so that the fraction survives: 1500 milliseconds give 1.5.
double secondsSince1970(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

QString fileError(const QString& action, const QFile& file)
{
    return QStringLiteral("%1 %2: %3").arg(action, file.fileName(), file.errorString());
}

} // namespace

WindowNotificationLog::WindowNotificationLog(QString path, std::int32_t observerPID, const Clock& clock)
    : path_(std::move(path))
    , observerPID_(observerPID)
    , clock_(clock)
{
}

// Out of line: QFile is only declared in the header.
WindowNotificationLog::~WindowNotificationLog() = default;

std::optional<QByteArray> WindowNotificationLog::encode(const WindowNotificationLogRecord& record) const
{
    json::Value object = json::Value::object();
    object["time"] = secondsSince1970(clock_.now());
    object["record"] = json::string(record.record);
    object["observerPID"] = observerPID_;
    if (record.process) {
        object["bundleID"] = json::string(record.process->applicationBundleIdentifier);
        object["pid"] = record.process->processIdentifier;
        if (record.process->launchDate) {
            object["launchDate"] = secondsSince1970(*record.process->launchDate);
        }
    }
    if (record.windowID) {
        object["windowID"] = *record.windowID;
    }
    if (record.notification) {
        object["notification"] = json::string(*record.notification);
    }
    // Presence decides, not the value, so a code of 0 is still written.
    if (record.axError) {
        object["axError"] = *record.axError;
    }
    if (record.detail) {
        object["detail"] = json::string(*record.detail);
    }
    try {
        // A slash only ever stands inside a text, where the log's readers expect it escaped.
        return json::encodeCompact(object).replace('/', QByteArrayLiteral("\\/"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void WindowNotificationLog::write(const WindowNotificationLogRecord& record)
{
    const std::optional<QByteArray> line = encode(record);
    if (!line) {
        return;
    }
    // Mirrored before the file is touched, so the record reaches the log category even when the
    // append fails.
    logInfo(lcWindowNotifications(), "%1", QString::fromUtf8(*line));
    const std::optional<QString> failure = append(*line + '\n');
    // Compares the text of the failure with the last one. Success sets failure_ back to none, so
    // the same failure is logged again if it returns after a good write, and a different failure
    // is logged at once.
    if (failure && failure != failure_) {
        logError(lcWindowNotifications(), "notification log write failed: %1", *failure);
    }
    failure_ = failure;
}

std::optional<QString> WindowNotificationLog::open()
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (makePrivateFolders(folder) != 0) {
        return QStringLiteral("cannot create the folder %1").arg(folder);
    }
    auto file = std::make_unique<QFile>(path_);
    if (!openPrivateFile(*file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return fileError(QStringLiteral("cannot open"), *file);
    }
    // A handle that cannot reach the end is dropped, so nothing is ever written elsewhere.
    if (!file->seek(file->size())) {
        return fileError(QStringLiteral("cannot move to the end of"), *file);
    }
    // Only a handle that was opened and moved to the end is kept. Its position then equals the
    // file's size, which append() relies on for the rotation check.
    file_ = std::move(file);
    return std::nullopt;
}

std::optional<QString> WindowNotificationLog::rotate()
{
    file_->close();
    // A handle that failed to close is forgotten all the same: the next record opens the file
    // again at its end and, while it is still too large, rotates again.
    const bool closed = file_->error() == QFileDevice::NoError;
    // The description is built before the handle is released, because it reads the file's name and
    // error text.
    const QString closeFailure = closed ? QString() : fileError(QStringLiteral("cannot close"), *file_);
    file_.reset();
    if (!closed) {
        return closeFailure;
    }
    const QString previous = path_ + QStringLiteral(".previous");
    // QFile::rename does not replace an existing file, so the older one has to go first. If the
    // removal or the move fails, the large file stays in place without a handle, and the next
    // record opens it and tries to rotate again.
    if (QFile::exists(previous)) {
        QFile old(previous);
        if (!old.remove()) {
            return fileError(QStringLiteral("cannot remove"), old);
        }
    }
    QFile current(path_);
    if (!current.rename(previous)) {
        return fileError(QStringLiteral("cannot move"), current);
    }
    auto file = std::make_unique<QFile>(path_);
    if (!openPrivateFile(*file, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return fileError(QStringLiteral("cannot open"), *file);
    }
    file_ = std::move(file);
    return std::nullopt;
}

std::optional<QString> WindowNotificationLog::append(const QByteArray& line)
{
    if (!file_) {
        if (auto failure = open()) {
            return failure;
        }
    }
    // Checked before the write, so a line is never split between two files and a file can end up
    // past the limit: at 1,999,990 bytes it still takes a line of 300, and the record after that
    // rotates it.
    if (file_->pos() > rotationLimit) {
        if (auto failure = rotate()) {
            return failure;
        }
    }
    if (file_->write(line) != line.size()) {
        // The text is taken before unsetError() clears it. The handle stays open, so the next
        // record writes through it again.
        const QString failure = fileError(QStringLiteral("cannot write"), *file_);
        file_->unsetError();
        return failure;
    }
    return std::nullopt;
}

} // namespace sorvan
