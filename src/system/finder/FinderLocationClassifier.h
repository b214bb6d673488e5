#pragma once

#include "system/finder/FinderLocationIcon.h"
#include "system/finder/FinderMetadataState.h"
#include "system/finder/FinderResourceValues.h"
#include "system/finder/FinderVirtualLocation.h"
#include "system/finder/FinderWindowLocation.h"
#include "system/finder/NSErrorSnapshot.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace sorvan {

// Decides which icon the place a file-manager window shows gets: the sidebar kind of a known
// place, a plain local folder's folder image, or the item's own icon. Apart from resolving
// symbolic links it reads the file system at most once per call, and remembers the failure
// of that read so that an unreadable folder logs once per distinct failure, not per redraw.
// Not thread-safe: its users call it from the main thread.
class FinderLocationClassifier {
public:
    explicit FinderLocationClassifier(FinderResourceValueReader read = readFinderResourceValues);

    // A location that is a file URL decides alone, against the sidebar places (matched by
    // their paths with links resolved, exactly, case included). Otherwise the virtual
    // location decides. `accountHome` is the home folder's path, when known.
    FinderLocationIcon icon(const FinderMetadataState<FinderWindowLocation>& location,
                            std::optional<FinderVirtualLocation> virtualLocation,
                            const std::optional<QString>& accountHome);

    // Whether the item is a folder that is no package and no volume root, on a local volume;
    // false, with one log line per new failure, when it cannot be examined: an error, or
    // info when the item does not exist.
    bool isLocalFolder(const QUrl& fileURL);

    // The last failure to examine each item, removed again by a later successful read.
    const QHash<QUrl, NSErrorSnapshot>& metadataFailures() const { return metadataFailures_; }

private:
    FinderResourceValueReader read_;
    QHash<QUrl, NSErrorSnapshot> metadataFailures_;
};

// The path with the symbolic links of its existing part resolved; components that do not
// exist are kept as they are.
QString resolvingSymlinksInPath(const QString& path);

} // namespace sorvan
