#pragma once

#include "platform/UserDefaults.h"

#include <QVariantMap>

#include <memory>
#include <mutex>

namespace sorvan::platform {

// The program's user defaults, kept in the user's "Sorvan" preferences file (INI format, as
// QSettings writes it). The values live in memory; every change rewrites the file whole or not
// at all, so a full disk or a read-only folder never cuts it. A change that cannot be written
// stays in effect for this run and is logged.
class SettingsUserDefaults final : public UserDefaults {
public:
    // The standard store of the program: organisation and application "Sorvan".
    explicit SettingsUserDefaults(std::shared_ptr<NotificationCenter> center);
    // A store over the given settings file (INI format).
    SettingsUserDefaults(std::shared_ptr<NotificationCenter> center, const QString& fileName);

protected:
    std::optional<QVariant> read(const QString& key) const override;
    void write(const QString& key, const QVariant& value) override;
    void erase(const QString& key) override;

private:
    // Replaces the file with `values`; false (logged) when it could not.
    bool save(const QVariantMap& values) const;

    mutable std::mutex mutex_;
    QString fileName_;
    QVariantMap values_;
};

} // namespace sorvan::platform
