#pragma once

#include <QString>

#include <array>
#include <optional>

namespace sorvan {

// A place a file-manager window can show that is not a folder.
enum class FinderVirtualLocation { recents, shared, airDrop };

inline constexpr std::array<FinderVirtualLocation, 3> allFinderVirtualLocations{
    FinderVirtualLocation::recents, FinderVirtualLocation::shared, FinderVirtualLocation::airDrop};

QString rawValue(FinderVirtualLocation location);
// Exact, case-sensitive.
std::optional<FinderVirtualLocation> finderVirtualLocation(const QString& rawValue);

} // namespace sorvan
