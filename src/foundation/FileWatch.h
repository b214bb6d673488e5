#pragma once

#include <QString>

#include <functional>
#include <memory>

class QFileSystemWatcher;

namespace sorvan {

// Calls `onChange` whenever the file at `path` may have changed: written in place, replaced by
// a rename (as an atomic save does), made, removed. It watches the file, the folder that holds
// it and, for a link, the folder of the file it leads to, so a replaced or new file is seen too;
// a folder not made yet is watched through the nearest one that exists. A call may come for a
// change of another file in those folders: what changed is for the caller to read. Calls come
// on the thread that made the watch, which must run a Qt event loop, never after it is gone.
class FileWatch {
public:
    FileWatch(QString path, std::function<void()> onChange);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

private:
    // Watches what exists now of the places above; a replaced file is a new one to watch.
    void rewatch();

    QString path_;
    std::function<void()> onChange_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

} // namespace sorvan
