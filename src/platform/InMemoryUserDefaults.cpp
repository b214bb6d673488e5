/*
 * Keeps preference values in a map behind the read, write and erase hooks of UserDefaults, with
 * one mutex taken for each access.
 */
#include "platform/InMemoryUserDefaults.h"

namespace sorvan::platform {

InMemoryUserDefaults::InMemoryUserDefaults(std::shared_ptr<NotificationCenter> center, QVariantMap initialValues)
    : UserDefaults(std::move(center)), values_(std::move(initialValues))
{
}

std::optional<QVariant> InMemoryUserDefaults::read(const QString& key) const
{
    std::lock_guard guard(mutex_);
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    // The copy is made while the guard is still held, so a later write cannot change what the
    // caller got.
    return *found;
}

void InMemoryUserDefaults::write(const QString& key, const QVariant& value)
{
    std::lock_guard guard(mutex_);
    values_.insert(key, value);
}

void InMemoryUserDefaults::erase(const QString& key)
{
    std::lock_guard guard(mutex_);
    values_.remove(key);
}

} // namespace sorvan::platform
