#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sorvan::sim {

struct SimDesktopSetup;
struct SimInstalledApplication;
struct SimProcess;
struct SimWindow;

// Where the model finds a window or a process without looking over the whole desktop: the
// positions in the desktop's window list (front to back) of the windows with a number, of an
// owner, of an owner's accessibility element and on a Space, each process by its pid, and the
// installed applications and processes by where their bundles lie.
// Built from the desktop when first needed after it was dropped; whatever inserts, removes,
// reorders or renumbers windows or processes, changes a window's owner or element, or moves a
// window to other Spaces drops it (every change operation of the desktop does). Debug builds
// compare a small desktop's index with a fresh one at every look, so that a change that
// forgot to drop it fails the tests.
class SimDesktopIndex {
public:
    using Positions = std::span<const std::uint32_t>;

    void invalidate() { built_ = false; }

    Positions numbered(const SimDesktopSetup& desktop, std::uint32_t number) const;
    Positions ownedBy(const SimDesktopSetup& desktop, std::int32_t pid) const;
    Positions withElement(const SimDesktopSetup& desktop, std::int32_t pid, std::uint64_t elementID) const;
    Positions onSpace(const SimDesktopSetup& desktop, std::uint64_t space) const;
    // In the desktop's process list.
    Positions processes(const SimDesktopSetup& desktop, std::int32_t pid) const;
    // In the installed applications: those whose path, cleaned (QDir::cleanPath), is `path`.
    Positions installedAt(const SimDesktopSetup& desktop, const QString& path) const;
    // In the process list: those running from a bundle of their own at `path` (cleaned).
    Positions runningFrom(const SimDesktopSetup& desktop, const QString& path) const;

private:
    struct ElementKey {
        std::int32_t pid = 0;
        std::uint64_t elementID = 0;
        friend bool operator==(const ElementKey&, const ElementKey&) = default;
    };
    struct ElementKeyHash {
        std::size_t operator()(const ElementKey& key) const
        {
            return std::hash<std::uint64_t>()(key.elementID * 0x9E3779B97F4A7C15ULL ^ std::uint32_t(key.pid));
        }
    };
    template <typename Key, typename Hash = std::hash<Key>>
    using PositionMap = std::unordered_map<Key, std::vector<std::uint32_t>, Hash>;

    struct Tables {
        PositionMap<std::uint32_t> byNumber;
        PositionMap<std::int32_t> byOwner;
        PositionMap<ElementKey, ElementKeyHash> byElement;
        PositionMap<std::uint64_t> bySpace;
        PositionMap<std::int32_t> processes;
        PositionMap<QString> installedByPath;
        PositionMap<QString> processesByBundlePath;
        friend bool operator==(const Tables&, const Tables&) = default;
    };

    static Tables build(const SimDesktopSetup& desktop);
    const Tables& tables(const SimDesktopSetup& desktop) const;
    template <typename Map, typename Key>
    static Positions find(const Map& map, const Key& key);

    // Looked up under the model's lock, also by its reads.
    mutable bool built_ = false;
    mutable Tables tables_;
};

// The first window with the number (a test may give two windows one number); null when none.
SimWindow* simWindowNumbered(SimDesktopSetup& desktop, const SimDesktopIndex& index, std::uint32_t number);
const SimWindow* simWindowNumbered(const SimDesktopSetup& desktop, const SimDesktopIndex& index, std::uint32_t number);
// The first installed application whose path, cleaned, is `path`; null when none.
const SimInstalledApplication* simInstalledAt(const SimDesktopSetup& desktop, const SimDesktopIndex& index,
                                              const QString& path);
// The first process with the pid; null when none.
SimProcess* simProcessWithPID(SimDesktopSetup& desktop, const SimDesktopIndex& index, std::int32_t pid);
const SimProcess* simProcessWithPID(const SimDesktopSetup& desktop, const SimDesktopIndex& index, std::int32_t pid);

} // namespace sorvan::sim
