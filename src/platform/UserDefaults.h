#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace sorvan::platform {

class NotificationCenter;

// The user's preferences, a key-value store. Every write posts `didChangeNotification`
// (object: the store) on the notification centre given at construction, if any.
class UserDefaults {
public:
    static const QString didChangeNotification;

    explicit UserDefaults(std::shared_ptr<NotificationCenter> center);
    virtual ~UserDefaults() = default;
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    std::optional<QVariant> object(const QString& key) const;
    // The text stored under the key; a number reads as its decimal text, anything else
    // (absent, a list, a map) as absent.
    std::optional<QString> string(const QString& key) const;

    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);

protected:
    virtual std::optional<QVariant> read(const QString& key) const = 0;
    virtual void write(const QString& key, const QVariant& value) = 0;
    virtual void erase(const QString& key) = 0;

private:
    void announceChange();

    std::shared_ptr<NotificationCenter> center_;
};

} // namespace sorvan::platform
