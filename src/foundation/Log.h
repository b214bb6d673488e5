#pragma once

// Key=value log lines written to a component's category (LogCategories.h):
//
//     logInfo(lcWorkspaceApply(), "apply complete duration_ms=%1 placed=%2", durationMs, placed);
//
// Placeholders are %1, %2, ... (Qt's numbering); each argument is rendered by toLogText().
// Values that must not reach the persistent log (paths, window titles, user texts) are
// wrapped in logPrivate() and appear there as "<private>"; a LogCapture made with
// LogPrivacy::reveal lets a test read them.

#include "foundation/LogCategories.h"

#include <QAnyStringView>
#include <QLoggingCategory>
#include <QString>
#include <QStringView>

#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sorvan {

// The system's four levels. `notice` is its default level, between info and error.
// Qt has no such level, so each maps to its own Qt message type:
// debug -> QtDebugMsg, info -> QtInfoMsg, notice -> QtWarningMsg, error -> QtCriticalMsg.
enum class LogLevel { debug, info, notice, error };

QtMsgType qtMessageType(LogLevel level);
// Inverse of qtMessageType; QtFatalMsg counts as error.
LogLevel logLevel(QtMsgType type);

// An argument redacted in the persistent log.
template <typename T>
struct LogPrivate {
    T value;
};

template <typename T>
LogPrivate<std::decay_t<T>> logPrivate(T&& value)
{
    return {std::forward<T>(value)};
}

inline constexpr QStringView privateLogText = u"<private>";

// True while a LogCapture that reveals private values is alive.
bool logRevealsPrivateValues();

namespace detail {
void setLogRevealsPrivateValues(bool reveal);
}

// Text of one argument. A type of another folder gets logged by declaring its own
// toLogText overload next to it (found by argument-dependent lookup).
QString toLogText(const QString& value);
QString toLogText(QStringView value);
QString toLogText(const char* value);       // UTF-8
QString toLogText(std::string_view value);  // UTF-8
QString toLogText(double value);            // like printf's %f; "nan", "inf", "-inf"

// A template, so that a pointer is not taken for a bool.
template <typename T>
    requires std::same_as<T, bool>
QString toLogText(T value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

template <typename T>
    requires std::integral<T> && (!std::same_as<T, bool>)
QString toLogText(T value)
{
    return QString::number(value);
}

template <typename T>
QString toLogText(const LogPrivate<T>& value)
{
    return logRevealsPrivateValues() ? toLogText(value.value) : privateLogText.toString();
}

template <typename... Args>
QString logText(QAnyStringView format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return format.toString();
    } else {
        const QString text = format.toString();
        return QStringView(text).arg(toLogText(args)...);
    }
}

bool isLogEnabled(const QLoggingCategory& category, LogLevel level);
void writeLog(const QLoggingCategory& category, LogLevel level, const QString& line);

// Arguments are rendered only when the category has the level enabled.
template <typename... Args>
void logLine(const QLoggingCategory& category, LogLevel level, QAnyStringView format, const Args&... args)
{
    if (isLogEnabled(category, level))
        writeLog(category, level, logText(format, args...));
}

template <typename... Args>
void logDebug(const QLoggingCategory& category, QAnyStringView format, const Args&... args)
{
    logLine(category, LogLevel::debug, format, args...);
}

template <typename... Args>
void logInfo(const QLoggingCategory& category, QAnyStringView format, const Args&... args)
{
    logLine(category, LogLevel::info, format, args...);
}

template <typename... Args>
void logNotice(const QLoggingCategory& category, QAnyStringView format, const Args&... args)
{
    logLine(category, LogLevel::notice, format, args...);
}

template <typename... Args>
void logError(const QLoggingCategory& category, QAnyStringView format, const Args&... args)
{
    logLine(category, LogLevel::error, format, args...);
}

} // namespace sorvan
