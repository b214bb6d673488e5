#pragma once

#include <QString>

#include <array>
#include <optional>

namespace sorvan {

// The places the file manager's sidebar draws with an image of their own.
enum class FinderSidebarIcon { home, desktop, documents, downloads, applications, folder, iCloud, recents, shared, airDrop };

inline constexpr std::array<FinderSidebarIcon, 10> allFinderSidebarIcons{
    FinderSidebarIcon::home,         FinderSidebarIcon::desktop, FinderSidebarIcon::documents,
    FinderSidebarIcon::downloads,    FinderSidebarIcon::applications, FinderSidebarIcon::folder,
    FinderSidebarIcon::iCloud,       FinderSidebarIcon::recents, FinderSidebarIcon::shared,
    FinderSidebarIcon::airDrop};

// The raw value is the case's name.
QString rawValue(FinderSidebarIcon icon);
// Exact, case-sensitive.
std::optional<FinderSidebarIcon> finderSidebarIcon(const QString& rawValue);

// Where a kind's image comes from: a resource file of the system's icon bundle, or a named
// system symbol.
struct FinderSidebarImageSource {
    enum class Origin { coreTypesResource, systemSymbol };
    Origin origin = Origin::systemSymbol;
    QString name;

    friend bool operator==(const FinderSidebarImageSource&, const FinderSidebarImageSource&) = default;
};

FinderSidebarImageSource imageSource(FinderSidebarIcon icon);

} // namespace sorvan
