#pragma once

#include "session/applications/WorkspaceApplicationChoice.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::platform {
class ApplicationBundles;
class FolderEnumeration;
class SystemWorkspace;
} // namespace sorvan::platform

namespace sorvan {

// What the scan reads: the folders, the bundles in them and their display names, and whose
// bundle is this program's own.
struct ApplicationFolderScanServices {
    std::shared_ptr<const platform::FolderEnumeration> folders;
    std::shared_ptr<const platform::ApplicationBundles> bundles;
    std::shared_ptr<const platform::SystemWorkspace> workspace;  // display names
    QUrl homeDirectory;
    std::optional<QString> ownBundleIdentifier;
};

// The launchable applications: the bundles given first (the running applications'), then
// every application bundle under "/Applications", "/System/Applications" and the user's
// "Applications", one per bundle identifier (the first found wins; a background-only bundle
// still takes its identifier), this program left out, sorted by title as file names are
// (numbers by value, case ignored), equal titles in the order found. Never fails; touches no
// shared state, so it runs on any thread.
std::vector<WorkspaceApplicationChoice> scanApplicationFolders(const std::vector<QUrl>& firstBundles,
                                                               const ApplicationFolderScanServices& services);

// The order in which titles are listed, as indexes into `titles`: as file names are sorted
// (numbers by value, case ignored, then case), equal titles in the order given.
std::vector<std::size_t> titleOrder(const std::vector<QString>& titles);

} // namespace sorvan
