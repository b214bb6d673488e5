#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sorvan {

// Calls `onChange` whenever the file at `path` may have changed: written in place, replaced by
// a rename (as an atomic save does, the old file still open elsewhere or not), made, removed,
// or reached another way because a link on its path (to a folder or to the file) was made to
// lead elsewhere. It watches every folder on the way to the file as the path resolves now, each
// for the one entry that leads on, and the file itself; what it watches follows each change.
// A folder not made yet is watched through the nearest one that exists. Only changes of those
// entries call: other files in the same folders do not, and they never wake the thread that
// made the watch either (a thread of the watch's own reads what the system reports). Calls come
// on the thread that made the watch, which must run a Qt event loop, never after it is gone; all
// changes the system reported by then make one call. What changed is for the caller to read.
class FileWatch {
public:
    FileWatch(QString path, std::function<void()> onChange);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

private:
    struct Watches;
    std::unique_ptr<Watches> watches_;
};

} // namespace sorvan
