#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace sorvan::platform {

class NotificationCenter;

// Why the preferences file could not be written: its changes then hold for this run only.
struct UserDefaultsSaveFailure {
    enum class Cause {
        // No room left on the disk (or the quota).
        diskFull,
        // The folder or the file cannot be written.
        notWritable,
        // The file links into a folder that is not there (a drive not connected): `folder`.
        missingFolder,
        // Another copy of Sorvan took the home the file is in: this copy writes there no more.
        homeInUse,
        other,
    };
    Cause cause = Cause::other;
    QString folder;

    friend bool operator==(const UserDefaultsSaveFailure&, const UserDefaultsSaveFailure&) = default;
};

// The user's preferences, a key-value store. Every write posts `didChangeNotification`
// (object: the store) on the notification centre given at construction, if any.
class UserDefaults {
public:
    static const QString didChangeNotification;
    // Posted (object: the store) when a write of the stored values failed, or succeeded after
    // one that failed.
    static const QString saveStatusDidChangeNotification;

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

    // Why the value of `key` as it stands now is not stored for the next run, when the last
    // write of the store failed after the value changed; none otherwise. A store that keeps
    // nothing between runs never reports one.
    virtual std::optional<UserDefaultsSaveFailure> unsavedChange(const QString& key) const;
    // Returns once every change made so far is written or has failed to be. Called at quit.
    virtual void flush();

protected:
    // Posts saveStatusDidChangeNotification; any thread.
    void announceSaveStatusChange();

    virtual std::optional<QVariant> read(const QString& key) const = 0;
    virtual void write(const QString& key, const QVariant& value) = 0;
    virtual void erase(const QString& key) = 0;

private:
    void announceChange();

    std::shared_ptr<NotificationCenter> center_;
};

} // namespace sorvan::platform
