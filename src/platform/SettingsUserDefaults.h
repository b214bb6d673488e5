#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

#include <memory>
#include <mutex>

namespace sorvan::platform {

// The program's user defaults, kept by QSettings (the user's "Sorvan" preferences file).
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
    // QSettings is reentrant, not thread-safe: one lock around the one instance.
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace sorvan::platform
