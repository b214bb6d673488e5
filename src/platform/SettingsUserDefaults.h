#pragma once

#include "platform/UserDefaults.h"

#include <QVariantMap>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace sorvan::platform {

// The program's user defaults, kept in the user's "Sorvan" preferences file (INI format, as
// QSettings writes it). The values live in memory; every change rewrites the file whole or not
// at all, so a full disk or a read-only folder never cuts it. The writes run on a thread of
// their own, one at a time, and a burst of changes made while one runs is written as one; the
// destructor and flush() wait for what is pending. A change that cannot be written stays in
// effect for this run, is logged with its cause, and unsavedChange() says why it was not kept.
//
// Keys are stored as QSettings reads them back: a backslash counts as a slash, and empty parts
// between, before and after slashes are dropped ("/a//b/" is "a/b"). A key with nothing left
// is refused (logged), so one such key never keeps the others from being written.
class SettingsUserDefaults final : public UserDefaults {
public:
    // The standard store of the program: organisation and application "Sorvan".
    explicit SettingsUserDefaults(std::shared_ptr<NotificationCenter> center);
    // A store over the given settings file (INI format). Removes the scratch files a write cut
    // short by a crash left beside it.
    SettingsUserDefaults(std::shared_ptr<NotificationCenter> center, const QString& fileName);
    ~SettingsUserDefaults() override;

    std::optional<UserDefaultsSaveFailure> unsavedChange(const QString& key) const override;
    void flush() override;

protected:
    std::optional<QVariant> read(const QString& key) const override;
    void write(const QString& key, const QVariant& value) override;
    void erase(const QString& key) override;

private:
    // Notes the change of `key` and wakes the writer. Called with mutex_ held.
    void scheduleSave(const QString& key, std::unique_lock<std::mutex>& held);
    void runWriter();
    // Replaces the file with `values`; the failure (logged) when it could not.
    std::optional<UserDefaultsSaveFailure> save(const QVariantMap& values) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable written_;
    QString fileName_;
    QVariantMap values_;
    // Changes are numbered; each key not yet written maps to the number of its last change.
    std::uint64_t requested_ = 0;
    std::uint64_t completed_ = 0;
    std::map<QString, std::uint64_t> unsaved_;
    std::optional<UserDefaultsSaveFailure> lastFailure_;
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace sorvan::platform
