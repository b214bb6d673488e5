#pragma once

#include "foundation/QuitBounds.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace sorvan {

// Calls `onChange` whenever the file at `path` may have changed: written in place, replaced by
// a rename (as an atomic save does, the old file still open elsewhere or not), made, removed,
// or reached another way because a link on its path (to a folder or to the file) was made to
// lead elsewhere. It watches each folder and link on the way to the file as the path resolves
// now for its own move or removal, and the file itself; a folder not made yet is watched
// through the nearest one that exists, for the making of the entry that leads on. What it
// watches follows each change. Other files in those folders, made, written or removed, never
// wake the thread that made the watch. While the path resolves to the file, they do not wake
// the watch's own thread (which reads what the system reports) either; while it stops short of
// the file (the file, or a folder on its way, not made yet), every entry made, moved in or
// given other rights in the folder where it stops wakes that thread, since the system reports
// them all there, and the thread reads the entry's name and goes back to waiting. Calls come on the thread that made the
// watch, which must run a Qt event loop, never after it is gone; all changes the system
// reported by then make one call. What changed is for the caller to read.
class FileWatch {
public:
    FileWatch(QString path, std::function<void()> onChange);
    // For tests: `afterEachWalk` runs after each walk of the path, before what it found is
    // watched (one that blocks stands for a disk that hangs, one that changes the path for
    // another program's change meanwhile), and the destructor waits no longer than `endBound`.
    FileWatch(QString path, std::function<void()> onChange, std::function<void()> afterEachWalk,
              std::chrono::milliseconds endBound);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // How long the destructor waits for the watch's thread, which may be in a call on a disk
    // that hangs: one of the quit's bounds. Past it the thread is left to end by itself, with
    // what it uses, and reaches nothing the process's end takes down.
    static constexpr std::chrono::milliseconds stopBound = quitBounds::fileWatchEnd;

    // What the watch's thread did so far, for tests: how often it woke for what the system
    // reported, and how many of those wake-ups brought an event of an entry off the way.
    struct Wakes {
        std::uint64_t all = 0;
        std::uint64_t forOtherEntries = 0;
    };
    Wakes wakes() const;

private:
    struct Watches;
    void hear();

    std::shared_ptr<Watches> watches_;
    std::function<void()> onChange_;
    std::chrono::milliseconds endBound_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace sorvan
