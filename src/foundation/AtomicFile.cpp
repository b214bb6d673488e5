#include "foundation/AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvan {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

AtomicFileFailure failure(int error, const QString& path)
{
    return {error, path, systemText(error)};
}

QString randomSuffix()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(6, QLatin1Char('x'));
    for (QChar& character : suffix)
        character = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return suffix;
}

// Writes all of `bytes`, retrying short writes; a full disk shows as ENOSPC, EDQUOT or EFBIG
// on the write that meets it. Returns 0 or the error number.
int writeAll(int descriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        left -= written;
    }
    return 0;
}

class Descriptor {
public:
    explicit Descriptor(int value) : value_(value) {}
    ~Descriptor()
    {
        if (value_ >= 0)
            ::close(value_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return value_; }
    // Closes now: on some file systems close() is where a deferred write error shows.
    int close()
    {
        const int result = ::close(value_);
        value_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int value_;
};

} // namespace

AtomicFileFailure::Kind AtomicFileFailure::kind() const
{
    switch (systemError) {
    case EACCES:
    case EPERM:
    case EROFS:
        return Kind::noPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Kind::outOfSpace;
    default:
        return Kind::other;
    }
}

int syncFolder(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int error = ::fsync(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return error;
}

std::optional<AtomicFileFailure> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return AtomicFileFailure{EISDIR, path, systemText(EISDIR)};
        // A file its owner made read-only stays as it is, as an edit in place would leave it.
        if (::access(target.constData(), W_OK) != 0)
            return failure(errno, path);
    }

    QString temporaryPath;
    int descriptorValue = -1;
    for (int attempt = 0; attempt < 100 && descriptorValue < 0; ++attempt) {
        temporaryPath = path + QLatin1Char('.') + randomSuffix();
        // 0666 less the umask, as any new file; an existing target's mode is copied below.
        descriptorValue = ::open(QFile::encodeName(temporaryPath).constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptorValue < 0 && errno != EEXIST)
            return failure(errno, path);
    }
    if (descriptorValue < 0)
        return failure(EEXIST, path);
    Descriptor descriptor(descriptorValue);
    const QByteArray temporary = QFile::encodeName(temporaryPath);
    const auto abandon = [&](int error) {
        ::unlink(temporary.constData());
        return failure(error, path);
    };

    if (exists && ::fchmod(descriptor.get(), existing.st_mode & 07777) != 0)
        return abandon(errno);
    if (const int error = writeAll(descriptor.get(), bytes))
        return abandon(error);
    if (::fsync(descriptor.get()) != 0)
        return abandon(errno);
    if (const int error = descriptor.close())
        return abandon(error);
    // Read back what the file system holds: a write it reported whole must be whole.
    struct stat written {};
    if (::stat(temporary.constData(), &written) != 0)
        return abandon(errno);
    if (written.st_size != static_cast<off_t>(bytes.size()))
        return abandon(EIO);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return abandon(errno);
    return std::nullopt;
}

} // namespace sorvan
