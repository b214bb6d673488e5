#include "app/program/ProgramLog.h"

#include "foundation/LogCategories.h"
#include "foundation/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace sorvan {

namespace {

std::atomic<ProgramLog*> installedLog{nullptr};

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

} // namespace

QString ProgramLog::pathIn(const QString& homePath)
{
    return QDir(homePath).filePath(QStringLiteral("Library/Logs/Sorvan/sorvan.log"));
}

ProgramLog::ProgramLog(const QString& filePath, bool verbose, std::FILE* console)
    : file_(std::make_unique<QFile>(filePath)), verbose_(verbose), console_(console)
{
    if (filePath.isEmpty()) {
        file_.reset();
        return;
    }
    makePrivateFolders(QFileInfo(filePath).absolutePath());
    if (!openPrivateFile(*file_, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (console_)
            std::fprintf(console_, "sorvan: cannot write the log %s: %s\n", qPrintable(filePath),
                         qPrintable(file_->errorString()));
        file_.reset();
    }
}

ProgramLog::~ProgramLog()
{
    if (installed_) {
        installedLog.store(nullptr);
        qInstallMessageHandler(replaced_);
    }
}

bool ProgramLog::writesFile() const
{
    return file_ != nullptr;
}

void ProgramLog::write(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool sorvanCategory = isSorvanLogCategory(context.category);
    const QByteArray line = QStringLiteral("%1 %2 %3: %4\n")
                                .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                                     QString::fromLatin1(levelName(type, sorvanCategory)),
                                     QString::fromUtf8(context.category ? context.category : "default"), message)
                                .toUtf8();
    const std::lock_guard lock(mutex_);
    if (file_) {
        file_->write(line);
        file_->flush();
    }
    if (console_ && (verbose_ || isWarningOrError(type, sorvanCategory) || !file_)) {
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), console_);
        std::fflush(console_);
    }
}

void ProgramLog::install()
{
    if (installed_)
        return;
    installedLog.store(this);
    replaced_ = qInstallMessageHandler(&ProgramLog::handle);
    installed_ = true;
}

void ProgramLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (ProgramLog* log = installedLog.load())
        log->write(type, context, message);
}

} // namespace sorvan
