#include "platform/SettingsUserDefaults.h"

namespace sorvan::platform {

SettingsUserDefaults::SettingsUserDefaults(std::shared_ptr<NotificationCenter> center)
    : UserDefaults(std::move(center)),
      settings_(std::make_unique<QSettings>(QStringLiteral("Sorvan"), QStringLiteral("Sorvan")))
{
}

SettingsUserDefaults::SettingsUserDefaults(std::shared_ptr<NotificationCenter> center, const QString& fileName)
    : UserDefaults(std::move(center)), settings_(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

std::optional<QVariant> SettingsUserDefaults::read(const QString& key) const
{
    std::lock_guard guard(mutex_);
    if (!settings_->contains(key))
        return std::nullopt;
    return settings_->value(key);
}

void SettingsUserDefaults::write(const QString& key, const QVariant& value)
{
    std::lock_guard guard(mutex_);
    settings_->setValue(key, value);
    settings_->sync();
}

void SettingsUserDefaults::erase(const QString& key)
{
    std::lock_guard guard(mutex_);
    settings_->remove(key);
    settings_->sync();
}

} // namespace sorvan::platform
