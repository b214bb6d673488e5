#include "platform/SettingsUserDefaults.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

namespace sorvan::platform {

namespace {

QVariantMap readFile(const QString& fileName)
{
    QVariantMap values;
    const QSettings settings(fileName, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// A name beside `fileName` that no QSettings of this process has seen: QSettings caches what it
// read of a path, and a check must parse the bytes on disk.
QString scratchName(const QString& fileName)
{
    return fileName + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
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
std::optional<QByteArray> iniBytes(const QString& fileName, const QVariantMap& values, QString& reason)
{
    const QString scratch = scratchName(fileName);
    QSettings::Status status = QSettings::NoError;
    {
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
    QFile::remove(scratch);
    if (status != QSettings::NoError || (!values.isEmpty() && bytes.isEmpty())) {
        reason = QStringLiteral("the preferences could not be written");
        return std::nullopt;
    }
    return bytes;
}

} // namespace

SettingsUserDefaults::SettingsUserDefaults(std::shared_ptr<NotificationCenter> center)
    : SettingsUserDefaults(std::move(center),
                           // On Linux the native format is this INI file.
                           QSettings(QStringLiteral("Sorvan"), QStringLiteral("Sorvan")).fileName())
{
}

SettingsUserDefaults::SettingsUserDefaults(std::shared_ptr<NotificationCenter> center, const QString& fileName)
    : UserDefaults(std::move(center)), fileName_(fileName), values_(readFile(fileName))
{
}

std::optional<QVariant> SettingsUserDefaults::read(const QString& key) const
{
    std::lock_guard guard(mutex_);
    const auto found = values_.constFind(key);
    if (found == values_.cend())
        return std::nullopt;
    return *found;
}

void SettingsUserDefaults::write(const QString& key, const QVariant& value)
{
    std::lock_guard guard(mutex_);
    values_.insert(key, value);
    save(values_);
}

void SettingsUserDefaults::erase(const QString& key)
{
    std::lock_guard guard(mutex_);
    if (values_.remove(key) > 0)
        save(values_);
}

bool SettingsUserDefaults::save(const QVariantMap& values) const
{
    const QString folder = QFileInfo(fileName_).absolutePath();
    const auto failed = [&](const QString& reason) {
        logError(lcSettings(), "event=preferencesNotSaved path=%1 reason=%2", logPrivate(fileName_), reason);
        return false;
    };
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("the folder cannot be created"));
    QString reason;
    const std::optional<QByteArray> bytes = iniBytes(fileName_, values, reason);
    if (!bytes)
        return failed(reason);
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
    if (const std::optional<AtomicFileFailure> failure = writeFileAtomically(fileName_, *bytes, &written, readsBack))
        return failed(failure->reason);
    syncFolder(QFileInfo(written.path).absolutePath());
    return true;
}

} // namespace sorvan::platform
