/*
 * Answers lookups over the simulated desktop from hash tables of list positions instead of
 * scanning its lists. The first lookup after invalidate() fills all tables at once, and later ones
 * reuse them until the next drop. A lookup returns a span into those tables, so it must be used up
 * before another lookup rebuilds them. The free functions turn the first position into a pointer
 * into the desktop's own list, valid only while that list's elements stay where they are.
 */
#include "platform/sim/SimDesktopIndex.h"

#include "platform/sim/SimDesktopSetup.h"

#include <QDir>

#include <stdexcept>
#include <utility>

namespace sorvan::sim {

#ifndef NDEBUG
namespace {

// Desktops up to this size are checked against a fresh index in debug builds; larger ones
// (benchmarks, the program) would turn every read back into a look over every window.
constexpr std::size_t checkedWindows = 64;

} // namespace
#endif

// Positions are appended in list order, so each entry is ascending and its front is the first
// match, for windows the frontmost.
SimDesktopIndex::Tables SimDesktopIndex::build(const SimDesktopSetup& desktop)
{
    Tables tables;
    for (std::size_t i = 0; i < desktop.windows.size(); ++i) {
        const SimWindow& window = desktop.windows[i];
        const auto position = static_cast<std::uint32_t>(i);
        tables.byNumber[window.number].push_back(position);
        tables.byOwner[window.ownerPID].push_back(position);
        // The pid is part of the key because element identifiers are counted per process: two
        // processes may both have an element 1.
        tables.byElement[ElementKey{window.ownerPID, window.accessibilityElementID}].push_back(position);
        // A window on two Spaces is entered under both; one without Spaces appears in no entry.
        for (const std::uint64_t space : window.spaces)
            tables.bySpace[space].push_back(position);
    }
    for (std::size_t i = 0; i < desktop.processes.size(); ++i) {
        const SimProcess& process = desktop.processes[i];
        tables.processes[process.pid].push_back(static_cast<std::uint32_t>(i));
        // Keys are cleaned, so "/Applications/Notes.app/" is stored as "/Applications/Notes.app".
        // Lookups do not clean their argument; the caller must.
        if (!process.bundlePath.isEmpty())
            tables.processesByBundlePath[QDir::cleanPath(process.bundlePath)].push_back(static_cast<std::uint32_t>(i));
    }
    for (std::size_t i = 0; i < desktop.installedApplications.size(); ++i) {
        const QString& path = desktop.installedApplications[i].path;
        if (!path.isEmpty())
            tables.installedByPath[QDir::cleanPath(path)].push_back(static_cast<std::uint32_t>(i));
    }
    return tables;
}

const SimDesktopIndex::Tables& SimDesktopIndex::tables(const SimDesktopSetup& desktop) const
{
    if (!built_) {
        tables_ = build(desktop);
        built_ = true;
    }
#ifndef NDEBUG
    else if (desktop.windows.size() <= checkedWindows && !(tables_ == build(desktop))) {
        // The comparison covers the order of positions too, so a mere reordering of windows also
        // ends here.
        throw std::logic_error("the simulated desktop changed its windows without dropping their index");
    }
#endif
    return tables_;
}

template <typename Map, typename Key>
SimDesktopIndex::Positions SimDesktopIndex::find(const Map& map, const Key& key)
{
    const auto it = map.find(key);
    // A missing key gives an empty span. Using find rather than operator[] keeps lookups from
    // adding empty entries, which would make the tables differ from a fresh build.
    return it == map.end() ? Positions() : Positions(it->second);
}

SimDesktopIndex::Positions SimDesktopIndex::numbered(const SimDesktopSetup& desktop, std::uint32_t number) const
{
    return find(tables(desktop).byNumber, number);
}

SimDesktopIndex::Positions SimDesktopIndex::ownedBy(const SimDesktopSetup& desktop, std::int32_t pid) const
{
    return find(tables(desktop).byOwner, pid);
}

SimDesktopIndex::Positions SimDesktopIndex::withElement(const SimDesktopSetup& desktop, std::int32_t pid,
                                                        std::uint64_t elementID) const
{
    return find(tables(desktop).byElement, ElementKey{pid, elementID});
}

SimDesktopIndex::Positions SimDesktopIndex::onSpace(const SimDesktopSetup& desktop, std::uint64_t space) const
{
    return find(tables(desktop).bySpace, space);
}

SimDesktopIndex::Positions SimDesktopIndex::processes(const SimDesktopSetup& desktop, std::int32_t pid) const
{
    return find(tables(desktop).processes, pid);
}

SimDesktopIndex::Positions SimDesktopIndex::installedAt(const SimDesktopSetup& desktop, const QString& path) const
{
    return find(tables(desktop).installedByPath, path);
}

SimDesktopIndex::Positions SimDesktopIndex::runningFrom(const SimDesktopSetup& desktop, const QString& path) const
{
    return find(tables(desktop).processesByBundlePath, path);
}

const SimInstalledApplication* simInstalledAt(const SimDesktopSetup& desktop, const SimDesktopIndex& index,
                                              const QString& path)
{
    const SimDesktopIndex::Positions found = index.installedAt(desktop, path);
    return found.empty() ? nullptr : &desktop.installedApplications[found.front()];
}

const SimWindow* simWindowNumbered(const SimDesktopSetup& desktop, const SimDesktopIndex& index, std::uint32_t number)
{
    const SimDesktopIndex::Positions found = index.numbered(desktop, number);
    return found.empty() ? nullptr : &desktop.windows[found.front()];
}

SimWindow* simWindowNumbered(SimDesktopSetup& desktop, const SimDesktopIndex& index, std::uint32_t number)
{
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is sound because the caller passed a mutable desktop.
    return const_cast<SimWindow*>(simWindowNumbered(std::as_const(desktop), index, number));
}

const SimProcess* simProcessWithPID(const SimDesktopSetup& desktop, const SimDesktopIndex& index, std::int32_t pid)
{
    const SimDesktopIndex::Positions found = index.processes(desktop, pid);
    return found.empty() ? nullptr : &desktop.processes[found.front()];
}

SimProcess* simProcessWithPID(SimDesktopSetup& desktop, const SimDesktopIndex& index, std::int32_t pid)
{
    return const_cast<SimProcess*>(simProcessWithPID(std::as_const(desktop), index, pid));
}

} // namespace sorvan::sim
