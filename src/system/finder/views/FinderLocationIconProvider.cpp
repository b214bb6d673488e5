/*
 * Turns the location of a Finder window into an icon description, and that description into
 * pixels. The two steps are separate calls: icon() asks the classifier, and image() resolves the
 * result, trying the sidebar image first and the icon's own fallback second. Two maps keep the
 * loader's outcome for a kind, and a kind sits in at most one of them, so neither a success nor a
 * failure leads to a second load. The public calls on an instance check the thread before they
 * touch the classifier or the maps.
 */
#include "system/finder/views/FinderLocationIconProvider.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "system/finder/CaughtErrorSnapshot.h"
#include "system/finder/views/FinderLocationImages.h"
#include "system/finder/views/FinderSidebarImageLoader.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>
#include <string>
#include <utility>

namespace sorvan::views {

namespace {

// The maps have no lock and the platform's icons need the application's thread.
void requireMainThread(const char* operation)
{
    // Without an application object there is no thread to compare with, so a call made before it
    // exists throws too.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        throw std::logic_error(std::string("FinderLocationIconProvider::") + operation + " runs only on the main thread");
}

} // namespace

FinderLocationIconProvider::FinderLocationIconProvider(SidebarLoader sidebarLoader, FileIcon fileIcon,
                                                       FinderResourceValueReader readResourceValues)
    : sidebarLoader_(std::move(sidebarLoader))
    , fileIcon_(std::move(fileIcon))
    , classifier_(std::move(readResourceValues))
{
}

FinderLocationIconProvider& FinderLocationIconProvider::shared()
{
    static FinderLocationIconProvider provider(
        [](FinderSidebarIcon kind) { return loadSidebarImage(kind, coreTypesResourcesDirectory()); },
        [](const QUrl& fileURL) { return finderWorkspaceFileIcon(fileURL); });
    return provider;
}

FinderLocationIcon FinderLocationIconProvider::icon(const FinderMetadataState<FinderWindowLocation>& location,
                                                    std::optional<FinderVirtualLocation> virtualLocation,
                                                    const std::optional<QString>& accountHome)
{
    requireMainThread("icon");
    return classifier_.icon(location, virtualLocation, accountHome);
}

bool FinderLocationIconProvider::isLocalFolder(const QUrl& fileURL)
{
    requireMainThread("isLocalFolder");
    return classifier_.isLocalFolder(fileURL);
}

FinderLocationImage FinderLocationIconProvider::image(const FinderLocationIcon& icon)
{
    requireMainThread("image");
    if (icon.sidebar) {
        // Only this path marks the image as a template; a fallback is returned unmarked even when
        // it is a system symbol.
        if (std::optional<QImage> image = sidebarImage(*icon.sidebar))
            return {std::move(*image), true};
    }
    return {fallbackImage(icon.fallback, fileIcon_), false};
}

std::optional<QImage> FinderLocationIconProvider::sidebarImage(FinderSidebarIcon kind)
{
    if (const auto cached = sidebarImages_.find(kind); cached != sidebarImages_.end())
        return cached->second;
    // An earlier failure returns before the log call below, which keeps the error to one entry per
    // kind.
    if (sidebarFailures_.contains(kind))
        return std::nullopt;
    // Whatever the loader throws ends here as an empty result, and image() goes on to the
    // fallback.
    try {
        QImage image = sidebarLoader_(kind);
        sidebarImages_.emplace(kind, image);
        return image;
    } catch (...) {
        // std::current_exception() refers to the loader's exception only while this handler runs,
        // so the snapshot has to be taken here.
        const NSErrorSnapshot failure = caughtErrorSnapshot(std::current_exception());
        sidebarFailures_.emplace(kind, failure);
        logError(lcLocationIcon(), "Sidebar icon unavailable kind=%1; using native fallback: %2", rawValue(kind),
                 failure.diagnosticText());
        return std::nullopt;
    }
}

QImage FinderLocationIconProvider::fallbackImage(const FinderLocationIcon::Fallback& fallback, const FileIcon& fileIcon)
{
    if (const auto* file = std::get_if<FinderLocationIcon::File>(&fallback))
        return fileIcon(file->url);
    if (const auto* symbol = std::get_if<FinderLocationIcon::SystemSymbol>(&fallback)) {
        if (std::optional<QImage> image = finderSymbolImage(symbol->name))
            return *image;
        logError(lcLocationIcon(), "Virtual location fallback symbol unavailable name=%1", symbol->name);
    }
    // Reached for a symbol that could not be drawn and for a fallback that is neither a file nor a
    // symbol.
    return finderWorkspaceFolderIcon();
}

} // namespace sorvan::views
