#include "app/program/ProgramLog.h"

#include "app/program/ClosedPipes.h"
#include "app/program/FatalMessages.h"
#include "app/program/LogFileSink.h"
#include "app/program/LogWriter.h"
#include "foundation/LogCategories.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>
#include <variant>

namespace sorvan {

namespace {

// Sorvan's notices arrive as Qt warnings; only Qt's and other libraries' are warnings.
const char* levelName(QtMsgType type, bool sorvanCategory)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return sorvanCategory ? "notice" : "warning";
    case QtCriticalMsg: return "error";
    case QtFatalMsg: return "fault";
    }
    return "error";
}

bool isWarningOrError(QtMsgType type, bool sorvanCategory)
{
    return (type == QtWarningMsg && !sorvanCategory) || type == QtCriticalMsg || type == QtFatalMsg;
}

using Ending = FatalMessages::Ending;

// A message Qt ends the program on is a fault, whatever its own level; one that is a fault
// only by the environment's say says so.
QString markedText(QtMsgType type, bool sorvanCategory, Ending ending, const QString& message)
{
    switch (ending) {
    case Ending::none:
    case Ending::fatal:
        break;
    case Ending::warningMadeFatal:
        return QStringLiteral("%1 (ends the program: a %2 made fatal by QT_FATAL_WARNINGS)")
            .arg(message, QLatin1String(levelName(type, sorvanCategory)));
    case Ending::errorMadeFatal:
        return QStringLiteral("%1 (ends the program: an error made fatal by QT_FATAL_CRITICALS)").arg(message);
    }
    return message;
}

QByteArray lineOf(QtMsgType type, const char* category, const QString& message, Ending ending = Ending::none)
{
    const bool sorvanCategory = isSorvanLogCategory(category);
    return QStringLiteral("%1 %2 %3: %4\n")
        .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
             QString::fromLatin1(ending == Ending::none ? levelName(type, sorvanCategory) : levelName(QtFatalMsg, false)),
             QString::fromUtf8(category ? category : "default"), markedText(type, sorvanCategory, ending, message))
        .toUtf8();
}

QByteArray droppedLine(std::uint64_t count, const char* reason)
{
    return lineOf(QtWarningMsg, lcStatusItem().categoryName(),
                  QStringLiteral("event=logLinesDropped count=%1 reason=%2").arg(count).arg(QLatin1String(reason)));
}

} // namespace

struct ProgramLog::Core {
    bool verbose = false;
    // Keeps the console's lines in the order the file gets them.
    std::mutex mutex;
    // None without a console.
    std::unique_ptr<LogWriter> console;
    // None without the file.
    std::unique_ptr<LogWriter> writer;
    // The messages Qt ends the program on, once the log is Qt's handler.
    std::unique_ptr<FatalMessages> fatalMessages;

    // `ending`: whether Qt ends the program once the line is handled (a fatal message always).
    void write(QtMsgType type, const char* category, const QString& message, Ending ending = Ending::none)
    {
        if (type == QtFatalMsg)
            ending = Ending::fatal;
        const bool ends = ending != Ending::none;
        const bool shown = verbose || isWarningOrError(type, isSorvanLogCategory(category)) || ends || !writer;
        QByteArray line = lineOf(type, category, message, ending);
        {
            const std::lock_guard lock(mutex);
            if (console && shown)
                console->push(line);
            if (writer)
                writer->push(std::move(line));
            // The process ends: what the console held goes out with the fault's line.
            if (console && ends)
                console->release();
        }
        // The process ends once the line is handled: it and those before it are written first.
        if (ends)
            flush(fatalFlushBound);
    }

    bool flush(std::chrono::milliseconds bound)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        const auto left = [&deadline] {
            return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                            std::chrono::milliseconds(0));
        };
        const bool file = !writer || writer->flush(left());
        return (!console || console->flush(left())) && file;
    }
};

// The log Qt's handler writes to. A thread in the handler keeps the log's core while it writes,
// so the log may go meanwhile.
struct ProgramLog::Installed {
    std::mutex mutex;
    std::shared_ptr<Core> core;
};

ProgramLog::Installed& ProgramLog::installed()
{
    // Never destroyed: a thread may still log while the process ends.
    static Installed* const value = new Installed;
    return *value;
}

QString ProgramLog::pathIn(const QString& homePath)
{
    return QDir(homePath).filePath(QStringLiteral("Library/Logs/Sorvan/sorvan.log"));
}

ProgramLog::ProgramLog(const QString& filePath, bool verbose, std::FILE* console, const LogSinkWrapper& wrapFile,
                       ConsoleAtStart consoleAtStart)
    : core_(std::make_shared<Core>())
{
    core_->verbose = verbose;
    if (console) {
        // A console whose reader went (a pipe to a program that ended) ends nothing: its lines
        // are dropped, and the file goes on.
        ignoreClosedPipes();
        // What the stream still holds goes before the lines written past it.
        std::fflush(console);
        if (std::unique_ptr<LogFileSink> sink = LogFileSink::sameAs(fileno(console)))
            core_->console = std::make_unique<LogWriter>(std::move(sink), [](std::uint64_t count) {
                return droppedLine(count, "the console did not keep up");
            });
        if (core_->console && consoleAtStart == ConsoleAtStart::held)
            core_->console->hold();
    }
    if (filePath.isEmpty())
        return;
    std::variant<std::unique_ptr<LogFileSink>, QString> opened = LogFileSink::open(filePath);
    if (const QString* reason = std::get_if<QString>(&opened)) {
        if (core_->console)
            core_->console->push(QStringLiteral("sorvan: cannot write the log %1: %2\n").arg(filePath, *reason).toUtf8());
        return;
    }
    std::unique_ptr<LogSink> file = std::move(std::get<std::unique_ptr<LogFileSink>>(opened));
    if (wrapFile)
        file = wrapFile(std::move(file));
    core_->writer = std::make_unique<LogWriter>(std::move(file), [](std::uint64_t count) {
        return droppedLine(count, "the log's disk did not keep up");
    });
}

ProgramLog::~ProgramLog()
{
    if (installed_) {
        {
            Installed& handler = installed();
            const std::lock_guard lock(handler.mutex);
            handler.core.reset();
        }
        qInstallMessageHandler(replaced_);
        std::set_terminate(replacedTermination_);
    }
    close(LogWriter::closeBound);
}

bool ProgramLog::writesFile() const
{
    return core_->writer != nullptr;
}

void ProgramLog::write(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    core_->write(type, context.category, message);
}

void ProgramLog::endStart(const QByteArray& words)
{
    const std::lock_guard lock(core_->mutex);
    if (core_->console)
        core_->console->release(words);
}

bool ProgramLog::close(std::chrono::milliseconds bound)
{
    bool written = true;
    if (core_->writer) {
        const bool known = core_->writer->closed();
        written = core_->writer->close(bound);
        if (!written && !known)
            core_->write(QtCriticalMsg, lcStatusItem().categoryName(),
                         QStringLiteral("the log's last lines did not reach its file within %1 ms: its disk does not answer")
                             .arg(bound.count()));
    }
    // A console nobody reads keeps what it was not given.
    if (core_->console)
        core_->console->close(consoleCloseBound);
    return written;
}

void ProgramLog::install()
{
    if (installed_)
        return;
    // Counted from here on: the handler is given no message before.
    core_->fatalMessages = std::make_unique<FatalMessages>();
    {
        Installed& handler = installed();
        const std::lock_guard lock(handler.mutex);
        handler.core = core_;
    }
    replaced_ = qInstallMessageHandler(&ProgramLog::handle);
    replacedTermination_ = std::set_terminate(&ProgramLog::terminated);
    installed_ = true;
}

std::shared_ptr<ProgramLog::Core> ProgramLog::installedCore()
{
    Installed& handler = installed();
    const std::lock_guard lock(handler.mutex);
    return handler.core;
}

void ProgramLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (const std::shared_ptr<Core> core = installedCore())
        core->write(type, context.category, message, core->fatalMessages->count(type));
}

void ProgramLog::terminated()
{
    // A fault while this one is said (an exception thrown from the log itself) ends at once.
    static std::atomic<bool> entered{false};
    if (entered.exchange(true))
        std::abort();
    QString what = QStringLiteral("no exception");
    if (const std::exception_ptr exception = std::current_exception()) {
        try {
            std::rethrow_exception(exception);
        } catch (const std::exception& error) {
            what = QString::fromUtf8(error.what());
        } catch (...) {
            what = QStringLiteral("an exception of an unknown type");
        }
    }
    if (const std::shared_ptr<Core> core = installedCore())
        core->write(QtFatalMsg, lcStatusItem().categoryName(),
                    QStringLiteral("the program ended on a fault it did not handle: %1").arg(what));
    std::abort();
}

} // namespace sorvan
