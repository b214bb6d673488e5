#pragma once

#include "system/finder/FinderLocationClassifier.h"
#include "system/finder/FinderLocationIcon.h"
#include "system/finder/NSErrorSnapshot.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

namespace sorvan::views {

// An image for a location icon. A template image is drawn as its shape only, tinted by the
// view like text.
struct FinderLocationImage {
    QImage image;
    bool isTemplate = false;
};

// Icons for the places file-manager windows show, in the style of the file manager's sidebar:
// the classification of a window's location and the image for the result. Each sidebar image
// is made at most once per process: a success is kept, a failure remembered (logged once), and
// from then on the icon's fallback is shown without another attempt. Fallback images are made
// fresh on every call. Main thread only: nothing here is locked.
class FinderLocationIconProvider {
public:
    // Makes a kind's sidebar image, or throws the reason it cannot.
    using SidebarLoader = std::function<QImage(FinderSidebarIcon)>;
    // The icon of the item at a file URL; always an image.
    using FileIcon = std::function<QImage(const QUrl&)>;

    FinderLocationIconProvider(SidebarLoader sidebarLoader, FileIcon fileIcon,
                               FinderResourceValueReader readResourceValues = readFinderResourceValues);

    // The provider of the views, with the bundled sidebar images and the platform's icons;
    // made on first use, it lives until the process ends.
    static FinderLocationIconProvider& shared();

    // See FinderLocationClassifier::icon; callers pass finderAccountHome().
    FinderLocationIcon icon(const FinderMetadataState<FinderWindowLocation>& location,
                            std::optional<FinderVirtualLocation> virtualLocation,
                            const std::optional<QString>& accountHome);
    bool isLocalFolder(const QUrl& fileURL);

    // Always an image: the sidebar image, marked as a template, when the icon has a kind whose
    // image can be made; otherwise the fallback's.
    FinderLocationImage image(const FinderLocationIcon& icon);

private:
    std::optional<QImage> sidebarImage(FinderSidebarIcon kind);
    static QImage fallbackImage(const FinderLocationIcon::Fallback& fallback, const FileIcon& fileIcon);

    SidebarLoader sidebarLoader_;
    FileIcon fileIcon_;
    FinderLocationClassifier classifier_;
    std::map<FinderSidebarIcon, QImage> sidebarImages_;
    std::map<FinderSidebarIcon, NSErrorSnapshot> sidebarFailures_;
};

} // namespace sorvan::views
