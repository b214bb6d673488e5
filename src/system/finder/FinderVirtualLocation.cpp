#include "system/finder/FinderVirtualLocation.h"

namespace sorvan {

QString rawValue(FinderVirtualLocation location)
{
    switch (location) {
    case FinderVirtualLocation::recents:
        return QStringLiteral("recents");
    case FinderVirtualLocation::shared:
        return QStringLiteral("shared");
    case FinderVirtualLocation::airDrop:
        return QStringLiteral("airDrop");
    }
    return {};
}

std::optional<FinderVirtualLocation> finderVirtualLocation(const QString& rawValue)
{
    for (const FinderVirtualLocation location : allFinderVirtualLocations) {
        if (sorvan::rawValue(location) == rawValue)
            return location;
    }
    return std::nullopt;
}

} // namespace sorvan
