/*
 * Turns a level into a Qt message type and back, renders arguments as text, and hands a finished
 * line to Qt's logging. logLine() asks isLogEnabled() first and calls writeLog() only on a yes;
 * both use the same pairing of level and Qt type, so the pairs in qtMessageType() and writeLog()
 * must change together.
 */
#include "foundation/Log.h"

#include <QMessageLogger>

#include <atomic>

namespace sorvan {

namespace {
// Atomic because any thread may log while a capture changes it; relaxed order is enough, since no
// other data is published through the flag.
std::atomic<bool> revealPrivateValues{false};
}

QtMsgType qtMessageType(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return QtDebugMsg;
    case LogLevel::info:
        return QtInfoMsg;
    case LogLevel::notice:
        return QtWarningMsg;
    case LogLevel::error:
        return QtCriticalMsg;
    }
    // Reached only for a value that is none of the four enumerators.
    return QtCriticalMsg;
}

LogLevel logLevel(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LogLevel::debug;
    case QtInfoMsg:
        return LogLevel::info;
    case QtWarningMsg:
        return LogLevel::notice;
    case QtCriticalMsg:
    case QtFatalMsg:
        return LogLevel::error;
    }
    return LogLevel::error;
}

bool logRevealsPrivateValues()
{
    return revealPrivateValues.load(std::memory_order_relaxed);
}

void detail::setLogRevealsPrivateValues(bool reveal)
{
    revealPrivateValues.store(reveal, std::memory_order_relaxed);
}

QString toLogText(const QString& value)
{
    return value;
}

QString toLogText(QStringView value)
{
    return value.toString();
}

QString toLogText(const char* value)
{
    return QString::fromUtf8(value);
}

QString toLogText(std::string_view value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QString toLogText(double value)
{
    // Six fixed decimals, never an exponent: 0.5 gives "0.500000".
    return QString::number(value, 'f', 6);
}

bool isLogEnabled(const QLoggingCategory& category, LogLevel level)
{
    return category.isEnabled(qtMessageType(level));
}

void writeLog(const QLoggingCategory& category, LogLevel level, const QString& line)
{
    const QMessageLogger logger;
    switch (level) {
    case LogLevel::debug:
        // noquote() keeps the stream from putting the line in quotes and escaping its characters.
        logger.debug(category).noquote() << line;
        break;
    case LogLevel::info:
        logger.info(category).noquote() << line;
        break;
    case LogLevel::notice:
        logger.warning(category).noquote() << line;
        break;
    case LogLevel::error:
        logger.critical(category).noquote() << line;
        break;
    }
}

} // namespace sorvan
