#pragma once

#include "platform/ApplicationBundle.h"
#include "platform/PreferredLanguages.h"
#include "platform/UserDefaultsSuites.h"
#include "system/finder/FinderVirtualLocation.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace sorvan {

// The names the file manager shows for its places that are no folder, each to its place.
using FinderVirtualLocationTable = std::map<QString, FinderVirtualLocation>;

// Reads the table from the file manager's own bundle: the names under "NE91" and "SD11.4"
// (table "LocalizableMerged") and "AirDrop" (table "Localizable") in the localisations the
// file manager uses (its "AppleLanguages" of the suite "com.apple.finder", else the system's
// preferred languages) and, always, in English. A localisation that lacks a name adds nothing
// for it, except AirDrop, whose key is also its usual name. No bundle, no table.
FinderVirtualLocationTable readFinderVirtualLocationNames(const platform::ApplicationBundles& bundles,
                                                          const platform::UserDefaultsSuites& suites,
                                                          const platform::PreferredLanguages& systemLanguages);

// The table, read on first use and kept, so a change of the file manager's language while
// Sorvan runs is not picked up. The composition root makes one for the process and hands it to
// what needs it. Any thread: the first use reads once, also when several threads reach it at
// the same time.
class FinderVirtualLocationNames {
public:
    FinderVirtualLocationNames(std::shared_ptr<const platform::ApplicationBundles> bundles,
                               std::shared_ptr<const platform::UserDefaultsSuites> suites,
                               std::shared_ptr<const platform::PreferredLanguages> systemLanguages);

    const FinderVirtualLocationTable& table() const;

private:
    std::shared_ptr<const platform::ApplicationBundles> bundles_;
    std::shared_ptr<const platform::UserDefaultsSuites> suites_;
    std::shared_ptr<const platform::PreferredLanguages> systemLanguages_;
    mutable std::once_flag read_;
    mutable FinderVirtualLocationTable table_;
};

} // namespace sorvan
