#pragma once

#include <QUrl>

#include <functional>
#include <optional>

namespace sorvan {

// What the file system says about one item, as far as the location icons need it. A value
// is absent when the system does not report it.
struct FinderResourceValues {
    std::optional<bool> isDirectory;
    std::optional<bool> isPackage;
    std::optional<bool> isVolume;
    std::optional<bool> volumeIsLocal;

    friend bool operator==(const FinderResourceValues&, const FinderResourceValues&) = default;
};

// Reads an item's values; throws an Error when the item cannot be examined.
using FinderResourceValueReader = std::function<FinderResourceValues(const QUrl& fileURL)>;

// The file system's answer for the item at a file URL. Like the platform's resource values,
// it describes the item itself: a symbolic link as the last component is not followed, so a
// link is no directory. A package is a folder with the extension "app" (an application
// bundle); a volume is the root of a mount; a volume is local unless its file system is a
// network one. Throws a POSIX error when the item cannot be examined (missing, not allowed).
FinderResourceValues readFinderResourceValues(const QUrl& fileURL);

} // namespace sorvan
