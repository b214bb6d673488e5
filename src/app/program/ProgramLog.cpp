#include "app/program/ProgramLog.h"

#include "app/program/LogFileSink.h"
#include "app/program/LogWriter.h"
#include "foundation/LogCategories.h"

#include <QDateTime>
#include <QDir>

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

QByteArray lineOf(QtMsgType type, const char* category, const QString& message)
{
    return QStringLiteral("%1 %2 %3: %4\n")
        .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
             QString::fromLatin1(levelName(type, isSorvanLogCategory(category))),
             QString::fromUtf8(category ? category : "default"), message)
        .toUtf8();
}

} // namespace

struct ProgramLog::Core {
    bool verbose = false;
    std::FILE* console = nullptr;
    // Keeps the console's lines whole and in the order the file gets them.
    std::mutex mutex;
    // None without the file.
    std::unique_ptr<LogWriter> writer;

    void write(QtMsgType type, const char* category, const QString& message)
    {
        const bool shown = verbose || isWarningOrError(type, isSorvanLogCategory(category)) || !writer;
        QByteArray line = lineOf(type, category, message);
        const std::lock_guard lock(mutex);
        if (console && shown) {
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), console);
            std::fflush(console);
        }
        if (writer)
            writer->push(std::move(line));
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

ProgramLog::ProgramLog(const QString& filePath, bool verbose, std::FILE* console, const LogSinkWrapper& wrapFile)
    : core_(std::make_shared<Core>())
{
    core_->verbose = verbose;
    core_->console = console;
    if (filePath.isEmpty())
        return;
    std::variant<std::unique_ptr<LogFileSink>, QString> opened = LogFileSink::open(filePath);
    if (const QString* reason = std::get_if<QString>(&opened)) {
        if (console)
            std::fprintf(console, "sorvan: cannot write the log %s: %s\n", qPrintable(filePath), qPrintable(*reason));
        return;
    }
    std::unique_ptr<LogSink> file = std::move(std::get<std::unique_ptr<LogFileSink>>(opened));
    if (wrapFile)
        file = wrapFile(std::move(file));
    core_->writer = std::make_unique<LogWriter>(std::move(file), [](std::uint64_t count) {
        return lineOf(QtWarningMsg, lcStatusItem().categoryName(),
                      QStringLiteral("event=logLinesDropped count=%1 reason=the log's disk did not keep up")
                          .arg(count));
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

bool ProgramLog::close(std::chrono::milliseconds bound)
{
    if (!core_->writer)
        return true;
    const bool known = core_->writer->closed();
    if (core_->writer->close(bound))
        return true;
    if (!known)
        core_->write(QtCriticalMsg, lcStatusItem().categoryName(),
                     QStringLiteral("the log's last lines did not reach its file within %1 ms: its disk does not answer")
                         .arg(bound.count()));
    return false;
}

void ProgramLog::install()
{
    if (installed_)
        return;
    {
        Installed& handler = installed();
        const std::lock_guard lock(handler.mutex);
        handler.core = core_;
    }
    replaced_ = qInstallMessageHandler(&ProgramLog::handle);
    installed_ = true;
}

void ProgramLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::shared_ptr<Core> core;
    {
        Installed& handler = installed();
        const std::lock_guard lock(handler.mutex);
        core = handler.core;
    }
    if (core)
        core->write(type, context.category, message);
}

} // namespace sorvan
