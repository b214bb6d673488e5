#pragma once

#include "foundation/QuitBounds.h"
#include "platform/UserDefaults.h"

#include <QVariantMap>

#include <chrono>
#include <condition_variable>
#include <functional>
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
// destructor and flush() wait for what is pending, the destructor (and flushWithin) no longer
// than a bound: a disk that hangs never holds the program's end, and the log names what was not
// written. A change that cannot be written stays in effect for this run, is logged with its
// cause, and unsavedChange() says why it was not kept.
//
// Keys are stored as QSettings reads them back: a backslash counts as a slash, and empty parts
// between, before and after slashes are dropped ("/a//b/" is "a/b"). A key with nothing left
// is refused (logged), so one such key never keeps the others from being written.
class SettingsUserDefaults final : public UserDefaults {
public:
    // The standard store of the program: organisation and application "Sorvan".
    explicit SettingsUserDefaults(std::shared_ptr<NotificationCenter> center);
    // What each write runs first, on the writer's thread: a failure refuses the write (another
    // copy of Sorvan took the home), nothing lets it go on.
    using SaveGuard = std::function<std::optional<UserDefaultsSaveFailure>()>;

    // A store over the given settings file (INI format). Removes the scratch items a write cut
    // short by a crash left beside it. `beforeEachWrite`, for tests, runs on the writer's thread
    // before each write (one that blocks stands for a disk that hangs).
    SettingsUserDefaults(std::shared_ptr<NotificationCenter> center, const QString& fileName, SaveGuard guard = {},
                         std::function<void()> beforeEachWrite = {});
    ~SettingsUserDefaults() override;

    // How long the destructor waits for the writes still pending: one of the quit's bounds.
    static constexpr std::chrono::milliseconds stopBound = quitBounds::preferencesWriterEnd;

    std::optional<UserDefaultsSaveFailure> unsavedChange(const QString& key) const override;
    void flush() override;
    // As flush(), but no longer than `bound`: false when changes are still unwritten then, and
    // the log names their keys.
    bool flushWithin(std::chrono::milliseconds bound);
    // True once a store of this process went with its writer still running (the disk held it):
    // such a thread may still run while the process's statics go, so the program ends without
    // running them.
    static bool aWriterWasLeftBehind();

protected:
    std::optional<QVariant> read(const QString& key) const override;
    void write(const QString& key, const QVariant& value) override;
    void erase(const QString& key) override;

private:
    // What the writer's thread shares with the store: the store may go while a write hangs,
    // the thread going on with this alone.
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::condition_variable written;
        QString fileName;
        QVariantMap values;
        // Changes are numbered; each key not yet written maps to the number of its last change.
        std::uint64_t requested = 0;
        std::uint64_t completed = 0;
        std::map<QString, std::uint64_t> unsaved;
        std::optional<UserDefaultsSaveFailure> lastFailure;
        bool stopping = false;
        bool writerEnded = false;
        SaveGuard guard;
        std::function<void()> beforeEachWrite;
        // Posts the store's save status change; cleared (under its own lock) when the store goes.
        std::mutex announceMutex;
        std::function<void()> announce;
    };

    // Notes the change of `key` and wakes the writer. Called with the mutex held.
    void scheduleSave(const QString& key, std::unique_lock<std::mutex>& held);
    static void runWriter(const std::shared_ptr<Shared>& shared);
    // Replaces the file with `values` unless `guard` refuses; the failure (logged) when it could not.
    static std::optional<UserDefaultsSaveFailure> save(const QString& fileName, const QVariantMap& values,
                                                       const SaveGuard& guard);
    // Logs the keys whose changes are still unwritten, with `when`. Called with the mutex held.
    static void logUnwritten(const Shared& shared, const char* when);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread writer_;
};

} // namespace sorvan::platform
