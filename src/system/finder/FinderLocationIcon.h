#pragma once

#include "system/finder/FinderSidebarIcon.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace sorvan {

// The icon chosen for the place a file-manager window shows: the sidebar's image when there
// is one for the place and it can be made, otherwise the fallback.
struct FinderLocationIcon {
    // The item's own icon, for a file URL.
    struct File {
        QUrl url;
        friend bool operator==(const File&, const File&) = default;
    };
    // A named system symbol; the name compares exactly.
    struct SystemSymbol {
        QString name;
        friend bool operator==(const SystemSymbol&, const SystemSymbol&) = default;
    };
    // The generic folder icon.
    struct Folder {
        friend bool operator==(const Folder&, const Folder&) = default;
    };
    using Fallback = std::variant<File, SystemSymbol, Folder>;

    std::optional<FinderSidebarIcon> sidebar;
    Fallback fallback;

    friend bool operator==(const FinderLocationIcon&, const FinderLocationIcon&) = default;
};

} // namespace sorvan
