#include "foundation/FileWatch.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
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

// A folder on the way counts only for its own move or removal: the entry in it that leads on
// is watched itself, so that the files made, written and removed beside it all day (a home's
// folders, the system's temporary folder) never reach the watch.
constexpr std::uint32_t wayFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// A link on the way, or what stands where a folder is needed: replaced (its link count drops),
// moved or removed.
constexpr std::uint32_t entryEvents = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// The folder where the way stops, for the making of the entry that leads on, and its own rights
// given back when it could not be searched.
constexpr std::uint32_t missingEntryEvents = IN_CREATE | IN_MOVED_TO | IN_ATTRIB;
// The file itself: a write through any name or descriptor of it, and its replacement by a
// rename (its link count drops) even while another program holds it open.
constexpr std::uint32_t fileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// As the kernel resolves a path: more links than this on one path is a loop.
constexpr int linkLimit = 40;
// A path changed under every walk of it this many times in a row is walked again a moment later.
constexpr int settleAttempts = 8;
constexpr int unsettledRetryMs = 50;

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

// One item to watch: its path, which item it was when the walk met it, what counts of it and,
// for the folder where the way stops, the entry whose making counts.
struct Wanted {
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
    std::uint32_t events = 0;
    QByteArray name;

    bool operator==(const Wanted&) const = default;
};

// What to watch for the path as it leads now, walked as the kernel would walk it (links
// followed where they are met, ".." after them): each folder and link on the way, and the file
// at the end when there is one. The walk stops at the first entry that is missing, or not a
// folder where one is needed. Only system calls and plain memory: a thread left behind at the
// process's end runs it safely.
std::vector<Wanted> routeTo(const QByteArray& absolute)
{
    std::vector<Wanted> route;
    const auto want = [&route](const QByteArray& path, const struct stat& status, std::uint32_t events,
                               const QByteArray& name = {}) {
        route.push_back(Wanted{path, status.st_dev, status.st_ino, events, name});
    };
    std::deque<QByteArray> pending;
    prependComponents(pending, absolute);
    QByteArray folder = "/";
    struct stat folderStatus {};
    if (::lstat("/", &folderStatus) != 0)
        return route;
    int links = 0;
    while (!pending.empty()) {
        const QByteArray name = std::move(pending.front());
        pending.pop_front();
        // The folder so far holds no link, so its parent is the folder's lexical parent.
        if (name == "..") {
            folder = parentOf(folder);
            if (::lstat(folder.constData(), &folderStatus) != 0)
                return route;
            continue;
        }
        const QByteArray next = joined(folder, name);
        struct stat status {};
        if (::lstat(next.constData(), &status) != 0) {
            want(folder, folderStatus, missingEntryEvents, name);
            return route;
        }
        if (S_ISLNK(status.st_mode)) {
            want(next, status, entryEvents);
            if (++links > linkLimit)
                return route;
            std::array<char, PATH_MAX> target{};
            const ssize_t length = ::readlink(next.constData(), target.data(), target.size());
            if (length <= 0 || std::size_t(length) >= target.size())
                return route;
            const QByteArray to(target.data(), length);
            if (to.startsWith('/')) {
                folder = "/";
                if (::lstat("/", &folderStatus) != 0)
                    return route;
            }
            prependComponents(pending, to);
            continue;
        }
        if (pending.empty()) {
            want(next, status, fileEvents);
            return route;
        }
        if (!S_ISDIR(status.st_mode)) {
            want(next, status, entryEvents);
            return route;
        }
        want(next, status, wayFolderEvents);
        folder = next;
        folderStatus = status;
    }
    return route;
}

} // namespace

// What the watch shares with its thread, which holds it too: a thread left behind in a call on
// a disk that hangs goes on with this alone once the watch is gone, and the last of them closes
// the descriptors. Only that thread touches `watched` once it runs.
struct FileWatch::Watches {
    QByteArray path;
    std::function<void()> afterEachWalk;
    int descriptor = -1;
    // Written once to end the reading thread.
    int stop = -1;
    // Counts the changes that count, for the caller's thread to hear: all of them until it
    // reads it make one call.
    int changed = -1;
    // For each item watched, the entries in it whose events count (none: only its own do).
    std::map<int, std::set<QByteArray>> watched;
    std::thread reader;
    std::atomic<std::uint64_t> wakeUps{0};
    std::atomic<std::uint64_t> wakeUpsForOtherEntries{0};
    std::mutex mutex;
    std::condition_variable readerEnded;
    bool ended = false;

    Watches() = default;
    Watches(const Watches&) = delete;
    Watches& operator=(const Watches&) = delete;
    ~Watches()
    {
        for (const int open : {changed, stop, descriptor}) {
            if (open >= 0)
                ::close(open);
        }
    }

    // Whether the event tells of the way to the file or the file itself.
    bool counts(const inotify_event& event, const char* name) const
    {
        if ((event.mask & IN_Q_OVERFLOW) != 0)
            return true;
        const auto item = watched.find(event.wd);
        if (item == watched.end())
            return false; // a watch given up already
        return event.len == 0 || item->second.contains(QByteArray(name));
    }

    // Watches what the walk found, one watch per item however many times the way meets it, and
    // gives up what the path no longer leads through.
    void watch(const std::vector<Wanted>& route)
    {
        struct Item {
            QByteArray path;
            std::uint32_t events = 0;
            std::set<QByteArray> names;
        };
        std::map<std::pair<dev_t, ino_t>, Item> items;
        for (const Wanted& wanted : route) {
            Item& item = items[{wanted.device, wanted.inode}];
            if (item.path.isEmpty())
                item.path = wanted.path;
            item.events |= wanted.events;
            if (!wanted.name.isEmpty())
                item.names.insert(wanted.name);
        }
        std::map<int, std::set<QByteArray>> now;
        for (auto& [identity, item] : items) {
            const int added = ::inotify_add_watch(descriptor, item.path.constData(), item.events | IN_DONT_FOLLOW);
            // Gone meanwhile: the walk after these watches finds the path changed.
            if (added >= 0)
                now[added].merge(item.names);
        }
        for (const auto& [given, names] : watched) {
            if (!now.contains(given))
                static_cast<void>(::inotify_rm_watch(descriptor, given));
        }
        watched = std::move(now);
    }

    // Watches what the path leads through now. An entry made or replaced between a walk and
    // its watches is missed by both, so the path is walked again after them until it leads
    // where it was watched; false when it kept changing.
    bool rewatch()
    {
        for (int attempt = 0; attempt < settleAttempts; ++attempt) {
            const std::vector<Wanted> route = routeTo(path);
            if (afterEachWalk)
                afterEachWalk();
            watch(route);
            if (routeTo(path) == route)
                return true;
        }
        return false;
    }

    // Reads every event the system holds; true when one of them counts.
    bool drain()
    {
        bool counted = false;
        bool other = false;
        alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
        for (;;) {
            const ssize_t length = ::read(descriptor, buffer.data(), buffer.size());
            if (length < 0 && errno == EINTR)
                continue;
            if (length <= 0)
                break;
            for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
                inotify_event event{};
                std::memcpy(&event, buffer.data() + offset, sizeof event);
                const char* name = buffer.data() + offset + sizeof(inotify_event);
                const ssize_t end = offset + ssize_t(sizeof(inotify_event)) + ssize_t(event.len);
                if (end > length)
                    break;
                const bool counting = counts(event, name);
                counted = counted || counting;
                other = other || (!counting && event.len > 0);
                offset = end;
            }
        }
        if (other)
            wakeUpsForOtherEntries.fetch_add(1);
        return counted;
    }

    // The reading thread: waits for events until told to stop, and follows the path after each
    // change that counts, which it then tells the caller's thread.
    void read(bool settled)
    {
        for (;;) {
            std::array<pollfd, 2> waits{pollfd{descriptor, POLLIN, 0}, pollfd{stop, POLLIN, 0}};
            const int ready = ::poll(waits.data(), waits.size(), settled ? -1 : unsettledRetryMs);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                logError(lcWorkspaceRepository(), "event=fileWatchEnded reason=%1",
                         QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            if (waits[1].revents != 0)
                return;
            if (waits[0].revents != 0) {
                wakeUps.fetch_add(1);
                if (!drain() && settled)
                    continue;
            } else if (settled) {
                continue;
            }
            settled = rewatch();
            const std::uint64_t one = 1;
            while (::write(changed, &one, sizeof one) < 0 && errno == EINTR) {
            }
        }
    }
};

FileWatch::FileWatch(QString path, std::function<void()> onChange)
    : FileWatch(std::move(path), std::move(onChange), nullptr, stopBound)
{
}

FileWatch::FileWatch(QString path, std::function<void()> onChange, std::function<void()> afterEachWalk,
                     std::chrono::milliseconds endBound)
    : watches_(std::make_shared<Watches>()), onChange_(std::move(onChange)), endBound_(endBound)
{
    Watches& watches = *watches_;
    // Resolved against the folder the program is in now, once: the walks of the watch's
    // thread use no more than the bytes.
    watches.path = QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    watches.afterEachWalk = std::move(afterEachWalk);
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
    notifier_ = std::make_unique<QSocketNotifier>(watches.changed, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { hear(); });
    const bool settled = watches.rewatch();
    watches.reader = std::thread([shared = watches_, settled] {
        shared->read(settled);
        {
            const std::lock_guard held(shared->mutex);
            shared->ended = true;
        }
        shared->readerEnded.notify_all();
    });
}

FileWatch::~FileWatch()
{
    notifier_.reset();
    Watches& watches = *watches_;
    if (!watches.reader.joinable())
        return;
    const std::uint64_t one = 1;
    while (::write(watches.stop, &one, sizeof one) < 0 && errno == EINTR) {
    }
    bool ended = false;
    {
        std::unique_lock held(watches.mutex);
        ended = watches.readerEnded.wait_for(held, endBound_, [&watches] { return watches.ended; });
    }
    if (ended) {
        watches.reader.join();
        return;
    }
    logError(lcWorkspaceRepository(), "event=fileWatchLeftBehind boundMs=%1 reason=its thread did not end in time",
             QString::number(endBound_.count()));
    watches.reader.detach();
}

FileWatch::Wakes FileWatch::wakes() const
{
    return {watches_->wakeUps.load(), watches_->wakeUpsForOtherEntries.load()};
}

// On the caller's thread: hears every change told so far at once.
void FileWatch::hear()
{
    std::uint64_t count = 0;
    if (::read(watches_->changed, &count, sizeof count) != ssize_t(sizeof count) || count == 0)
        return;
    if (onChange_)
        onChange_();
}

} // namespace sorvan
