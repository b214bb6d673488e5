/*
 * Appends the log's bytes to a descriptor the sink owns, either from a file it opens or a
 * duplicate of one it is given. Both factories return a sink only once they have a valid
 * descriptor, so write and the destructor never check it.
 */
#include "app/program/LogFileSink.h"

#include "foundation/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace sorvan {

std::variant<std::unique_ptr<LogFileSink>, QString> LogFileSink::open(const QString& path)
{
    // The result can be ignored: without the folder the open below fails, and its errno becomes
    // the answer.
    makePrivateFolders(QFileInfo(path).absolutePath());
    int descriptor = -1;
    do {
        descriptor = openPrivateFile(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return qt_error_string(errno);
    return std::unique_ptr<LogFileSink>(new LogFileSink(descriptor));
}

std::unique_ptr<LogFileSink> LogFileSink::sameAs(int descriptor)
{
    // A duplicate, so the destructor's close leaves the caller's descriptor open.
    const int own = descriptor < 0 ? -1 : ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    return std::unique_ptr<LogFileSink>(new LogFileSink(own));
}

LogFileSink::~LogFileSink()
{
    ::close(descriptor_);
}

void LogFileSink::write(const QByteArray& lines)
{
    if (readerGone_)
        return;
    const char* next = lines.constData();
    qsizetype left = lines.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        readerGone_ = written < 0 && errno == EPIPE;
        if (written <= 0)
            return;
        // A short write goes on where it stopped: 4 of 10 bytes taken leaves 6.
        next += written;
        left -= written;
    }
}

} // namespace sorvan
