#include "platform/SettingsUserDefaults.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "foundation/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <tuple>
#include <utility>

#include <sys/stat.h>

namespace sorvan::platform {

namespace {

std::atomic<bool> writerLeftBehind{false};

// QSettings makes its lock file beside the file it writes 0666 less the umask, and takes no
// mode for it: the umask is the owner's alone while it writes. A umask only ever narrows what
// is made, so what other threads make meanwhile is at most more private; one lock keeps two
// writers from putting back each other's umask.
class OwnerOnlyUmask {
public:
    OwnerOnlyUmask() : held_(mutex()), saved_(::umask(077)) {}
    ~OwnerOnlyUmask() { ::umask(saved_); }
    OwnerOnlyUmask(const OwnerOnlyUmask&) = delete;
    OwnerOnlyUmask& operator=(const OwnerOnlyUmask&) = delete;

private:
    static std::mutex& mutex()
    {
        static std::mutex shared;
        return shared;
    }

    std::lock_guard<std::mutex> held_;
    mode_t saved_;
};

QVariantMap readFile(const QString& fileName)
{
    QVariantMap values;
    const QSettings settings(fileName, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// What names every scratch item of a write beside the preferences (the private folder QSettings
// writes in, a probe's file and the probe's temporary file): a crash leaves them behind.
const QString scratchMark = QStringLiteral(".scratch-");

// A name beside `fileName` for a probe's file.
QString scratchName(const QString& fileName)
{
    return fileName + scratchMark + QString::number(QRandomGenerator::global()->generate64(), 36);
}

void removeLeftoverScratchFiles(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + scratchMark;
    // The private folders QSettings wrote in (and the probes' files), and the preferences' own
    // temporary file of a write that ended before its rename.
    QStringList names = folder.entryList({prefix + QLatin1Char('*')},
                                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names += leftoverTemporaryFiles(fileName);
    for (const QString& name : names) {
        const QFileInfo leftover(folder.filePath(name));
        // A link goes as a link: what it leads to is not the scratch's.
        QFile file(leftover.filePath());
        const bool removed = leftover.isDir() && !leftover.isSymLink() ? QDir(leftover.filePath()).removeRecursively()
                                                                       : file.remove();
        if (removed)
            logNotice(lcSettings(), "event=leftoverScratchFileRemoved name=%1", name);
        else
            logError(lcSettings(), "event=leftoverScratchFileKept name=%1 reason=%2", name,
                     file.error() != QFileDevice::NoError ? file.errorString()
                                                          : QStringLiteral("not all of the folder could be removed"));
    }
}

// The key as QSettings reads it back from its file; none for a key with nothing left.
std::optional<QString> storedKey(const QString& key)
{
    QString normalised = key;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = normalised.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

UserDefaultsSaveFailure::Cause causeOf(AtomicFileFailure::Kind kind)
{
    switch (kind) {
    case AtomicFileFailure::Kind::outOfSpace:
        return UserDefaultsSaveFailure::Cause::diskFull;
    case AtomicFileFailure::Kind::noPermission:
        return UserDefaultsSaveFailure::Cause::notWritable;
    case AtomicFileFailure::Kind::missingFolder:
        return UserDefaultsSaveFailure::Cause::missingFolder;
    default:
        return UserDefaultsSaveFailure::Cause::other;
    }
}

// QSettings does not say why it could not write its file. Writing as many bytes beside it the
// same way does: a full disk or a folder that cannot be written shows in the error number.
std::pair<UserDefaultsSaveFailure::Cause, QString> probedCause(const QString& fileName, const QVariantMap& values)
{
    qsizetype size = 64;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
        size += entry.key().size() + entry.value().toString().toUtf8().size() + 8;
    const QString probe = scratchName(fileName);
    const std::optional<AtomicFileFailure> failure = writeFileAtomically(probe, QByteArray(size, ' '));
    if (!failure) {
        QFile::remove(probe);
        return {UserDefaultsSaveFailure::Cause::other, QStringLiteral("a file of their size can be written beside them")};
    }
    return {causeOf(failure->kind()), QStringLiteral("a file of their size cannot be written beside them: ") + failure->reason};
}

// A value as an INI file gives it back: scalars as their text, a list of one as its item, an
// empty list as nothing. Anything else (maps, sizes) comes back with its own type.
QVariant asReadBack(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QString:
        return value.toStringList();
    case QMetaType::UnknownType:
        return QStringList();
    default:
        if (value.canConvert<QString>())
            return QStringList{value.toString()};
        return value;
    }
}

// The INI text of `values`, as QSettings writes it. QSettings may silently cut its own file on a
// full disk, so it only writes a scratch file, whose bytes are taken as they are and checked.
// The scratch file holds a copy of the preferences, so it goes in a folder of its own, private
// from its making (0700 whatever the umask, as mkdtemp makes it) and removed with everything
// QSettings put in it; one a crash leaves is removed at the next start.
std::optional<QByteArray> iniBytes(const QString& fileName, const QVariantMap& values,
                                   UserDefaultsSaveFailure::Cause& cause, QString& reason)
{
    const auto failed = [&] {
        std::tie(cause, reason) = probedCause(fileName, values);
        reason = QStringLiteral("the preferences could not be written; ") + reason;
        return std::nullopt;
    };
    const QTemporaryDir scratchFolder(fileName + scratchMark + QStringLiteral("XXXXXX"));
    if (!scratchFolder.isValid())
        return failed();
    const QString scratch = scratchFolder.filePath(QFileInfo(fileName).fileName());
    // Made private first: QSettings replaces a file that is there keeping its mode, and would
    // make a new one 0666 less the umask.
    if (QFile made(scratch); !openPrivateFile(made, QIODevice::WriteOnly))
        return failed();
    QSettings::Status status = QSettings::NoError;
    {
        const OwnerOnlyUmask privateLock;
        QSettings settings(scratch, QSettings::IniFormat);
        for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
            settings.setValue(entry.key(), entry.value());
        settings.sync();
        status = settings.status();
    }
    QFile file(scratch);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    if (status != QSettings::NoError || (!values.isEmpty() && bytes.isEmpty()))
        return failed();
    return bytes;
}

} // namespace

SettingsUserDefaults::SettingsUserDefaults(std::shared_ptr<NotificationCenter> center)
    : SettingsUserDefaults(std::move(center),
                           // On Linux the native format is this INI file.
                           QSettings(QStringLiteral("Sorvan"), QStringLiteral("Sorvan")).fileName())
{
}

SettingsUserDefaults::SettingsUserDefaults(std::shared_ptr<NotificationCenter> center, const QString& fileName,
                                           SaveGuard guard, std::function<void()> beforeEachWrite)
    : UserDefaults(std::move(center))
{
    shared_->fileName = fileName;
    shared_->guard = std::move(guard);
    shared_->beforeEachWrite = std::move(beforeEachWrite);
    shared_->announce = [this] { announceSaveStatusChange(); };
    removeLeftoverScratchFiles(fileName);
    shared_->values = readFile(fileName);
    writer_ = std::thread([shared = shared_] { runWriter(shared); });
}

SettingsUserDefaults::~SettingsUserDefaults()
{
    bool ended = false;
    {
        std::unique_lock held(shared_->mutex);
        shared_->stopping = true;
        shared_->changed.notify_all();
        // Whatever is pending is written before the store goes, within the bound.
        ended = shared_->written.wait_for(held, stopBound, [this] { return shared_->writerEnded; });
        if (!ended)
            logUnwritten(*shared_, "the store went");
    }
    {
        // The writer left behind announces nothing once the store has gone.
        const std::lock_guard announcing(shared_->announceMutex);
        shared_->announce = nullptr;
    }
    if (ended) {
        writer_.join();
    } else {
        writerLeftBehind.store(true);
        writer_.detach();
    }
}

bool SettingsUserDefaults::aWriterWasLeftBehind()
{
    return writerLeftBehind.load();
}

std::optional<QVariant> SettingsUserDefaults::read(const QString& key) const
{
    const std::optional<QString> stored = storedKey(key);
    if (!stored)
        return std::nullopt;
    std::lock_guard guard(shared_->mutex);
    const auto found = shared_->values.constFind(*stored);
    if (found == shared_->values.cend())
        return std::nullopt;
    return *found;
}

void SettingsUserDefaults::write(const QString& key, const QVariant& value)
{
    const std::optional<QString> stored = storedKey(key);
    if (!stored) {
        logError(lcSettings(), "event=preferenceKeyRefused key=%1 reason=nothing is left of it but slashes", key);
        return;
    }
    std::unique_lock held(shared_->mutex);
    shared_->values.insert(*stored, value);
    scheduleSave(*stored, held);
}

void SettingsUserDefaults::erase(const QString& key)
{
    const std::optional<QString> stored = storedKey(key);
    if (!stored)
        return;
    std::unique_lock held(shared_->mutex);
    // A removal that could not be written is written again when asked again.
    if (shared_->values.remove(*stored) > 0 || shared_->unsaved.count(*stored) != 0)
        scheduleSave(*stored, held);
}

void SettingsUserDefaults::scheduleSave(const QString& key, std::unique_lock<std::mutex>& held)
{
    shared_->unsaved[key] = ++shared_->requested;
    held.unlock();
    shared_->changed.notify_one();
}

std::optional<UserDefaultsSaveFailure> SettingsUserDefaults::unsavedChange(const QString& key) const
{
    const std::optional<QString> stored = storedKey(key);
    std::lock_guard guard(shared_->mutex);
    if (!stored || !shared_->lastFailure || shared_->unsaved.count(*stored) == 0)
        return std::nullopt;
    return shared_->lastFailure;
}

void SettingsUserDefaults::flush()
{
    std::unique_lock held(shared_->mutex);
    shared_->written.wait(held, [this] { return shared_->completed == shared_->requested; });
}

bool SettingsUserDefaults::flushWithin(std::chrono::milliseconds bound)
{
    std::unique_lock held(shared_->mutex);
    if (shared_->written.wait_for(held, bound, [this] { return shared_->completed == shared_->requested; }))
        return true;
    logUnwritten(*shared_, "the flush's bound passed");
    return false;
}

void SettingsUserDefaults::logUnwritten(const Shared& shared, const char* when)
{
    QStringList keys;
    for (const auto& [key, change] : shared.unsaved) {
        if (change > shared.completed)
            keys.append(key);
    }
    logError(lcSettings(), "event=preferencesNotWritten path=%1 keys=%2 reason=the disk took no write before %3",
             logPrivate(shared.fileName), keys.join(QLatin1Char(',')), QString::fromLatin1(when));
}

void SettingsUserDefaults::runWriter(const std::shared_ptr<Shared>& shared)
{
    std::unique_lock held(shared->mutex);
    for (;;) {
        shared->changed.wait(held, [&] { return shared->stopping || shared->completed != shared->requested; });
        // Whatever is pending is written before the store goes: nothing is lost at quit.
        if (shared->completed == shared->requested)
            break;
        const QVariantMap values = shared->values;
        const std::uint64_t writing = shared->requested;
        held.unlock();
        if (shared->beforeEachWrite)
            shared->beforeEachWrite();
        const std::optional<UserDefaultsSaveFailure> failure = save(shared->fileName, values, shared->guard);
        held.lock();
        if (!failure)
            std::erase_if(shared->unsaved, [writing](const auto& entry) { return entry.second <= writing; });
        const bool statusChanged = failure != shared->lastFailure;
        shared->lastFailure = failure;
        if (statusChanged) {
            held.unlock();
            {
                const std::lock_guard announcing(shared->announceMutex);
                if (shared->announce)
                    shared->announce();
            }
            held.lock();
        }
        // Announced first: whoever flushes finds the news posted.
        shared->completed = writing;
        shared->written.notify_all();
    }
    shared->writerEnded = true;
    shared->written.notify_all();
}

std::optional<UserDefaultsSaveFailure> SettingsUserDefaults::save(const QString& fileName, const QVariantMap& values,
                                                                  const SaveGuard& guard)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    using Cause = UserDefaultsSaveFailure::Cause;
    const auto failed = [&](const QString& reason, Cause cause = Cause::other, const QString& missingFolder = {}) {
        logError(lcSettings(), "event=preferencesNotSaved path=%1 reason=%2", logPrivate(fileName), reason);
        return std::optional<UserDefaultsSaveFailure>(UserDefaultsSaveFailure{cause, missingFolder});
    };
    // Before anything is made: a home another copy took is that copy's to write.
    if (const std::optional<UserDefaultsSaveFailure> refused = guard ? guard() : std::nullopt)
        return failed(refused->cause == Cause::homeInUse ? QStringLiteral("another copy of Sorvan holds the home's lock")
                                                         : QStringLiteral("the home refused the write"),
                      refused->cause, refused->folder);
    if (makePrivateFolders(folder) != 0)
        return failed(QStringLiteral("the folder cannot be created"), Cause::notWritable);
    Cause cause = Cause::other;
    QString reason;
    const std::optional<QByteArray> bytes = iniBytes(fileName, values, cause, reason);
    if (!bytes)
        return failed(reason, cause);
    // Only a file that reads back as `values` (a cut one lacks a key or ends a value early)
    // replaces the preferences; it takes their mode, and a file that is a link is written
    // through it.
    const auto readsBack = [&](const QString& written) -> std::optional<QString> {
        const QVariantMap readBack = readFile(written);
        bool same = readBack.keys() == values.keys();
        for (auto entry = values.cbegin(); same && entry != values.cend(); ++entry)
            same = asReadBack(readBack.value(entry.key())) == asReadBack(entry.value());
        if (same)
            return std::nullopt;
        return QStringLiteral("the written preferences do not read back whole");
    };
    AtomicFileWritten written;
    if (const std::optional<AtomicFileFailure> failure = writeFileAtomically(fileName, *bytes, &written, readsBack))
        return failed(failure->reason, causeOf(failure->kind()),
                      failure->kind() == AtomicFileFailure::Kind::missingFolder ? failure->path : QString());
    syncFolder(written.folder);
    return std::nullopt;
}

} // namespace sorvan::platform
