#include "foundation/AtomicFile.h"

#include "foundation/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <climits>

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

// What marks a temporary file of a write beside its target: a name no person gives a copy of
// their own (such as "….backup"), which the clean-up of leftovers would take for one.
const QString temporaryMark = QStringLiteral(".sorvan-tmp-");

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

// The folder part of a path, as written: "a/b/" of "a/b/c". Not cleaned, so that a ".." in a
// link's text still counts from the folder the system resolves it in.
QString folderPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("./") : path.left(slash + 1);
}

// The folder of `path` with every link and ".." resolved by the system; the text itself when
// it cannot be (which the system still resolves the same way when given it).
QString realFolder(const QString& path)
{
    const QString folder = folderPart(path);
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(folder).constData(), buffer) == nullptr)
        return folder;
    return QFile::decodeName(buffer);
}

// Gives the temporary file the target's owner and group where this process may (root may
// give it to anyone, an owner only to a group of their own) and then the target's mode: it
// was made private, so nothing of the new contents is readable beyond what the target allows.
// After the owner: a change of owner clears the set-user and set-group bits.
int takeOverOwnerAndMode(int descriptor, const struct stat& target)
{
    if (::fchown(descriptor, target.st_uid, target.st_gid) != 0
        && ::fchown(descriptor, static_cast<uid_t>(-1), target.st_gid) != 0) {
        // The process's own owner and group then: the contents are written all the same.
    }
    return ::fchmod(descriptor, target.st_mode & 07777) == 0 ? 0 : errno;
}

FileIdentity identityOf(const struct stat& info)
{
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
            static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

} // namespace

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

std::optional<FileIdentity> fileIdentity(int descriptor)
{
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

std::optional<QString> resolvedFilePath(const QString& path, AtomicFileFailure* unresolved)
{
    // As many links as the system itself follows before it gives up with ELOOP.
    constexpr int maximumLinks = 40;
    QString current = path;
    for (int followed = 0; followed <= maximumLinks; ++followed) {
        const QByteArray encoded = QFile::encodeName(current);
        struct stat info {};
        // Missing, or not to be looked at: the write itself says why.
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(encoded.constData(), buffer, sizeof buffer);
        if (length < 0 || length == static_cast<ssize_t>(sizeof buffer)) {
            if (unresolved)
                *unresolved = failure(length < 0 ? errno : ENAMETOOLONG, current);
            return std::nullopt;
        }
        const QString target = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(length)));
        current = target.startsWith(QLatin1Char('/')) ? target : folderPart(current) + target;
    }
    if (unresolved)
        *unresolved = failure(ELOOP, path);
    return std::nullopt;
}

std::optional<AtomicFileFailure> unfollowableLink(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return std::nullopt;
    AtomicFileFailure unresolved;
    const std::optional<QString> resolved = resolvedFilePath(path, &unresolved);
    if (!resolved)
        return unresolved;
    if (::stat(QFile::encodeName(*resolved).constData(), &info) == 0)
        return std::nullopt;
    if (errno == ELOOP)
        return failure(ELOOP, path);
    // The file may be missing (a write makes it), its folder may not.
    const QString folder = folderPart(*resolved);
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return std::nullopt;
    if (errno == ELOOP)
        return failure(ELOOP, path);
    return failure(ENOENT, QDir::cleanPath(folder));
}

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
    case ENOENT:
        return Kind::missingFolder;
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

std::optional<AtomicFileFailure> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                                     AtomicFileWritten* written, const AtomicFileCheck& check)
{
    AtomicFileFailure linkFailure;
    const std::optional<QString> resolved = resolvedFilePath(path, &linkFailure);
    if (!resolved)
        return linkFailure;
    const QString& filePath = *resolved;
    // A folder that is not there is named itself: through a link it is not the one the caller
    // knows.
    const auto missingFolder = [&] { return failure(ENOENT, QFileInfo(filePath).absolutePath()); };
    const QByteArray target = QFile::encodeName(filePath);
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
        temporaryPath = filePath + temporaryMark + randomSuffix();
        // Private while it takes over an existing target's owner and mode (below): another
        // user must not read a private file's new contents in between. A new file stays so.
        descriptorValue = openPrivateFile(temporaryPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
        if (descriptorValue < 0 && errno == ENOENT)
            return missingFolder();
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

    if (exists) {
        if (const int error = takeOverOwnerAndMode(descriptor.get(), existing))
            return abandon(error);
    }
    if (const int error = writeAll(descriptor.get(), bytes))
        return abandon(error);
    if (::fsync(descriptor.get()) != 0)
        return abandon(errno);
    // The identity of this very file, taken while it is open and before anyone can see it.
    struct stat opened {};
    if (::fstat(descriptor.get(), &opened) != 0)
        return abandon(errno);
    if (const int error = descriptor.close())
        return abandon(error);
    // Read back what the file system holds: a write it reported whole must be whole.
    struct stat closed {};
    if (::stat(temporary.constData(), &closed) != 0)
        return abandon(errno);
    if (closed.st_size != static_cast<off_t>(bytes.size()))
        return abandon(EIO);
    if (check) {
        if (std::optional<QString> refusal = check(temporaryPath)) {
            ::unlink(temporary.constData());
            return AtomicFileFailure{0, path, std::move(*refusal)};
        }
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        // ENOENT here is a folder gone, or the temporary file taken away by someone else.
        // The folder as written, which the system resolves as the rename did.
        struct stat folder {};
        const bool folderGone = error == ENOENT
            && !(::stat(QFile::encodeName(folderPart(filePath)).constData(), &folder) == 0 && S_ISDIR(folder.st_mode));
        return folderGone ? missingFolder() : failure(error, path);
    }
    if (written)
        *written = {filePath, identityOf(opened), realFolder(filePath)};
    return std::nullopt;
}

QStringList leftoverTemporaryFiles(const QString& path)
{
    // The target's name, the mark and the six letters or digits of randomSuffix().
    const QFileInfo target(path);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName() + temporaryMark) + QStringLiteral("[A-Za-z0-9]{6}")));
    QStringList found;
    for (const QString& name : target.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (pattern.match(name).hasMatch())
            found.append(name);
    }
    return found;
}

} // namespace sorvan
