#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace sorvan {

// A lock the kernel holds on a file for this process (flock): it goes when the process ends,
// however it ends (a crash, a signal, a power cut), so nothing is ever left behind to clear.
// The file's contents mean nothing and are never written: a lock file left by an older
// version, empty or naming any host or process, is taken like any other, and a full disk
// does not stop the lock while the file is there. The file stays after the lock goes, unless
// removeFile removed it.
class HomeLock {
public:
    // Why the lock was not taken.
    struct Refused {
        enum class Cause {
            // Another open file holds it: another running copy.
            held,
            // The file or its folder could not be made or opened for want of space or inodes.
            noSpace,
            readOnly,
            noPermission,
            // Something other than a file stands where the lock file goes (a folder).
            notAFile,
            // The lock file, or a folder on its way, is a link that cannot be followed: a loop,
            // or a link into a folder that is not there.
            unfollowableLink,
            // The file system keeps no locks (some network or FUSE file systems).
            noLocks,
            other,
        };
        Cause cause;
        // The system's error number, for the log.
        int error = 0;

        static Cause causeOf(int error);
    };

    // Takes the lock on `path`, making the file and its folders when they are missing.
    static std::variant<std::unique_ptr<HomeLock>, Refused> take(const QString& path);

    // Holds the lock again when the file at its path is no longer the one locked (the home was
    // removed while the program ran): takes the lock on a new file there, making its folders,
    // so that the home is made again with its lock. Nothing while the lock is held; why not
    // otherwise (held: another copy took the home meanwhile). Any thread.
    std::optional<Refused> keep();
    // The lock file's path.
    const QString& path() const { return path_; }
    // Removes the lock file while the lock is held: for a start that made it and then could not
    // use the home, which it leaves as it found it. The lock goes with this object; a copy that
    // opened the file meanwhile takes the file at the path instead (see take).
    void removeFile();

    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

private:
    HomeLock(int descriptor, QString path) : descriptor_(descriptor), path_(std::move(path)) {}

    std::mutex mutex_;
    int descriptor_;
    QString path_;
};

} // namespace sorvan
