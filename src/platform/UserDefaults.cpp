/*
 * Supplies the behaviour common to preference stores, leaving storage to the subclass. Reads go
 * straight to read(), while set() and remove() pass the change to write() or erase() and then post
 * the change notification. Nothing compares old and new values, so setting an equal value posts
 * too.
 */
#include "platform/UserDefaults.h"

#include "platform/NotificationCenter.h"

namespace sorvan::platform {

const QString UserDefaults::didChangeNotification = QStringLiteral("NSUserDefaultsDidChangeNotification");
const QString UserDefaults::saveStatusDidChangeNotification = QStringLiteral("SorvanUserDefaultsSaveStatusDidChange");

UserDefaults::UserDefaults(std::shared_ptr<NotificationCenter> center) : center_(std::move(center)) {}

std::optional<QVariant> UserDefaults::object(const QString& key) const
{
    return read(key);
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    // The stored type decides, not whether Qt could convert it: a Boolean would become "true"
    // through toString(), yet reads as absent here.
    switch (value->typeId()) {
    case QMetaType::QString:
        return value->toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value->toString();
    default:
        return std::nullopt;
    }
}

void UserDefaults::set(const QString& key, const QVariant& value)
{
    // Stored before it is announced, so observers are told of a change already handed to the
    // store.
    write(key, value);
    announceChange();
}

void UserDefaults::remove(const QString& key)
{
    erase(key);
    announceChange();
}

std::optional<UserDefaultsSaveFailure> UserDefaults::unsavedChange(const QString&) const
{
    return std::nullopt;
}

void UserDefaults::flush() {}

void UserDefaults::announceSaveStatusChange()
{
    if (center_)
        center_->post(saveStatusDidChangeNotification, this);
}

void UserDefaults::announceChange()
{
    if (center_)
        center_->post(didChangeNotification, this);
}

} // namespace sorvan::platform
