#include "foundation/FileWatch.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <limits.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvan {

namespace {

// What a folder on the way tells: its entries made, removed or renamed (a link replaced among
// them), an entry's rights changed, and the folder's own end. Writes of files are left out: the
// file itself is watched for its own, and a home's folders are written all day by others.
constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// The file itself: a write through any name or descriptor of it shows here.
constexpr std::uint32_t fileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF
    | IN_DONT_FOLLOW;
// As the kernel resolves a path: more links than this on one path is a loop.
constexpr int linkLimit = 40;

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray parentOf(const QByteArray& folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

void prependComponents(std::deque<QByteArray>& pending, const QByteArray& path)
{
    const QList<QByteArray> parts = path.split('/');
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        if (!part->isEmpty() && *part != ".")
            pending.push_front(*part);
    }
}

// Where the path leads now: each folder on the way with the entry in it that leads on, as the
// kernel would walk it (links followed where they are met, ".." after them), and the file at
// the end when there is one. The walk stops at the first entry that is missing, or not a
// folder where one is needed: its making is what the last folder tells.
struct Route {
    std::vector<std::pair<QByteArray, QByteArray>> entries; // folder, entry name
    QByteArray file;
};

Route routeTo(const QString& path)
{
    Route route;
    std::deque<QByteArray> pending;
    prependComponents(pending, QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(path))));
    QByteArray folder = "/";
    int links = 0;
    while (!pending.empty()) {
        const QByteArray name = std::move(pending.front());
        pending.pop_front();
        // The folder so far holds no link, so its parent is the folder's lexical parent.
        if (name == "..") {
            folder = parentOf(folder);
            continue;
        }
        route.entries.emplace_back(folder, name);
        const QByteArray next = joined(folder, name);
        struct stat status {};
        if (::lstat(next.constData(), &status) != 0)
            return route;
        if (S_ISLNK(status.st_mode)) {
            if (++links > linkLimit)
                return route;
            std::array<char, PATH_MAX> target{};
            const ssize_t length = ::readlink(next.constData(), target.data(), target.size());
            if (length <= 0 || std::size_t(length) >= target.size())
                return route;
            const QByteArray to(target.data(), length);
            if (to.startsWith('/'))
                folder = "/";
            prependComponents(pending, to);
            continue;
        }
        if (pending.empty()) {
            route.file = next;
            return route;
        }
        if (!S_ISDIR(status.st_mode))
            return route;
        folder = next;
    }
    return route;
}

} // namespace

// The descriptor is read on a thread of the watch's own, so that events of other files in the
// folders on the way (a home's folders are written all day) never wake the caller's thread:
// only a change that counts is told to it, through a counter the kernel keeps, so that no
// memory passes between the threads.
struct FileWatch::Watches {
    QString path;
    std::function<void()> onChange;
    int descriptor = -1;
    // Written once to end the reading thread.
    int stop = -1;
    // Counts the changes that count, for the caller's thread to hear: all of them until it
    // reads it make one call.
    int changed = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::thread reader;
    // Only the reading thread touches these once it runs. For each folder watched, the entries
    // in it that count; the file itself, where all counts.
    std::map<int, std::set<QByteArray>> folders;
    int file = -1;

    // Whether the event tells of the way to the file or the file itself.
    bool counts(const inotify_event& event, const char* name) const
    {
        if ((event.mask & IN_Q_OVERFLOW) || event.wd == file)
            return true;
        const auto folder = folders.find(event.wd);
        if (folder == folders.end())
            return false; // a watch given up already
        // The folder's own change (its removal, its rights) may change the whole way.
        return event.len == 0 || folder->second.contains(QByteArray(name));
    }

    // Watches what the path leads through now, and gives up what it no longer does.
    void rewatch()
    {
        const Route route = routeTo(path);
        std::map<int, std::set<QByteArray>> nowFolders;
        for (const auto& [folder, name] : route.entries) {
            const int watch = ::inotify_add_watch(descriptor, folder.constData(), folderEvents);
            // A folder gone meanwhile: its parent, watched already, tells of it.
            if (watch >= 0)
                nowFolders[watch].insert(name);
        }
        int nowFile = -1;
        if (!route.file.isEmpty())
            nowFile = ::inotify_add_watch(descriptor, route.file.constData(), fileEvents);
        // A watch on a folder and on the file is one watch when they are one item; both the
        // folder's and the file's events then count for it, which the file's own mask covers.
        for (const auto& [watch, names] : folders) {
            if (!nowFolders.contains(watch) && watch != nowFile)
                static_cast<void>(::inotify_rm_watch(descriptor, watch));
        }
        if (file >= 0 && file != nowFile && !nowFolders.contains(file))
            static_cast<void>(::inotify_rm_watch(descriptor, file));
        folders = std::move(nowFolders);
        file = nowFile;
    }

    // Reads every event the system holds; true when one of them counts.
    bool drain()
    {
        bool changed = false;
        alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
        for (;;) {
            const ssize_t length = ::read(descriptor, buffer.data(), buffer.size());
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0)
                return changed;
            for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
                inotify_event event{};
                std::memcpy(&event, buffer.data() + offset, sizeof event);
                const char* name = buffer.data() + offset + sizeof(inotify_event);
                const ssize_t end = offset + ssize_t(sizeof(inotify_event)) + ssize_t(event.len);
                if (end > length)
                    break;
                changed = changed || counts(event, name);
                offset = end;
            }
        }
    }

    // The reading thread: waits for events until told to stop, and follows the path after each
    // change that counts, which it then tells the caller's thread.
    void read()
    {
        for (;;) {
            std::array<pollfd, 2> waits{pollfd{descriptor, POLLIN, 0}, pollfd{stop, POLLIN, 0}};
            if (::poll(waits.data(), waits.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                logError(lcWorkspaceRepository(), "event=fileWatchEnded reason=%1",
                         QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            if (waits[1].revents != 0)
                return;
            if (!drain())
                continue;
            rewatch();
            const std::uint64_t one = 1;
            while (::write(changed, &one, sizeof one) < 0 && errno == EINTR) {
            }
        }
    }

    // On the caller's thread: hears every change told so far at once.
    void hear()
    {
        std::uint64_t count = 0;
        if (::read(changed, &count, sizeof count) != ssize_t(sizeof count) || count == 0)
            return;
        if (onChange)
            onChange();
    }
};

FileWatch::FileWatch(QString path, std::function<void()> onChange) : watches_(std::make_unique<Watches>())
{
    Watches& watches = *watches_;
    watches.path = std::move(path);
    watches.onChange = std::move(onChange);
    watches.descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watches.descriptor < 0) {
        logError(lcWorkspaceRepository(), "event=fileWatchUnavailable reason=%1",
                 QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    watches.stop = ::eventfd(0, EFD_CLOEXEC);
    watches.changed = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (watches.stop < 0 || watches.changed < 0) {
        logError(lcWorkspaceRepository(), "event=fileWatchUnavailable reason=%1",
                 QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    watches.notifier = std::make_unique<QSocketNotifier>(watches.changed, QSocketNotifier::Read);
    QObject::connect(watches.notifier.get(), &QSocketNotifier::activated, watches.notifier.get(),
                     [&watches] { watches.hear(); });
    watches.rewatch();
    watches.reader = std::thread([&watches] { watches.read(); });
}

FileWatch::~FileWatch()
{
    if (watches_->reader.joinable()) {
        const std::uint64_t one = 1;
        while (::write(watches_->stop, &one, sizeof one) < 0 && errno == EINTR) {
        }
        watches_->reader.join();
    }
    watches_->notifier.reset();
    for (const int descriptor : {watches_->changed, watches_->stop}) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    if (watches_->descriptor >= 0)
        ::close(watches_->descriptor);
}

} // namespace sorvan
