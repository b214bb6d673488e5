/*
 * Maps sidebar kinds to and from their raw texts through one table, and to an image source through
 * a switch. A new kind needs a row in the table, an entry in the header's list and a case in the
 * switch.
 */
#include "system/finder/FinderSidebarIcon.h"

#include "foundation/RawValueTable.h"

namespace sorvan {

namespace {

constexpr auto rawValues = rawValueTable<FinderSidebarIcon>({
    {FinderSidebarIcon::home, "home"},
    {FinderSidebarIcon::desktop, "desktop"},
    {FinderSidebarIcon::documents, "documents"},
    {FinderSidebarIcon::downloads, "downloads"},
    {FinderSidebarIcon::applications, "applications"},
    {FinderSidebarIcon::folder, "folder"},
    {FinderSidebarIcon::iCloud, "iCloud"},
    {FinderSidebarIcon::recents, "recents"},
    {FinderSidebarIcon::shared, "shared"},
    {FinderSidebarIcon::airDrop, "airDrop"},
});
// Compares the table with the header's list in order, so a kind added, dropped or moved in only
// one of them stops the build.
static_assert(rawValues.values() == allFinderSidebarIcons);

FinderSidebarImageSource symbol(const char* name)
{
    return {FinderSidebarImageSource::Origin::systemSymbol, QString::fromLatin1(name)};
}

FinderSidebarImageSource coreTypesResource(const char* name)
{
    return {FinderSidebarImageSource::Origin::coreTypesResource, QString::fromLatin1(name)};
}

} // namespace

QString rawValue(FinderSidebarIcon icon)
{
    return rawValues.rawValue(icon);
}

std::optional<FinderSidebarIcon> finderSidebarIcon(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

FinderSidebarImageSource imageSource(FinderSidebarIcon icon)
{
    switch (icon) {
    case FinderSidebarIcon::home:
        return symbol("house");
    case FinderSidebarIcon::desktop:
        return symbol("menubar.dock.rectangle");
    case FinderSidebarIcon::documents:
        return symbol("doc");
    case FinderSidebarIcon::downloads:
        return symbol("arrow.down.circle");
    case FinderSidebarIcon::applications:
        // Applications and AirDrop take their image from the icon bundle; the other kinds use
        // symbols.
        return coreTypesResource("SidebarApplicationsFolder");
    case FinderSidebarIcon::folder:
        return symbol("folder");
    case FinderSidebarIcon::iCloud:
        return symbol("icloud");
    case FinderSidebarIcon::recents:
        return symbol("clock");
    case FinderSidebarIcon::shared:
        return symbol("folder.badge.person.crop");
    case FinderSidebarIcon::airDrop:
        return coreTypesResource("SidebarAirDrop");
    }
    // Reached only by a value outside the enumerators, such as a cast number. The switch has no
    // default, so a compiler can still warn about an unhandled kind.
    return symbol("folder");
}

} // namespace sorvan
